#pragma once

#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine {

class Animator;

/// Evaluates every enabled Animator once per frame, after LateUpdate and before the camera
/// brain (Order 100). Animators register themselves while enabled.
class AnimatorSystem final : public WorldSystem {
public:

    FrameStage Stage() const override { return FrameStage::Animation; }
    void OnLateFrame(float deltaTime) override;

    void Register(Animator* animator);
    void Unregister(Animator* animator);
    /// Enabled animators, in no particular order.
    const std::vector<Animator*>& Animators() const { return _animators; }

private:
    std::vector<Animator*> _animators;
};

}  // namespace engine
