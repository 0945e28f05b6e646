/*
 * Plays a button animation on a key press and the bridge animation after a delay shared with
 * PitLavaSubject, so both keep the same timing. An animator that is not set is skipped, and the
 * other still plays.
 */
#include "crowd/PitLava.h"

#include "crowd/PitLavaSubject.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

void PitLava::Reflect(engine::FieldList<PitLava>& f)
{
    f.Field("buttonAnim", &PitLava::buttonAnim).Field("bridgeAnim", &PitLava::bridgeAnim);
}

void PitLava::Update()
{
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) StartCoroutine(BridgeTimer());
}

engine::Routine PitLava::BridgeTimer()
{
    if (buttonAnim) buttonAnim->SetTrigger("Play");
    co_await engine::WaitForSeconds{PitLavaSubject::BRIDGE_DELAY};
    if (bridgeAnim) bridgeAnim->SetTrigger("Play");
}

THRONG_REGISTER_COMPONENT(PitLava, "PitLava")
