/*
 * Starts and stops an animator-driven hazard as the game's restart and stop events arrive.
 */
#include "hazards/AnimatedObstacle.h"

#include "engine/anim/Animator.h"
#include "game/GameEvents.h"

void AnimatedObstacle::Start()
{
    // Subscribed before the animator is looked up, so both handlers have to test _animator.
    _subscriptions.push_back(GameEvents::OnStopGame.Subscribe(this, &AnimatedObstacle::StopObstacle));
    _subscriptions.push_back(GameEvents::OnRestartGame.Subscribe(this, &AnimatedObstacle::StartObstacle));
    // An animator assigned beforehand is kept.
    if (!_animator) _animator = GetComponentInParent<engine::Animator>();
    if (!_animator) return;
    _animator->StopPlayback();
    _animator->Play("Play", 0, _delayAnimation);
}

void AnimatedObstacle::OnDestroy()
{
    _subscriptions.clear();
}

void AnimatedObstacle::StartObstacle()
{
    if (_animator) _animator->Play("Play", 0, _delayAnimation);
}

void AnimatedObstacle::StopObstacle()
{
    if (_animator) _animator->SetTrigger("Idle");
}
