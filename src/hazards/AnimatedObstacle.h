#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "hazards/IObstacle.h"

namespace engine {
class Animator;
}

/// Shared design of the hazards that an animator moves (saw, boxing glove, jumping sphere,
/// pear, bomb): "Play" loops the motion from a phase offset, the trigger "Idle" takes the
/// hazard to rest. Stops on GameEvents::OnStopGame, plays again on GameEvents::OnRestartGame.
class AnimatedObstacle : public engine::Component, public IObstacle {
public:
    /// The hit's damage, _hitDamage.
    int Damage() override { return _hitDamage; }

    /// Plays "Play" on layer 0 from normalized time _delayAnimation (on OnRestartGame).
    virtual void StartObstacle();
    /// Sets the trigger "Idle" (on OnStopGame).
    virtual void StopObstacle();

    engine::Animator* GetAnimator() const { return _animator.Get(); }
    /// Normalized time (0..1 of one cycle) at which "Play" starts.
    float DelayAnimation() const { return _delayAnimation; }
    void DelayAnimation(float value) { _delayAnimation = value; }
    int HitDamage() const { return _hitDamage; }
    void HitDamage(int value) { _hitDamage = value; }

    void Start() override;
    void OnDestroy() override;

protected:
    AnimatedObstacle() = default;

    engine::Ref<engine::Animator> _animator;
    float _delayAnimation = 0.0f;
    int _hitDamage = 1;

private:
    std::vector<engine::Subscription> _subscriptions;
};
