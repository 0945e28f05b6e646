/*
 * Switches a character from its animated model to its ragdoll, with helpers that hide the ragdoll
 * after a delay, start the death animation and add a random spin. Missing parts are skipped.
 */
#include "fight/KnockOut.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "utils/FunctionTimer.h"

namespace {
constexpr float DEAD_FADE = 0.25f;
}  // namespace

void KnockOut::Down(const Parts& parts, bool wasFighting, const std::function<void()>& own)
{
    if (!wasFighting) {
        if (parts.renderer) parts.renderer->GetMaterial().SetFloat("_Dead", 1.0f);
        if (parts.fx) {
            parts.fx->Clear();
            parts.fx->Play();
        }
    }
    if (own) own();
    if (parts.body) parts.body->SetFreezeRotation(false);
    CrossFadeDead(parts.anim);
    if (parts.ragdoll) parts.ragdoll->SetActive(true);
    if (parts.character) parts.character->SetActive(false);
}

void KnockOut::HideRagdollLater(engine::GameObject* ragdoll)
{
    // The timer keeps a Ref instead of the raw pointer, because the ragdoll may be destroyed
    // before the delay runs out.
    engine::Ref<engine::GameObject> shown(ragdoll);
    Brisklane::FunctionTimer::Create(
        [shown] {
            if (shown) shown->SetActive(false);
        },
        RAGDOLL_SHOWN);
}

void KnockOut::RandomTorque(engine::Rigidbody* body)
{
    if (body == nullptr) return;
    const float x = engine::Random::Range(-1.0f, 1.0f);
    const float y = engine::Random::Range(-1.0f, 1.0f);
    const float z = engine::Random::Range(-1.0f, 1.0f);
    // Normalising fixes the strength whatever was drawn: (0.3, 0, 0.4) has length 0.5 and becomes
    // (0.6, 0, 0.8).
    body->AddTorque(engine::Vector::Normalized(glm::vec3(x, y, z)), engine::ForceMode::Impulse);
}

void KnockOut::CrossFadeDead(engine::Animator* anim)
{
    // The random offset keeps characters that fall together out of step.
    if (anim) anim->CrossFade("Dead", DEAD_FADE, -1, engine::Random::Range(0.0f, 1.0f), 0.0f);
}
