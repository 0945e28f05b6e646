#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "hazards/IObstacle.h"

/// A spinning bar. Spins rotationObject (or its own transform when that is not set) about
/// the local up axis; each start also turns its own transform by _InitionalRotation.
/// Stops on GameEvents::OnStopGame, spins again on GameEvents::OnRestartGame.
class RotatorObstacle final : public engine::Component, public IObstacle {
    THRONG_COMPONENT(RotatorObstacle)
public:
    /// The transform that spins; none: the rotator's own.
    engine::Ref<engine::Transform> rotationObject;
    /// Spinning or not.
    bool isPlay = false;

    int Damage() override { return _hitDamage; }
    /// isPlay := true and the initial turn of the own transform.
    void StartObstacle();
    /// isPlay := false; the current angle stays.
    void StopObstacle();

    float InitionalRotation() const { return _InitionalRotation; }
    void InitionalRotation(float degrees) { _InitionalRotation = degrees; }
    /// Degrees per second about the local up axis.
    float RotateSpeed() const { return _rotateSpeed; }
    void RotateSpeed(float degreesPerSecond) { _rotateSpeed = degreesPerSecond; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _InitionalRotation = 0.0f;
    float _rotateSpeed = 10.0f;
    int _hitDamage = 1;
    std::vector<engine::Subscription> _subscriptions;
};
