#pragma once

#include "engine/core/FrameStage.h"

namespace engine {

/// An engine service ticked by the World at fixed points of the frame (physics, animation,
/// camera brain, rendering, scene switching). Game code never implements one.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// At the start of each frame, right after input is read, before any fixed step.
    virtual void OnFrameStart(float /*deltaTime*/) {}
    /// Inside each fixed step, after every FixedUpdate (physics steps and reports contacts).
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    /// At the start of each fixed step, before its FixedUpdates.
    virtual void OnFixedStepBegin() {}
    /// At the end of each fixed step, after its contacts and fixed-step routines.
    virtual void OnFixedStepEnd() {}
    /// After LateUpdate, stage by stage (animators, then the camera brain).
    virtual void OnLateFrame(float /*deltaTime*/) {}
    /// Drawing; only the backend's renderer does anything here.
    virtual void OnRender() {}
    /// After deferred destroys (scene loads switch in here).
    virtual void OnEndOfFrame() {}
    /// Where this system runs among the others in each of the hooks above.
    virtual FrameStage Stage() const { return FrameStage::Simulation; }
};

}  // namespace engine
