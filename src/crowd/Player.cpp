/*
 * Runs one crowd member from setup to retirement as a set of states advanced on the physics step.
 * Setup binds body, health and leader; FixedUpdate then tests the road, pulls the member after its
 * leader and moves the death fade along. Hits, falls and Dead() pass damage to the health system,
 * whose death event comes back through HealthSystem_OnDead to tell the leader and restart the fade
 * timers. Retire switches the object off, and a reused member needs Revive first, then Setup.
 * Shader values are collected in _props and reach the renderer only through ApplyProps.
 */
#include "crowd/Player.h"

#include <algorithm>
#include <cmath>

#include "crowd/PlayerSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "fight/Fight.h"
#include "fight/KnockOut.h"
#include "crowd/ISubjects.h"
#include "hazards/IObstacle.h"
#include "game/RunObserver.h"
#include "hazards/IVelocityInterface.h"
#include "utils/FunctionTimer.h"

using engine::Mathf;

namespace {
// Growth of characterRadius per second: from 0 it reaches the cap of 0.6 in 0.3 s.
constexpr float GROWTH_RATE = 2.0f;
constexpr float GROWTH_CAP = 0.6f;
constexpr float FADE_LENGTH = 0.3f;
constexpr float CROSS_FADE = 0.25f;
constexpr float PULL_DRAG = 15.0f;
// Seconds the pull goes on after the leader's movement vector was last seen non-zero.
constexpr float PULL_GRACE = 0.1f;
constexpr float PULL_SPEED_CAP = 12.0f;  // units/s along the ground: twice the leader's top speed
constexpr float SPEED_SCALE = 0.5f;
// Pi/180 over ten: an angular rate of 180 per second becomes about 0.314.
constexpr float TURN_SCALE = 0.017453292f / 10.0f;
constexpr float BLEND_RATE = 5.0f;
constexpr float DELAYED_ACTION = 0.5f;
constexpr float IMPACT_BOOST = 2.0f;
// A dead member has no collider, so after its fade it sinks through the road or keeps
// falling below it: this long after the fade it is out of sight and retired (at once when
// nothing of it is shown).
constexpr float RETIRE_AFTER = 1.5f;

// While the console panel is shown, Update and FixedUpdate return at once, so growth, fades and
// the retire countdown hold their values.
bool PanelShown() { return engine::DebugConsole::Instance().IsPanelShown(); }
}  // namespace

void Player::Reflect(engine::FieldList<Player>& f)
{
    f.Field("_rigRoot", &Player::_rigRoot)
        .Field("_anim", &Player::_anim)
        .Field("_playerSettings", &Player::_playerSettings)
        .Field("_roadLayerMask", &Player::_roadLayerMask)
        .Field("_skinnedMeshRenderer", &Player::_skinnedMeshRenderer)
        .Field("_ragdoll", &Player::_ragdoll)
        .Field("_character", &Player::_character)
        .Field("_hitFX", &Player::_hitFX);
}

void Player::Setup(std::shared_ptr<HealthSystem> healthSystem, engine::Transform* followTarget, State state,
                   float crossFade)
{
    engine::Transform* t = GetTransform();
    _healthSystem = std::move(healthSystem);
    _oldPos = t->GetPosition();
    _oldRot = t->GetRotation();
    _crossFadeTime = crossFade;
    _followTarget = followTarget;

    // True only while neither reference is bound. Layer and freeze flag are recorded then, before
    // a death changes them; a later Setup on a reused member keeps those first values for Revive.
    const bool fresh = !_collider && !_rigidbody;
    _collider = GetComponentInChildren<engine::Collider>(true);
    _rigidbody = GetComponent<engine::Rigidbody>();
    _fight = GetComponent<Fight>();
    if (fresh) {
        if (_rigidbody) _madeFreezeRotation = _rigidbody->GetFreezeRotation();
        if (_collider) _madeColliderLayer = _collider->GetGameObject()->GetLayer();
    }
    if (_collider) _collider->SetEnabled(true);

    if (_anim) _anim->CrossFade("Run", CROSS_FADE, -1, _crossFadeTime, 1.0f);

    if (_healthSystem) {
        // Added to the list, not put in place of older entries: only Revive and OnDestroy empty
        // it.
        _subscriptions.push_back(_healthSystem->OnDead.Subscribe(this, &Player::HealthSystem_OnDead));
        _subscriptions.push_back(_healthSystem->OnFullHealth.Subscribe(this, &Player::HealthSystem_OnFullHealth));
    }
    // Null when the follow target carries no PlayerSystem; lane, pull and death report all check
    // for that.
    _playerSystem = followTarget ? followTarget->GetGameObject()->GetComponent<PlayerSystem>() : nullptr;

    if (_ragdoll) _ragdoll->SetActive(false);
    // Hidden at zero scale until FixedUpdate writes the scale from characterRadius.
    if (_rigRoot) _rigRoot->SetLocalScale(glm::vec3(0.0f));
    _props = engine::MaterialPropertyBlock();

    switch (state) {
    case State::Move:
    case State::Spawn:
        // Already past FADE_LENGTH, so HandleMovement skips the fade-in and the member shows at
        // full strength at once.
        _activeTime = 1.0f;
        _props.SetFloat("_Active", 1.0f);
        ApplyProps();
        _state = State::Move;
        if (_fight) _fight->SetTargetFight();
        break;
    case State::Sleep:
        _props.SetFloat("_Active", _activeTime);
        ApplyProps();
        _state = State::Sleep;
        break;
    default:
        break;
    }
}

void Player::ToWakePlayer(engine::Transform* followPoint)
{
    _followTarget = followPoint;
    // Restarts the fade-in: HandleMovement now takes _Active from 0 up over 0.3 s.
    _activeTime = 0.0f;
    _playerSystem = followPoint ? followPoint->GetGameObject()->GetComponent<PlayerSystem>() : nullptr;
    _state = State::Move;
    if (_fight) _fight->SetTargetFight();
}

void Player::DestoyPlayer()
{
    if (_rigRoot) engine::Object::Destroy(_rigRoot->GetGameObject());
}

// Reverses what the death paths change: the freeze flag, the collider's object and layer, the
// visible character and the dead look. Whatever else a death path comes to alter needs its
// reversal here or in Setup, which hides the ragdoll and enables the collider.
void Player::Revive(const glm::vec3& position)
{
    engine::GameObject* root = _rigRoot ? _rigRoot->GetGameObject() : GetGameObject();
    root->GetTransform()->SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
    root->SetActive(true);
    if (_anim) _anim->SetController(_anim->GetController());  // back to its first state and parameters
    if (_rigidbody) {
        _rigidbody->SetFreezeRotation(_madeFreezeRotation);
        _rigidbody->SetVelocity(glm::vec3(0.0f));
        _rigidbody->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (_collider) {
        _collider->GetGameObject()->SetActive(true);
        _collider->GetGameObject()->SetLayer(_madeColliderLayer);
    }
    if (_character) _character->SetActive(true);
    // This resets the material's own value; the one HandleDeath wrote to _props goes when Setup
    // replaces the block.
    if (_skinnedMeshRenderer) _skinnedMeshRenderer->GetMaterial().SetFloat("_Dead", 0.0f);
    if (_hitFX) _hitFX->Clear();
    _subscriptions.clear();  // Setup subscribes to the new health system
    _isFight = false;
    _target = nullptr;
    _state = State::Normal;
    _linearVel = _linearVelSmooth = _angularVel = _angularVelSmooth = 0.0f;
    _deadTime = _activeTime = _timeStop = 0.0f;
    _road = nullptr;
    _roadHalfWidth = 0.0f;
    characterRadius = 0.0f;
    _retired = _pooled = false;
}

glm::vec3 Player::GetPosition() const { return GetTransform()->GetPosition(); }

void Player::OnDestroy() { _subscriptions.clear(); }

void Player::ApplyProps()
{
    if (_skinnedMeshRenderer) _skinnedMeshRenderer->SetPropertyBlock(_props);
}

void Player::Update()
{
    if (PanelShown()) return;
    if (_state == State::Normal || _state == State::Move || _state == State::Jump) HandleMovement();
}

void Player::HandleMovement()
{
    if (_activeTime < FADE_LENGTH) {
        _activeTime += engine::Time::DeltaTime();
        _props.SetFloat("_Active", _activeTime / FADE_LENGTH);
        ApplyProps();
    }
}

void Player::FixedUpdate()
{
    if (PanelShown()) return;
    // Runs in every state, sleeping and dead included. With a step of 0.02 s it adds 0.04, so full
    // size takes 15 steps.
    characterRadius = std::clamp(characterRadius + GROWTH_RATE * engine::Time::FixedDeltaTime(), 0.0f, GROWTH_CAP);
    if (_rigRoot && _playerSettings) _rigRoot->SetLocalScale(characterRadius * _playerSettings->StartScale());

    switch (_state) {
    case State::Move:
        if (IsControllerGrounded()) {
            KeepToLane();
        } else {
            // Fall changes _state, so the HandleMovementFixed call below already takes the falling
            // branch in this same step.
            Fall();
        }
        HandleMovementFixed();
        break;
    case State::Fall:
        HandleMovementFixed();
        break;
    case State::Dead:
        // Retirement comes last because it deactivates the object; HandleRetire also relies on the
        // _deadTime that HandleDeath has just advanced.
        HandleMovementFixed();
        HandleDeath();
        HandleRetire();
        break;
    case State::Win:
        if (_anim && _playerSettings) {
            engine::Transform* at = _anim->GetTransform();
            // Turns the model a fraction of the remaining way toward no rotation: with a rate of 4
            // and a 0.02 s step, 8% per step, so it slows as it gets there.
            at->SetRotation(engine::Quat::Lerp(at->GetRotation(), glm::quat(1, 0, 0, 0),
                                               _playerSettings->FallBreak() * engine::Time::FixedDeltaTime()));
        }
        break;
    default:
        break;
    }
}

// Casts rays down from the middle of each side of the collider's bounds. One hit is enough, so a
// member partly over an edge still stands. Without a collider or settings the answer is false,
// which makes a moving member fall.
bool Player::IsControllerGrounded()
{
    if (!_collider || !_playerSettings) return false;
    const engine::Bounds bounds = _collider->GetBounds();
    const glm::vec3 c = bounds.center;
    const glm::vec3 e = bounds.extents;
    // Measured from the centre of the bounds: a start height of 1 and a ray setting of 1.5 give
    // 2.0.
    const float length = _playerSettings->StartScale().y * 0.5f + _playerSettings->RaycastLenght();
    const glm::vec3 origins[4] = {
        {c.x, c.y, c.z - e.z},
        {c.x, c.y, c.z + e.z},
        {c.x - e.x, c.y, c.z},
        {c.x + e.x, c.y, c.z},
    };
    engine::RaycastHit hit;
    for (const glm::vec3& origin : origins) {
        if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), length, _roadLayerMask.value, hit)) {
            // The width is read only when the road collider changes, and stays in _roadHalfWidth
            // for KeepToLane and the pull-back.
            if (_road.Get() != hit.collider) {
                _road = hit.collider;
                _roadHalfWidth = hit.collider->GetBounds().extents.x;
            }
            return true;
        }
    }
    return false;
}

void Player::KeepToLane()
{
    // The crowd is as wide as the road under it, centred on the leader: packed in the middle
    // it overflows along the road, steered to a side it spills over that edge.
    const PlayerSystem* leader = _playerSystem.Get();
    if (!_rigidbody) return;
    // A lane set earlier stays on the body until cleared, so it must be dropped when there is no
    // leader, the leader is on a Bezier path or no road width is known.
    if (leader == nullptr || leader->GetState() == State::Bezier || _roadHalfWidth <= 0.0f) {
        _rigidbody->ClearSeparationLane();
        return;
    }
    // With the leader at x = 1 and a half width of 3, the lane runs from -2 to 4.
    const float x = leader->GetTransform()->GetPosition().x;
    _rigidbody->SetSeparationLane(x - _roadHalfWidth, x + _roadHalfWidth);
}

void Player::HandleChekedGround()
{
    if (!IsControllerGrounded()) Fall();
}

// First measures movement and turning since the previous step for the animation blends, then pulls
// the member toward the leader. _oldPos and _oldRot must be updated on each call, or the next
// speed would cover more than one step.
void Player::HandleMovementFixed()
{
    engine::Transform* t = GetTransform();
    const float dt = engine::Time::FixedDeltaTime();
    const float frame = engine::Time::DeltaTime();
    const glm::vec3 position = t->GetPosition();
    const float d = glm::distance(_oldPos, position);
    // Moving 0.12 in a 0.02 s step is 6 units/s, stored as 3.0. Only the smoothed value is clamped
    // to 1; BlendRun gets this one unclamped.
    _linearVel = d / dt * SPEED_SCALE;
    _linearVelSmooth = Mathf::Lerp(_linearVelSmooth, std::clamp(_linearVel, 0.0f, 1.0f), BLEND_RATE * frame);
    _oldPos = position;

    const glm::quat rotation = t->GetRotation();
    const float a = engine::Quat::Angle(rotation, _oldRot);
    _angularVel = std::fabs(a) / dt * TURN_SCALE;
    _angularVelSmooth = Mathf::Lerp(_angularVelSmooth, _angularVel, BLEND_RATE * frame);
    _oldRot = rotation;

    if (_state == State::Fall || _state == State::Dead) {
        // Removes the drag of the pull, which would otherwise slow the fall.
        if (_rigidbody) _rigidbody->SetDrag(0.0f);
        static const engine::AnimatorParameterKey BLEND_DEAD("BlendDead");
        if (_anim) _anim->SetFloat(BLEND_DEAD, std::max(_linearVelSmooth, _angularVelSmooth));
        return;
    }
    if (!_followTarget || !_playerSettings) return;
    const float s = _playerSettings->SpeedForward();
    PlayerSystem* leader = _playerSystem.Get();
    glm::vec3 target = _followTarget->GetPosition();
    if (leader != nullptr) target.z -= leader->PullBack(2.0f * _roadHalfWidth);
    // Takes the member's own height, so the pull is purely horizontal and leaves rising and
    // falling to physics.
    const glm::vec3 p = glm::vec3(target.x, position.y, target.z) - position;

    const float now = static_cast<float>(engine::Time::GetTime());
    const bool steering = leader != nullptr && leader->_movementVector() != glm::vec3(0.0f);
    if (steering || now - _timeStop <= PULL_GRACE) {
        // Renewed only while the leader steers, so the grace period cannot prolong itself. If
        // steering ends at 10.0 s, the pull stops after 10.1 s; PULL_DRAG stays on the body and
        // brakes it.
        if (leader != nullptr && leader->_movementVector() != glm::vec3(0.0f)) _timeStop = now;
        if (_rigidbody) {
            _rigidbody->SetDrag(PULL_DRAG);
            _rigidbody->AddForce(p, engine::ForceMode::Force);
            // The distance is a gain, not a direction: 2 units behind at SpeedForward 5 adds 10
            // units/s in a single step.
            glm::vec3 v = _rigidbody->GetVelocity() + p * s;
            // The pull grows with the distance; left alone it throws a member far behind at
            // hundreds of units a second, through the crowd and over the edges.
            const float run = std::sqrt(v.x * v.x + v.z * v.z);
            // Both axes shrink by one factor, which keeps the heading: x 9 and z 12 make 15, the
            // factor is 0.8, and 7.2 and 9.6 remain. The vertical speed is untouched.
            if (run > PULL_SPEED_CAP) {
                v.x *= PULL_SPEED_CAP / run;
                v.z *= PULL_SPEED_CAP / run;
            }
            _rigidbody->SetVelocity(v);
            _rigidbody->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
    static const engine::AnimatorParameterKey BLEND_RUN("BlendRun");
    if (_anim) _anim->SetFloat(BLEND_RUN, _linearVel);
}

void Player::HandleDeath()
{
    if (_deadTime < FADE_LENGTH) {
        _deadTime += engine::Time::DeltaTime();
        _props.SetFloat("_Dead", _deadTime / FADE_LENGTH);
        ApplyProps();
    }
}

void Player::HandleRetire()
{
    // The countdown starts once the fade is over, so a body still shown retires about 1.8 s after
    // death: 0.3 s of fade plus 1.5 s.
    if (_retired || _deadTime < FADE_LENGTH) return;
    _retireTime += engine::Time::DeltaTime();
    const bool shown = (_character && _character->ActiveSelf()) || (_ragdoll && _ragdoll->ActiveSelf());
    if (!shown || _retireTime >= RETIRE_AFTER) Retire();
}

void Player::Retire()
{
    // Inactive, the member leaves the physics world and the animators and gets no hooks.
    _retired = true;
    engine::GameObject* root = _rigRoot ? _rigRoot->GetGameObject() : GetGameObject();
    root->SetActive(false);
    PlayerSystem* leader = _playerSystem.Get();
    // Handed over only if the leader sits on the object this member follows; otherwise it is
    // retired but not pooled. _pooled is set before the call, so the leader already sees it there.
    if (leader != nullptr && leader->GetGameObject() == (_followTarget ? _followTarget->GetGameObject() : nullptr)) {
        _pooled = true;
        leader->Retired(this);
    }
}

void Player::Fall()
{
    if (_rigidbody) _rigidbody->SetFreezeRotation(false);
    if (_ragdoll) _ragdoll->SetActive(true);
    if (_collider) _collider->GetGameObject()->SetActive(false);
    KnockOut::CrossFadeDead(_anim.Get());
    _state = State::Fall;
    // The timer can outlive the member, hence the Ref instead of a bare pointer. The state check
    // drops the damage if something else, such as a hit, ended the fall within the 0.5 s.
    engine::Ref<Player> self(this);
    Brisklane::FunctionTimer::Create(
        [self] {
            if (self && self->_state == State::Fall && self->_healthSystem) self->_healthSystem->Damage(1);
        },
        DELAYED_ACTION);
    KnockOut::RandomTorque(_rigidbody.Get());
}

void Player::OnCollisionEnter(const engine::Collision& collision)
{
    if (_state == State::Dead || _state == State::Sleep) return;
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    if (IObstacle* obstacle = other->GetComponent<IObstacle>()) {
        // Raised before the state changes, so listeners still read the state the member was hit
        // in.
        RunObserver::OnMemberHit.Invoke(this, other);
        // Set before the damage, so further contacts of the same crash stop at the check above.
        _state = State::Dead;
        HealthDown(collision, obstacle->Damage());
    }
}

void Player::OnTriggerEnter(engine::Collider& other)
{
    if (_state == State::Dead || _state == State::Sleep) return;
    engine::GameObject* g = other.GetGameObject();
    if (IObstacle* obstacle = g->GetComponent<IObstacle>()) {
        RunObserver::OnMemberHit.Invoke(this, g);
        _state = State::Dead;
        HealthDown(obstacle->Damage());
    }
    // Also reached after an obstacle hit above, so an object that is both still gets taken. The
    // follow target tells the subject which leader the member belongs to.
    if (ISubjects* subject = g->GetComponent<ISubjects>()) subject->TakeSubject(GetTransform(), _followTarget.Get());
}

void Player::HealthDown(const engine::Collision& collision, int hitDamage)
{
    if (_hitFX) {
        _hitFX->Clear();
        _hitFX->Play();
    }
    if (_rigidbody) _rigidbody->SetFreezeRotation(false);
    KnockOut::CrossFadeDead(_anim.Get());
    engine::GameObject* hitObject = nullptr;
    // The mover is looked up on the collider actually touched, which may belong to another object
    // than collision.gameObject. With no contacts or no mover, the ragdoll and the push are
    // skipped and only effect, animation and damage remain.
    if (!collision.contacts.empty() && collision.contacts[0].otherCollider) {
        hitObject = collision.contacts[0].otherCollider->GetGameObject();
    }
    if (IVelocityInterface* mover = hitObject ? hitObject->GetComponent<IVelocityInterface>() : nullptr) {
        if (_ragdoll) _ragdoll->SetActive(true);
        if (_collider) _collider->GetGameObject()->SetActive(false);
        if (_rigidbody) {
            // Doubles the member's own speed before the mover's is added as an impulse; the other
            // order would double the push as well.
            _rigidbody->SetVelocity(_rigidbody->GetVelocity() * IMPACT_BOOST);
            _rigidbody->AddForce(mover->velocity(), engine::ForceMode::Impulse);
        }
        KnockOut::RandomTorque(_rigidbody.Get());
    }
    // Comes last, so ragdoll and velocity are in place before this damage can bring on the death
    // event.
    if (_healthSystem) _healthSystem->Damage(hitDamage);
}

void Player::HealthDown(int hitDamage)
{
    if (_hitFX) {
        _hitFX->Clear();
        _hitFX->Play();
    }
    KnockOut::CrossFadeDead(_anim.Get());
    if (_healthSystem) _healthSystem->Damage(hitDamage);
    // A trigger gives no contact or push, so the collider's object stays active and only changes
    // layer; Revive puts the recorded layer back.
    if (_collider) _collider->GetGameObject()->SetLayer(engine::LayerMask::NameToLayer("Dead"));
}

void Player::HealthSystem_OnDead(void*, const EventArgs&)
{
    // The leader hears first, while _state and the timers are still as the death path left them;
    // OnDead listeners come last and see a finished dead state.
    if (_playerSystem) _playerSystem->OnDead.Invoke(this);
    _deadTime = 0.0f;
    _retireTime = 0.0f;
    _state = State::Dead;
    if (_collider) _collider->SetEnabled(false);
    OnDead.Invoke(this, EventArgs::Empty);
}

void Player::HealthSystem_OnFullHealth(void*, const EventArgs&) {}

// The death used through IFight. A repeated call skips the knock-out and the damage and only asks
// again for the ragdoll to be hidden.
void Player::Dead()
{
    if (_state != State::Dead) {
        // Read before the knock-out, whose callback clears _isFight.
        const bool wasFighting = _isFight;
        _state = State::Dead;
        const KnockOut::Parts parts{_rigidbody.Get(),  _anim.Get(), _character.Get(), _ragdoll.Get(),
                                    _skinnedMeshRenderer.Get(), _hitFX.Get()};
        KnockOut::Down(parts, wasFighting, [this] {
            if (_healthSystem) _healthSystem->Damage(1);
            _isFight = false;
        });
    }
    KnockOut::HideRagdollLater(_ragdoll.Get());
}

THRONG_REGISTER_COMPONENT(Player, "Player")
