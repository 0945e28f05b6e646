/*
 * Flattens the visible UI into two parallel stores, items and text runs. Build takes the canvases
 * from the event system in drawing order, walks each one and turns its enabled Image and Text
 * components into items with screen-space sizes and final colours. A text item refers to its runs
 * by an index range, which Clear invalidates together with the items.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

void UIDrawList::Clear()
{
    _items.clear();
    _runs.clear();
}

void UIDrawList::Build()
{
    if (UIEventSystem* system = UIEventSystem::Current()) {
        Build(*system);
    } else {
        Clear();
    }
}

void UIDrawList::Build(UIEventSystem& system)
{
    Clear();
    for (Canvas* canvas : system.DrawOrder()) {
        const int sortOrder = canvas->GetSortOrder();
        CanvasWalker::Walk(*canvas, [&](const CanvasWalker::Node& node) {
            // The negated comparison also rejects a NaN alpha, which a plain "<= 0" test would let
            // through.
            if (!(node.groups.alpha > 0.0f)) return;
            for (const auto& c : node.object->Components()) {
                const auto* g = dynamic_cast<const Graphic*>(c.get());
                if (g == nullptr || !g->IsEnabled()) continue;
                Item item;
                item.graphic = g;
                item.rect = node.screenRect;
                item.color = g->GetColor();
                item.color.a *= node.groups.alpha;
                item.groupAlpha = node.groups.alpha;
                item.scale = node.frame.scale;
                item.canvasSortOrder = sortOrder;
                // Tested before the kinds are told apart, so a dropped text leaves no orphan runs
                // behind. A text whose own alpha is 0 is dropped with its tagged spans.
                if (!(item.color.a > 0.0f)) continue;
                if (const auto* image = dynamic_cast<const Image*>(g)) {
                    item.kind = Kind::Image;
                    item.sprite = image->GetSprite();
                    item.imageType = image->GetType();
                    item.fillMethod = image->GetFillMethod();
                    item.fillOrigin = image->GetFillOrigin();
                    item.fillClockwise = image->GetFillClockwise();
                    item.fillAmount = image->GetFillAmount();
                    item.fillRect = image->FillRect(node.screenRect);
                    // The smaller axis scale keeps the radius in proportion under uneven scaling:
                    // radius 10 at scale (2, 1.5) gives 15 pixels.
                    item.cornerRadius = image->GetCornerRadius() * std::min(std::abs(item.scale.x), std::abs(item.scale.y));
                } else if (const auto* text = dynamic_cast<const Text*>(g)) {
                    item.kind = Kind::Text;
                    // Glyph size is a height, so only the vertical scale counts; abs keeps it
                    // positive when the object is mirrored.
                    item.fontSize = text->GetFontSize() * std::abs(item.scale.y);
                    item.alignment = text->GetAlignment();
                    // An index rather than a pointer, because _runs may reallocate while later
                    // texts are added.
                    item.firstRun = static_cast<std::uint32_t>(_runs.size());
                    const Color base = item.color;
                    for (const Text::Run& run : text->Runs()) {
                        Color color = base;
                        if (run.tagged) {
                            color = run.color;
                            // base.a already holds the text and group alphas: a tag alpha of 0.5
                            // with text 0.8 and group 0.5 ends at 0.2.
                            color.a *= base.a;
                        }
                        _runs.push_back(Run{text->RunText(run), color});
                    }
                    item.runCount = static_cast<std::uint32_t>(_runs.size()) - item.firstRun;
                } else {
                    continue;  // a graphic kind the backend does not know
                }
                _items.push_back(item);
            }
        });
    }
}

}  // namespace engine
