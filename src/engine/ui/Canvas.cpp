#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UINavigation.h"

namespace engine {

void Canvas::Reflect(FieldList<Canvas>& f)
{
    f.Field("referenceResolution", &Canvas::_referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("expand", &Canvas::_expand)
        .Field("sortOrder", &Canvas::_sortOrder);
}

float Canvas::GetMatchWidthOrHeight() const
{
    if (!(_matchWidthOrHeight > 0.0f)) return 0.0f;  // NaN too
    return std::min(_matchWidthOrHeight, 1.0f);
}

float Canvas::GetScaleFactor() const
{
    if (!(_referenceResolution.x > 0.0f) || !(_referenceResolution.y > 0.0f)) return 1.0f;
    // Blending the logs rather than the ratios keeps a half-way match fair: a screen twice
    // as wide and half as tall as the reference comes out at scale 1, not 1.25.
    const float w = std::log2(static_cast<float>(Input::ScreenWidth()) / _referenceResolution.x);
    const float h = std::log2(static_cast<float>(Input::ScreenHeight()) / _referenceResolution.y);
    // Expanding keeps the whole reference area on the screen: a layout made upright stays
    // whole in a landscape window, with more canvas to the sides.
    if (_expand) return std::exp2(std::min(w, h));
    const float m = GetMatchWidthOrHeight();
    return std::exp2(w + (h - w) * m);
}

bool Canvas::IsRootCanvas() const
{
    for (const GameObject* g = GetGameObject()->Parent(); g != nullptr; g = g->Parent()) {
        const Canvas* c = g->GetComponent<Canvas>();
        if (c != nullptr && c->IsEnabled()) return false;
    }
    return true;
}

void Canvas::OnEnable()
{
    World* world = World::Current();
    if (world == nullptr) return;
    world->GetOrAddSystem<UIEventSystem>().RegisterCanvas(*this);
    // Screens answer keys and pads as well as the pointer.
    world->GetOrAddSystem<UINavigation>();
}

void Canvas::OnDisable()
{
    if (UIEventSystem* system = UIEventSystem::Current()) system->UnregisterCanvas(*this);
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Canvas, "Canvas")
