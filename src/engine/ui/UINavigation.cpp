/*
 * Lets keys operate the UI by keeping one focused control and clicking it through UIEventSystem.
 * Everything starts from ScreenCanvas, which decides whether a full-screen backdrop is up; that
 * limits which controls Candidates collects. Focused checks the stored focus against that fresh
 * list, and Move and Submit build on it. OnFrameStart maps the keys to these calls. Candidates are
 * gathered again on each query, so controls that appear, vanish or become disabled need no notice.
 */
#include "engine/ui/UINavigation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

UINavigation* UINavigation::Current()
{
    World* world = World::Current();
    return world != nullptr ? world->GetSystem<UINavigation>() : nullptr;
}

namespace {

// Appends in hierarchy order, which becomes the order in which focus moves. Controls that are not
// interactable are left out, so focus cannot land on them.
void CollectControls(const Canvas& canvas, std::vector<Selectable*>& out)
{
    CanvasWalker::Walk(canvas, [&](const CanvasWalker::Node& node) {
        for (const auto& c : node.object->Components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            if (s != nullptr && s->IsInteractable()) out.push_back(s);
        }
    });
}

// The view's size for layouts that are not handed one (the input's screen, or the default).
void ViewSize(int& width, int& height)
{
    const InputSystem* input = InputSystem::Current();
    width = input != nullptr ? input->ScreenWidth() : InputSystem::DEFAULT_SCREEN_WIDTH;
    height = input != nullptr ? input->ScreenHeight() : InputSystem::DEFAULT_SCREEN_HEIGHT;
}

}  // namespace

// Finds the topmost canvas with an enabled raycast target that fills the view, in a group that
// blocks raycasts. Such a graphic keeps the pointer from what lies below, so keys must stop there
// too.
Canvas* UINavigation::ScreenCanvas(int width, int height)
{
    UIEventSystem* ui = UIEventSystem::Current();
    if (ui == nullptr) return nullptr;
    const std::vector<Canvas*>& order = ui->DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        bool backdrop = false;
        CanvasWalker::Walk(**it, [&](const CanvasWalker::Node& node) {
            // The walk is not cut short; once a backdrop is found, the remaining nodes just return
            // here.
            if (backdrop || !node.groups.blocksRaycasts || !IsFullScreen(node.screenRect, width, height)) return;
            for (const auto& c : node.object->Components()) {
                const auto* g = dynamic_cast<const Graphic*>(c.get());
                if (g != nullptr && g->IsEnabled() && g->IsRaycastTarget()) backdrop = true;
            }
        });
        if (backdrop) return *it;
    }
    return nullptr;
}

const std::vector<Selectable*>& UINavigation::Candidates()
{
    _candidates.clear();
    UIEventSystem* ui = UIEventSystem::Current();
    if (ui == nullptr) return _candidates;
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    if (const Canvas* screen = ScreenCanvas(width, height)) {
        CollectControls(*screen, _candidates);
        // Returns even when the screen has no controls, so focus does not leak to a canvas beneath
        // it.
        return _candidates;
    }
    // In play: the controls of the topmost canvas that has any (the HUD's pause button).
    const std::vector<Canvas*>& order = ui->DrawOrder();
    for (auto it = order.rbegin(); it != order.rend() && _candidates.empty(); ++it) CollectControls(**it, _candidates);
    return _candidates;
}

// A focus that is gone, disabled or covered falls back to the first candidate, and that choice is
// stored. It also leaves _candidates fresh, which Move relies on.
Selectable* UINavigation::Focused()
{
    const std::vector<Selectable*>& all = Candidates();
    if (all.empty()) return nullptr;
    Selectable* current = _focused.Get();
    if (current == nullptr || std::find(all.begin(), all.end(), current) == all.end()) {
        _focused = all.front();
        return all.front();
    }
    return current;
}

void UINavigation::Move(int step)
{
    Selectable* current = Focused();
    if (current == nullptr) return;
    const auto n = static_cast<int>(_candidates.size());
    const auto at = static_cast<int>(std::find(_candidates.begin(), _candidates.end(), current) - _candidates.begin());
    // The second modulo handles negative remainders: with 3 controls, stepping -1 from index 0
    // gives (-1 + 3) % 3 = 2, and +1 from index 2 gives 0.
    _focused = _candidates[static_cast<std::size_t>(((at + step) % n + n) % n)];
    _shown = true;
}

bool UINavigation::Submit()
{
    Selectable* s = Focused();
    if (s == nullptr) return false;
    _shown = true;
    return UIEventSystem::Click(*s);
}

bool UINavigation::Back()
{
    UIEventSystem* ui = UIEventSystem::Current();
    if (ui == nullptr) return false;
    int width = 0;
    int height = 0;
    ViewSize(width, height);
    const Canvas* screen = ScreenCanvas(width, height);
    // Top down to the screen (all of them in play): an overlay above the HUD (a debug bar)
    // does not hide the pause button from Escape, a screen hides what lies under it.
    std::vector<Selectable*> all;
    const std::vector<Canvas*>& order = ui->DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CollectControls(**it, all);
        // With no screen up, screen is null and the loop runs through all canvases.
        if (*it == screen) break;
    }
    // Names are the outer loop, so their order outranks canvas order: an earlier name on a lower
    // canvas beats a later name on a higher one. The first match ends the search even if its click
    // has no effect.
    for (const char* name : BACK_NAMES) {
        for (Selectable* s : all) {
            if (s->GetGameObject()->GetName() == name) return UIEventSystem::Click(*s);
        }
    }
    return false;
}

bool UINavigation::IsScreenUp(int width, int height) { return ScreenCanvas(width, height) != nullptr; }

bool UINavigation::IsFullScreen(const Rect& rect, int width, int height)
{
    // Compares size alone, not position, against a fraction of the view.
    return rect.width >= FULL_SCREEN * static_cast<float>(width) && rect.height >= FULL_SCREEN * static_cast<float>(height);
}

Vector2 UINavigation::PressPoint(int width, int height)
{
    if (IsScreenUp(width, height)) {
        if (Selectable* s = Focused()) {
            if (const auto* rt = s->GetGameObject()->GetComponent<RectTransform>()) return rt->GetScreenRect().Center();
        }
    }
    // Used in play, and also when a screen has nothing to focus.
    return {NEUTRAL_X * static_cast<float>(width), NEUTRAL_Y * static_cast<float>(height)};
}

void UINavigation::OnFrameStart(float)
{
    const InputSystem* input = InputSystem::Current();
    if (input == nullptr) return;
    // A mouse or finger press hides the focus again, as desktop toolkits do.
    if (input->GetPointerDown() && !_keyPress) _shown = false;
    // The mark lasts one frame: it spares the focus from the pointer-down it belongs to, and the
    // next real press hides it.
    _keyPress = false;
    if (input->GetKeyDown(KeyCode::Return)) Submit();
    if (input->GetKeyDown(KeyCode::Escape)) Back();
    // Asked after Submit and Back, whose clicks may have opened or closed a screen. Those two also
    // work in play, while moving the focus needs a screen.
    if (!IsScreenUp(input->ScreenWidth(), input->ScreenHeight())) return;
    if (input->GetKeyDown(KeyCode::Tab) || input->GetKeyDown(KeyCode::DownArrow) ||
        input->GetKeyDown(KeyCode::RightArrow)) {
        Move(1);
    }
    if (input->GetKeyDown(KeyCode::LeftArrow)) Move(-1);
}

}  // namespace engine
