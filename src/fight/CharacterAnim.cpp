/*
 * Drives an enemy character on the physics step. Each step with a target grows the character in,
 * measures its speeds from how far it moved and turned, then either pulls the body toward the
 * target or, once it is dead or fallen, feeds the dead blend. Dead and Fall set the flags that
 * choose between these branches. Dead also hands over a callback that prepares the property block
 * and timer for the fade.
 */
#include "fight/CharacterAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "fight/KnockOut.h"
#include "hazards/IVelocityInterface.h"

using engine::Mathf;

namespace {
constexpr float GROWTH_RATE = 5.0f;
constexpr float GROWTH_CAP = 0.6f;
constexpr float SPEED_SCALE = 0.5f;
// Degrees to radians, then a tenth: 573 degrees per second come out near 1.
constexpr float TURN_SCALE = 0.017453292f / 10.0f;
constexpr float BLEND_RATE = 5.0f;
constexpr float FADE_LENGTH = 0.3f;
constexpr float FOLLOW_DRAG = 20.0f;
constexpr float FOLLOW_SPRING = 10.0f;
constexpr float RUN_FADE = 0.5f;
}  // namespace

void CharacterAnim::Reflect(engine::FieldList<CharacterAnim>& f)
{
    f.Field("_rb", &CharacterAnim::_rb)
        .Field("_anim", &CharacterAnim::_anim)
        .Field("isDead", &CharacterAnim::isDead)
        .Field("isFall", &CharacterAnim::isFall)
        .Field("isFight", &CharacterAnim::isFight)
        .Field("_character", &CharacterAnim::_character)
        .Field("_ragdoll", &CharacterAnim::_ragdoll)
        .Field("_deadFX", &CharacterAnim::_deadFX)
        .Field("_skinnedMeshRenderer", &CharacterAnim::_skinnedMeshRenderer);
}

void CharacterAnim::Start()
{
    engine::Transform* t = GetTransform();
    _posOld = t->GetPosition();
    _rotOld = t->GetRotation();
    if (_ragdoll) _ragdoll->SetActive(false);
    if (_anim) _anim->CrossFade("Run", RUN_FADE, -1, 0.0f, 1.0f);
    // Pops in over the first physics steps once it has a target.
    t->SetLocalScale(glm::vec3(0.0f));
}

void CharacterAnim::FixedUpdate()
{
    engine::Transform* target = _target.Get();
    if (target == nullptr) return;
    engine::Transform* t = GetTransform();
    const float dt = engine::Time::FixedDeltaTime();
    const float frame = engine::Time::DeltaTime();

    // Adds 0.1 per step of 0.02 s, so the character is full-grown after about six steps. The cap
    // is also its final scale, 0.6 rather than 1.
    _characterRadius = std::clamp(_characterRadius + dt * GROWTH_RATE, 0.0f, GROWTH_CAP);
    t->SetLocalScale(glm::vec3(1.0f) * _characterRadius);

    const glm::vec3 position = t->GetPosition();
    const float d = glm::distance(_posOld, position);
    // The raw speed feeds the run blend, the clamped and smoothed one the dead blend. Moving 0.1
    // units in a 0.02 s step gives 5 units per second, so 2.5 here and 1 after the clamp.
    _linearVel = d / dt * SPEED_SCALE;
    _linearVelSmooth = Mathf::Lerp(_linearVelSmooth, std::clamp(d / dt * SPEED_SCALE, 0.0f, 1.0f), frame * BLEND_RATE);
    _posOld = position;

    const glm::quat rotation = t->GetRotation();
    const float a = engine::Quat::Angle(rotation, _rotOld);
    _angularVel = std::fabs(a) / dt * TURN_SCALE;
    _angularVelSmooth = Mathf::Lerp(_angularVelSmooth, _angularVel, frame * BLEND_RATE);
    _rotOld = rotation;

    // The speeds are measured before this branch because the dead blend needs them too. Without
    // the drag and the spring the body moves freely.
    if (isFall || isDead) {
        if (_rb) _rb->SetDrag(0.0f);
        if (_anim) _anim->SetFloat("BlendDead", std::max(_linearVelSmooth, _angularVelSmooth));
        if (_activeTime < FADE_LENGTH) {
            _activeTime += dt;
            if (_hasProps && _skinnedMeshRenderer) {
                // Climbs to about 1 over the fade: with 0.02 s steps the fifth one writes 0.1 /
                // 0.3, a third. A fallen character runs the timer without a block, so the callback
                // in Dead() sets it back to 0 for a full fade.
                _props.SetFloat("_Dead", _activeTime / FADE_LENGTH);
                _skinnedMeshRenderer->SetPropertyBlock(_props);
            }
        }
        return;
    }

    const glm::vec3 targetPosition = target->GetPosition();
    // Takes the body's own height, so the pull is purely horizontal whatever the target's height.
    const glm::vec3 aim(targetPosition.x, position.y, targetPosition.z);
    if (_rb) {
        // With the high drag this acts as a spring pulling the body onto the aim point.
        _rb->SetDrag(FOLLOW_DRAG);
        // Added once per physics step without scaling by dt: 0.1 units off the aim adds 1 unit per
        // second each step. A different step length therefore changes the strength of the pull.
        _rb->SetVelocity(_rb->GetVelocity() + (aim - position) * FOLLOW_SPRING);
    }
    if (_anim) _anim->SetFloat("BlendRun", _linearVel);
}

void CharacterAnim::Dead()
{
    if (!isDead) {
        // Remembered here because the callback clears isFight, while KnockOut::Down is told
        // whether a fight was on.
        const bool wasFighting = isFight;
        isDead = true;
        const KnockOut::Parts parts{_rb.Get(),      _anim.Get(), _character.Get(), _ragdoll.Get(),
                                    _skinnedMeshRenderer.Get(), _deadFX.Get()};
        KnockOut::Down(parts, wasFighting, [this] {
            _props = engine::MaterialPropertyBlock();
            _hasProps = true;
            _activeTime = 0.0f;
            isFight = false;
        });
    }
    KnockOut::HideRagdollLater(_ragdoll.Get());
}

void CharacterAnim::Fall()
{
    // Death rules out a later fall, but a fallen character can still die, as Dead() checks isDead
    // alone.
    if (isFall || isDead) return;
    isFall = true;
    // The torque below could not topple the body while its rotation is frozen.
    if (_rb) _rb->SetFreezeRotation(false);
    if (_ragdoll) _ragdoll->SetActive(true);
    if (_character) _character->SetActive(false);
    KnockOut::CrossFadeDead(_anim.Get());
    KnockOut::RandomTorque(_rb.Get());
}

void CharacterAnim::OnCollisionEnter(const engine::Collision& collision)
{
    // Only the first contact counts, and only an object with an IVelocityInterface knocks the
    // character out.
    if (collision.contacts.empty() || collision.contacts[0].otherCollider == nullptr) return;
    engine::GameObject* other = collision.contacts[0].otherCollider->GetGameObject();
    IVelocityInterface* mover = other ? other->GetComponent<IVelocityInterface>() : nullptr;
    if (mover == nullptr) return;
    Dead();
    if (_rb) {
        // Also reached when the character is already dead: Dead() then skips the knock-out, but
        // the hit still halves the speed and pushes the body.
        _rb->SetVelocity(_rb->GetVelocity() / 2.0f);
        _rb->AddForce(mover->velocity(), engine::ForceMode::Impulse);
    }
    KnockOut::RandomTorque(_rb.Get());
}

THRONG_REGISTER_COMPONENT(CharacterAnim, "CharacterAnim")
