#include "fight/PunchFX.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/render/ParticleSystem.h"
#include "fight/CharacterAnim.h"

namespace {
// The fight motion jabs left at a quarter of its cycle and right at three quarters.
constexpr float PUNCH_PHASES[] = {0.25f, 0.75f};
}  // namespace

void PunchFX::Reflect(engine::FieldList<PunchFX>& f)
{
    f.Field("punch_FX", &PunchFX::punch_FX).Field("characterAnim", &PunchFX::characterAnim);
}

void PunchFX::Punch()
{
    if (!characterAnim || !characterAnim->isFight || !punch_FX) return;
    punch_FX->Clear();
    punch_FX->Play();
}

void PunchFX::Update()
{
    engine::Animator* anim = characterAnim ? characterAnim->Anim() : nullptr;
    if (anim == nullptr || !anim->IsInState("Fight")) {
        _phaseOld = -1.0f;
        return;
    }
    const float now = anim->GetNormalizedTime();
    // A punch whose moment fell between last frame's time and this one's; the frame the
    // motion is first seen (at its random offset) only starts the count.
    const float from = _phaseOld >= 0.0f && _phaseOld <= now ? _phaseOld : now;
    for (float cycle = std::floor(from); cycle <= now; cycle += 1.0f) {
        for (float phase : PUNCH_PHASES) {
            const float at = cycle + phase;
            if (at > from && at <= now) Punch();
        }
    }
    _phaseOld = now;
}

THRONG_REGISTER_COMPONENT(PunchFX, "PunchFX")
