#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "fight/IFight.h"
#include "hazards/IFallable.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
struct Collision;
}  // namespace engine

/// The enemy character: springs its body toward the point it follows, feeds the animator
/// with smoothed speeds, and on death or a fall swaps the animated model for the ragdoll.
class CharacterAnim : public engine::Component, public IFight, public IFallable {
    THRONG_COMPONENT(CharacterAnim)
public:
    /// The character's animator (on the animated model).
    engine::Animator* Anim() const { return _anim.Get(); }
    void Anim(engine::Animator* value) { _anim = value; }

    // IFight
    bool IsDead() const override { return isDead; }
    bool IsFail() const override { return isFall; }
    bool IsFight() const override { return isFight; }
    void IsFight(bool value) override { isFight = value; }
    engine::Transform* Target() const override { return _target.Get(); }
    void Target(engine::Transform* value) override { _target = value; }
    /// Knocks the character out (once); every call hides the ragdoll 0.5 s later.
    void Dead() override;

    /// Makes the character fall (once; never after death). Called by its ground sensor.
    void Fall() override;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    bool isDead = false;
    bool isFall = false;
    bool isFight = false;

    // Read by tests.
    float CharacterRadius() const { return _characterRadius; }
    float ActiveTime() const { return _activeTime; }
    float LinearVelSmooth() const { return _linearVelSmooth; }

private:
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::GameObject> _character;
    engine::Ref<engine::GameObject> _ragdoll;
    engine::Ref<engine::ParticleSystem> _deadFX;
    engine::Ref<engine::SkinnedMeshRenderer> _skinnedMeshRenderer;
    engine::Ref<engine::Transform> _target;
    glm::vec3 _posOld{0.0f};
    glm::quat _rotOld{1, 0, 0, 0};
    float _linearVel = 0.0f;
    float _linearVelSmooth = 0.0f;
    float _angularVel = 0.0f;
    float _angularVelSmooth = 0.0f;
    float _characterRadius = 0.0f;
    engine::MaterialPropertyBlock _props;
    bool _hasProps = false;  // only Dead() makes a block: a fallen character gets no fade
    float _activeTime = 0.0f;
};
