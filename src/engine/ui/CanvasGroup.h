#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {

/// Fades and gates a UI subtree: its alpha multiplies the colours of every graphic on its
/// object and below; blocksRaycasts false lets the pointer pass through them; interactable
/// false makes the Selectables below ignore the pointer (they still block it). Groups stack
/// down the hierarchy (alphas multiply, flags AND) unless a group ignores its parents.
/// A disabled CanvasGroup has no effect.
class CanvasGroup final : public Component {
    THRONG_COMPONENT(CanvasGroup)
public:
    /// Alpha in [0, 1] (stored values outside it are clamped; NaN reads 0).
    float GetAlpha() const;
    void SetAlpha(float alpha);
    bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool GetBlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    /// What the groups of an object and its ancestors add up to.
    struct Effect {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    /// Folds the enabled groups on this one object into an effect inherited from its parent.
    static Effect Apply(const GameObject& object, Effect inherited);
    /// The effect on an object from its own groups and every ancestor's.
    static Effect EffectOn(const GameObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
