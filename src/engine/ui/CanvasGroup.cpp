/*
 * Folds fading and pointer gating down the object tree: EffectOn climbs to the topmost ancestor,
 * then Apply adds each object's enabled groups on the way back down.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::Reflect(FieldList<CanvasGroup>& f)
{
    f.Field("alpha", &CanvasGroup::_alpha)
        .Field("interactable", &CanvasGroup::_interactable)
        .Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

float CanvasGroup::GetAlpha() const
{
    // Written as a negated test so that NaN, which fails every comparison, also reads as 0.
    if (!(_alpha > 0.0f)) return 0.0f;
    return std::min(_alpha, 1.0f);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f; }

CanvasGroup::Effect CanvasGroup::Apply(const GameObject& object, Effect inherited)
{
    Effect e = inherited;
    for (const auto& c : object.Components()) {
        const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (g == nullptr || !g->IsEnabled()) continue;
        // Drops everything folded so far, including earlier groups on this same object: inherited
        // alpha 0.5 and own alpha 0.8 give 0.8, not 0.4.
        if (g->_ignoreParentGroups) e = Effect{};
        e.alpha *= g->GetAlpha();
        e.blocksRaycasts = e.blocksRaycasts && g->_blocksRaycasts;
        e.interactable = e.interactable && g->_interactable;
    }
    return e;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object)
{
    const Effect inherited = object.Parent() != nullptr ? EffectOn(*object.Parent()) : Effect{};
    return Apply(object, inherited);
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::CanvasGroup, "CanvasGroup")
