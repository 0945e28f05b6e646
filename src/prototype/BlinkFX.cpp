#include "prototype/BlinkFX.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/render/Shader.h"

void BlinkFX::Reflect(engine::FieldList<BlinkFX>& f) { f.Field("anim", &BlinkFX::anim).Field("blinkFX", &BlinkFX::blinkFX); }

void BlinkFX::OnEnable()
{
    if (anim) anim->SetTrigger(PLAY);
}

void BlinkFX::Update()
{
    // The clip animates "blinkFX" on the animator; the field mirrors it.
    if (anim) blinkFX = anim->GetFloat("blinkFX");
    engine::Shader::SetGlobalFloat(BLINK_FX, blinkFX);
}

THRONG_REGISTER_COMPONENT(BlinkFX, "BlinkFX")
