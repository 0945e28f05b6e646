/*
 * Loads and saves the window's place through the preference store, and fits a saved rectangle to
 * the displays now connected. Load judges only whether the stored size is plausible; whether the
 * place is still on a display is left to ClampToDisplays.
 */
#include "backend/WindowPlacement.h"

#include <algorithm>

#include "engine/prefs/PreferenceStore.h"

namespace throng::backend {

namespace {

long long Overlap(const ScreenRect& a, const ScreenRect& b)
{
    const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested before multiplying, since two negative gaps would give a positive
    // area. Rectangles that only touch count as 0.
    return w > 0 && h > 0 ? w * h : 0;
}

// Keeps [start, start + size) inside [low, low + span); size is already at most span.
int Inside(int start, int size, int low, int span) { return std::clamp(start, low, low + span - size); }

}  // namespace

WindowPlacement WindowPlacement::Load(const engine::PreferenceStore& store)
{
    WindowPlacement p;
    p.fullscreen = store.GetInt(KEY_FULLSCREEN, 0) != 0;
    const int missing = -1;
    p.rect.width = store.GetInt(KEY_WIDTH, missing);
    p.rect.height = store.GetInt(KEY_HEIGHT, missing);
    p.rect.x = store.GetInt(KEY_X, 0);
    p.rect.y = store.GetInt(KEY_Y, 0);
    // A missing size reads as -1 and fails here. The position is not checked, because negative
    // coordinates are valid on a display left of or above the primary.
    p.known = p.rect.width >= MIN_SIDE && p.rect.height >= MIN_SIDE && p.rect.width <= 16384 &&
              p.rect.height <= 16384;
    return p;
}

void WindowPlacement::Save(engine::PreferenceStore& store) const
{
    store.SetInt(KEY_FULLSCREEN, fullscreen ? 1 : 0);
    // The fullscreen choice is stored even without a known place, and an older stored rectangle
    // stays as it was.
    if (!known) return;
    store.SetInt(KEY_X, rect.x);
    store.SetInt(KEY_Y, rect.y);
    store.SetInt(KEY_WIDTH, rect.width);
    store.SetInt(KEY_HEIGHT, rect.height);
}

ScreenRect ClampToDisplays(const ScreenRect& saved, const std::vector<ScreenRect>& displays)
{
    if (displays.empty()) return saved;
    const ScreenRect* best = nullptr;
    long long bestOverlap = 0;
    for (const ScreenRect& d : displays) {
        const long long o = Overlap(saved, d);
        // Strictly greater, so the earlier display wins a tie and no overlap at all leaves best
        // null.
        if (o > bestOverlap) {
            bestOverlap = o;
            best = &d;
        }
    }
    ScreenRect r = saved;
    const ScreenRect& d = best != nullptr ? *best : displays.front();
    // The lower bound shrinks with a display narrower than MIN_SIDE, as std::clamp needs low <=
    // high.
    r.width = std::clamp(saved.width, std::min(WindowPlacement::MIN_SIDE, d.width), d.width);
    r.height = std::clamp(saved.height, std::min(WindowPlacement::MIN_SIDE, d.height), d.height);
    if (best == nullptr) {
        r.x = d.x + (d.width - r.width) / 2;
        r.y = d.y + (d.height - r.height) / 2;
        return r;
    }
    // Needs the size fitted above. On a 1920-wide display at 0, a 540-wide window saved at x =
    // 1700 moves to 1380.
    r.x = Inside(r.x, r.width, d.x, d.width);
    r.y = Inside(r.y, r.height, d.y, d.height);
    return r;
}

}  // namespace throng::backend
