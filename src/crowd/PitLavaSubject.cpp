/*
 * Plays a pit's button and then its bridge when a crowd member touches it, and can be put back for
 * another run. The collider is fetched in Start and serves as the lock between a touch and the
 * restart.
 */
#include "crowd/PitLavaSubject.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/physics/Collider.h"

void PitLavaSubject::Reflect(engine::FieldList<PitLavaSubject>& f)
{
    f.Field("_animatorButton", &PitLavaSubject::_animatorButton).Field("_animatorBridge", &PitLavaSubject::_animatorBridge);
}

void PitLavaSubject::Start() { _collider = GetComponent<engine::Collider>(); }

void PitLavaSubject::TakeSubject(engine::Transform*, engine::Transform*) { StartCoroutine(BridgeTimer()); }

engine::Routine PitLavaSubject::BridgeTimer()
{
    // Switched off before the wait, so that the rest of the crowd does not trigger the button
    // again.
    if (_collider) _collider->SetEnabled(false);
    if (_animatorButton) _animatorButton->SetTrigger("Play");
    co_await engine::WaitForSeconds{BRIDGE_DELAY};
    if (_animatorBridge) _animatorBridge->SetTrigger("Play");
}

void PitLavaSubject::Restart()
{
    if (_animatorButton) _animatorButton->Play("Default");
    if (_animatorBridge) _animatorBridge->Play("Default");
    if (_collider) _collider->SetEnabled(true);
}

THRONG_REGISTER_COMPONENT(PitLavaSubject, "PitLavaSubject")
