#pragma once

#include <vector>

#include "engine/anim/SharedPoses.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Animator;
class Transform;

/// Evaluates every enabled Animator once per frame, after LateUpdate and before the camera
/// brain (Order 100). Animators register themselves while enabled. Those with detail by
/// distance are posed by their distance from the viewer (the main camera, where it was last frame).
class AnimatorSystem final : public WorldSystem {
public:

    FrameStage Stage() const override { return FrameStage::Animation; }
    void OnLateFrame(float deltaTime) override;

    void Register(Animator* animator);
    void Unregister(Animator* animator);
    /// Enabled animators, in no particular order.
    const std::vector<Animator*>& Animators() const { return _animators; }

    /// Where detail by distance is measured from: the main camera sets itself here while
    /// enabled; none, and every animator is posed in full.
    void SetViewer(Transform* viewer) { _viewer = viewer; }
    Transform* Viewer() const { return _viewer.Get(); }
    /// The poses far animators share.
    const SharedPoses& Shared() const { return _shared; }

private:
    std::vector<Animator*> _animators;
    SharedPoses _shared;
    StrideTerms _stride;
    std::size_t _frame = 0;
    Ref<Transform> _viewer;
};

}  // namespace engine
