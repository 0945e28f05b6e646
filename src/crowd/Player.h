#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "crowd/HealthSystem.h"
#include "crowd/PlayerSettings.h"
#include "crowd/State.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "fight/IFight.h"
#include "utils/EventArgs.h"

namespace engine {
class Animator;
class Collider;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
struct Collision;
}  // namespace engine

class Fight;
class PlayerSystem;

/// One running character of the crowd: a rigid body pulled toward the leader each physics
/// step, testing the road under it, dying at its first hit and reporting its death.
class Player : public engine::Component, public IFight {
    THRONG_COMPONENT(Player)
public:
    /// Raised when the member's health runs out, after the leader has been told.
    EventHandler OnDead;
    float characterRadius = 0.0f;

    void Setup(std::shared_ptr<HealthSystem> healthSystem, engine::Transform* followTarget, State state, float crossFade);
    /// Wakes a sleeping member and attaches it to the leader.
    void ToWakePlayer(engine::Transform* followPoint);
    /// Destroys the whole member (its rig root), if it still exists.
    void DestoyPlayer();
    /// Puts a retired member back as a fresh one at position (Setup follows): shown, with
    /// its body and animation, off every list it was on as a dead member.
    void Revive(const glm::vec3& position);
    /// Retired after its death fade, out of sight: inactive (no body, no animation, no
    /// per-step work). Pooled: kept by its leader for reuse.
    bool IsRetired() const { return _retired; }
    bool IsPooled() const { return _pooled; }

    engine::Transform* RigRoot() const { return _rigRoot.Get(); }
    engine::Animator* GetAnimator() const { return _anim.Get(); }
    engine::Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    glm::vec3 GetPosition() const;
    HealthSystem* GetHealthSystem() const { return _healthSystem.get(); }
    State GetState() const { return _state; }
    /// Layers that count as road under the member.
    int RoadLayerMask() const { return _roadLayerMask.value; }
    void SetStateNormal() { _state = State::Normal; }
    void SetStateMove() { _state = State::Move; }
    void SetStateFall() { _state = State::Fall; }
    void SetStateDead() { _state = State::Dead; }
    void SetStateJump() { _state = State::Jump; }
    void SetStateWin() { _state = State::Win; }
    void SetStateSleep() { _state = State::Sleep; }
    void HealthUp()
    {
        if (_healthSystem) _healthSystem->Heal(1);
    }

    // IFight
    bool IsDead() const override { return _state == State::Dead; }
    bool IsFail() const override { return _state == State::Fall; }
    bool IsFight() const override { return _isFight; }
    void IsFight(bool value) override { _isFight = value; }
    engine::Transform* Target() const override { return _target.Get(); }
    void Target(engine::Transform* value) override { _target = value; }
    void Dead() override;

    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    // Read by tests and the trace.
    float ActiveTime() const { return _activeTime; }
    float DeadTime() const { return _deadTime; }
    float LinearVel() const { return _linearVel; }

private:
    bool IsControllerGrounded();
    void KeepToLane();
    void HandleChekedGround();
    void HandleMovement();
    void HandleMovementFixed();
    void HandleDeath();
    void Fall();
    void HealthDown(const engine::Collision& collision, int hitDamage);
    void HealthDown(int hitDamage);
    void HealthSystem_OnDead(void* sender, const EventArgs& e);
    void HealthSystem_OnFullHealth(void* sender, const EventArgs& e);
    void ApplyProps();
    void HandleRetire();
    void Retire();

    // What the step reads of every member comes first and together: with thousands of members
    // the fields a step touches are cache lines it waits for.
    State _state = State::Normal;
    bool _isFight = false;
    float _roadHalfWidth = 0.0f;  // of the road last found under the member, in x
    engine::LayerMask _roadLayerMask;
    engine::Ref<engine::Transform> _rigRoot;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::Collider> _road;  // the road last found under the member
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<PlayerSystem> _playerSystem;
    engine::Ref<engine::Transform> _followTarget;
    engine::Ref<engine::Animator> _anim;
    std::shared_ptr<Brisklane::PlayerSettings> _playerSettings;
    glm::vec3 _oldPos{0.0f};
    glm::quat _oldRot{1, 0, 0, 0};
    float _linearVel = 0.0f;
    float _linearVelSmooth = 0.0f;
    float _angularVel = 0.0f;
    float _angularVelSmooth = 0.0f;
    float _timeStop = 0.0f;

    engine::Ref<engine::SkinnedMeshRenderer> _skinnedMeshRenderer;
    engine::Ref<engine::GameObject> _ragdoll;
    engine::Ref<engine::GameObject> _character;
    engine::Ref<engine::ParticleSystem> _hitFX;
    engine::MaterialPropertyBlock _props;
    std::shared_ptr<HealthSystem> _healthSystem;
    std::vector<engine::Subscription> _subscriptions;  // to each health system it was given
    engine::Ref<Fight> _fight;
    engine::Ref<engine::Transform> _target;
    float _deadTime = 0.0f;
    float _activeTime = 0.0f;
    float _crossFadeTime = 0.0f;
    float _retireTime = 0.0f;  // since the end of the death fade
    bool _retired = false;
    bool _pooled = false;
    // As the template made them, for Revive.
    bool _madeFreezeRotation = true;
    int _madeColliderLayer = 0;
};
