#include "hazards/AnimatedObstacle.h"

#include "engine/anim/Animator.h"
#include "game/GameEvents.h"

void AnimatedObstacle::Start()
{
    GameEvents::OnStopGame.Add(this, &AnimatedObstacle::StopObstacle);
    GameEvents::OnRestartGame.Add(this, &AnimatedObstacle::StartObstacle);
    _subscribed = true;
    if (!_animator) _animator = GetComponentInParent<engine::Animator>();
    if (!_animator) return;
    _animator->StopPlayback();
    _animator->Play("Play", 0, _delayAnimation);
}

void AnimatedObstacle::OnDestroy()
{
    if (!_subscribed) return;
    GameEvents::OnStopGame.Remove(this, &AnimatedObstacle::StopObstacle);
    GameEvents::OnRestartGame.Remove(this, &AnimatedObstacle::StartObstacle);
}

void AnimatedObstacle::StartObstacle()
{
    if (_animator) _animator->Play("Play", 0, _delayAnimation);
}

void AnimatedObstacle::StopObstacle()
{
    if (_animator) _animator->SetTrigger("Idle");
}
