#pragma once

#include "crowd/ISubjects.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

/// The floor button beside a lava pit: the first touch presses it and, 0.2 s later, raises
/// the bridge over the pit.
class PitLavaSubject final : public engine::Component, public ISubjects {
    THRONG_COMPONENT(PitLavaSubject)
public:
    /// Seconds from the press to the bridge rising.
    static constexpr float BRIDGE_DELAY = 0.2f;

    /// Starts BridgeTimer.
    void TakeSubject(engine::Transform* takeObject, engine::Transform* folowTarget) override;
    /// Button and bridge back to "Default", the trigger armed again.
    void Restart() override;

    void Start() override;

private:
    engine::Routine BridgeTimer();

    engine::Ref<engine::Animator> _animatorButton;
    engine::Ref<engine::Animator> _animatorBridge;
    engine::Ref<engine::Collider> _collider;
};
