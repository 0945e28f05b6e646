#pragma once

#include "engine/anim/HumanoidPose.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Animator;

/// Draws the procedural character (HumanoidRig) in the pose of its Animator: the one set
/// in `animator`, else the first on this object or a parent. The material colour is the
/// body colour; the accent colour paints the bones the rig marks as accent (the legs).
class SkinnedMeshRenderer : public Renderer {
    THRONG_COMPONENT(SkinnedMeshRenderer)

public:
    Color GetBodyColor() const { return _material.GetColor(); }
    void SetBodyColor(const Color& color) { _material.SetColor(color); }
    Color GetAccentColor() const { return _accentColor; }
    void SetAccentColor(const Color& color) { _accentColor = color; }

    /// The animator posing this body, or nullptr.
    Animator* GetAnimator() const;
    void SetAnimator(Animator* animator);
    /// The pose to draw: the animator's current pose, or the rest pose without one.
    const HumanoidPose& GetPose() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    mutable Ref<Animator> _animator;
    Color _accentColor = Color::Gray();
    int _slot = -1;
};

}  // namespace engine
