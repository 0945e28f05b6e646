#pragma once

#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Rigidbody;
class TrailRenderer;
}  // namespace engine

/// Fires balls along its emitter's forward axis at a fixed rhythm, keeping at most four:
/// the first four shots make balls, later shots reuse the oldest. Adds its own downward
/// force to every ball each physics step. Fires from the first frame, stops on
/// GameEvents::OnStopGame, fires again on GameEvents::OnRestartGame.
class Cannon final : public engine::Component {
    THRONG_COMPONENT(Cannon)
public:
    /// Balls kept at once.
    static constexpr int MAX_BALLS = 4;

    /// Ball template; carries a rigid body and a trail on its root.
    std::shared_ptr<engine::Prefab> ball;
    /// The balls' rigid bodies, oldest shot first.
    std::vector<engine::Ref<engine::Rigidbody>> queue1;
    /// Their trails, in the same order as queue1.
    std::vector<engine::Ref<engine::TrailRenderer>> queue2;
    /// Shots fired so far; never reset.
    int n = 0;
    /// Ball and trail of the current shot.
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::TrailRenderer> tr;
    /// The cannon's animator; its trigger "Play" runs the firing animation.
    engine::Ref<engine::Animator> anim;
    /// The muzzle: shots start at its position and fly along its forward axis.
    engine::Ref<engine::Transform> emitter;
    /// Wait at the end of every cycle, seconds.
    float period = 0.5f;
    /// Launch speed, units/s.
    float initialSpeed = 10.0f;
    /// Extra downward force on every ball each physics step.
    float gravity = 9.8f;

    /// Starts a shooting cycle (a second one if one runs already).
    void StartObstacle();
    /// Stops the shooting; balls in flight fly on.
    void StopObstacle();

    float DelayStart() const { return _delayStart; }
    void DelayStart(float seconds) { _delayStart = seconds; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine Shoot();

    float _delayStart = 0.0f;
    std::vector<engine::Subscription> _subscriptions;
};
