/*
 * Drives the crowd's leader from pointer input, one physics step at a time, and keeps the books on
 * the members behind it. FixedUpdate picks the steering from _state: straight road, road turn, or
 * none in the other states. Both steerings take their forward step from _movementVector, which
 * also changes the speed, so each calls it at most once per step. A trigger contact moves the
 * state on to a turn or to the win. Deaths shift members from GameManager::PlayersGame to
 * _deathplayerList, retired members wait in _pool, and CreatePlayer draws on that pool before it
 * makes a new one.
 */
#include "crowd/PlayerSystem.h"

#include <algorithm>

#include "crowd/BezierMoveTurn.h"
#include "crowd/HealthSystem.h"
#include "crowd/Player.h"
#include "crowd/RoadTurn.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "fight/Fight.h"
#include "fight/FightManager.h"
#include "game/GameAssets.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "game/IFinish.h"
#include "utils/FunctionTimer.h"

using engine::Input;
using engine::Mathf;

namespace {
// Road area one running member takes in a packed crowd (measured: 1,000 members fill 27 units
// of the 5-unit road).
constexpr float MEMBER_AREA = 0.135f;
// A crowd up to this much longer than its road is wide still gathers around the leader, as
// the authored levels' crowds (tens of members) always have.
constexpr float PULL_BACK_SLACK = 3.0f;
// Road area per second by which the crowd's pulled-back shape follows its size: a gate that
// doubles a big crowd must not move its pull point tens of units back at once.
constexpr float PULL_AREA_RATE = 15.0f;
}  // namespace

// Static, so whoever raises them needs no leader at hand; they outlive each leader that
// subscribes.
engine::Event<> PlayerSystem::OnFight;
engine::Event<> PlayerSystem::OnMove;

// 85 is the base of the sideways drag limit: Start sets the limit to it, and a held drag raises
// the limit towards twice that, 170.
PlayerSystem::PlayerSystem() : _speedDefaultX(85.0f) {}

void PlayerSystem::Reflect(engine::FieldList<PlayerSystem>& f)
{
    f.Field("_playerSettings", &PlayerSystem::_playerSettings).Field("_blickPlayerFX", &PlayerSystem::_blickPlayerFX)
        .Field("_bezierMoveTurn", &PlayerSystem::_bezierMoveTurn);
}

void PlayerSystem::Start()
{
    _subscriptions.push_back(OnDead.Subscribe(this, &PlayerSystem::OnPlayerDead));
    // The handles go into _subscriptions so that the handlers last as long as the leader. OnMove
    // gets two: one sets the state, the other resets speed and target x.
    _subscriptions.push_back(OnFight.Subscribe(this, &PlayerSystem::SetStateFight));
    _subscriptions.push_back(OnMove.Subscribe(this, &PlayerSystem::SetStateMove));
    _subscriptions.push_back(OnMove.Subscribe(this, &PlayerSystem::Move));
    _deathplayerList.clear();
    if (_playerSettings) _playerSettings->SpeedRight(_speedDefaultX);
}

void PlayerSystem::OnDestroy()
{
    // Dropping the handles ends the subscriptions; the static events would otherwise still reach a
    // destroyed leader.
    _subscriptions.clear();
}

glm::vec3 PlayerSystem::_movementVector()
{
    const float speedPoint = _playerSettings ? _playerSettings->SpeedPoint() : 0.0f;
    if (Input::GetMouseButtonDown(0)) {
        _speed = speedPoint;
    } else if (Input::GetMouseButton(0)) {
        // Each call closes 5% of the gap to three times the base speed. With a base of 10 the
        // speed goes 10, 11, 11.95 and on towards 30. The ramp counts calls, not time, so an extra
        // call speeds the leader up.
        _speed = Mathf::Lerp(_speed, 3.0f * speedPoint, 0.05f);
        _desiredMovementPosition = glm::vec3(0, 0, 1) * _speed * engine::Time::DeltaTime();
        OnStateChanged.Invoke(this, State::Move);
    } else {
        _speed = speedPoint;
        // Without a finger down the step is zero, so the leader stands still, in a bend as well.
        _desiredMovementPosition = glm::vec3(0.0f);
        OnStateChanged.Invoke(this, State::Normal);
    }
    return _desiredMovementPosition;
}

void PlayerSystem::FixedUpdate()
{
    const float area = static_cast<float>(GameManager::PlayersGame.size()) * MEMBER_AREA;
    // Runs in every state, so the area keeps following the crowd during fights and turns too. 200
    // members take 200 x 0.135 = 27 units of area, which a crowd growing from nothing reaches
    // after 27 / 15 = 1.8 seconds.
    _pullArea = Mathf::MoveTowards(_pullArea, area, PULL_AREA_RATE * engine::Time::FixedDeltaTime());
    if (_state == State::Move) {
        Steering();
    } else if (_state == State::Bezier) {
        BezierSteering();
    }
}

void PlayerSystem::BezierSteering()
{
    if (!_bezierMoveTurn || !_downBezier || !_topBezier || !_playerSettings) {
        EndTurn();  // the turn went away under the leader: carry on straight
        return;
    }
    const float width = static_cast<float>(Input::ScreenWidth());
    if (Input::GetMouseButtonDown(0)) {
        // A new press starts from where the handles are now, so the curve doesn't jump to an old
        // target.
        _mousePos = Input::MousePosition();
        _x = _xOld = _mousePos.x / width;
        _txBezierDown = _downBezier->GetLocalPosition().x;
        _txBezierTop = _topBezier->GetLocalPosition().z;
    } else if (Input::GetMouseButton(0)) {
        _mousePos = Input::MousePosition();
        const float x = _mousePos.x / width;
        _dx = x - _xOld;
        _x = _xOld = x;
        // The two handles take the same drag with opposite signs. With a side speed of 10, a drag
        // over a tenth of the screen moves one target by +1 and the other by -1.
        _txBezierDown += _dx * _playerSettings->SideSpeed();
        _txBezierTop -= _dx * _playerSettings->SideSpeed();
    }
    // The clamp keeps a long step from overshooting the target: 0.02 s gives 0.4, and from 0.05 s
    // on the handle lands on it.
    const float fraction = std::clamp(20.0f * engine::Time::DeltaTime(), 0.0f, 1.0f);
    _topBezier->SetLocalPosition(
        engine::Vector::Lerp(_topBezier->GetLocalPosition(), glm::vec3(0, 0, _txBezierTop), fraction));
    _downBezier->SetLocalPosition(
        engine::Vector::Lerp(_downBezier->GetLocalPosition(), glm::vec3(_txBezierDown, 0, 0), fraction));
    // Along the bend at the running speed: on the straight the leader covers the fraction
    // 5 x dt of the finger's forward step each physics step, so the bend takes the same.
    const float runFraction = std::clamp(5.0f * engine::Time::DeltaTime(), 0.0f, 1.0f);
    // Only the length of the step counts here, as the curve gives the direction.
    const bool done = _bezierMoveTurn->Advance(glm::length(_movementVector()) * runFraction);
    _bezierMoveTurn->UpdateMove();
    // Comes after UpdateMove, because EndTurn reads the leader's position and resets its rotation.
    if (done) EndTurn();
}

void PlayerSystem::StartTurn(RoadTurn& turn)
{
    // Uses the stored mover, then one on the same object, and adds one only when both are missing.
    if (!_bezierMoveTurn) _bezierMoveTurn = GetGameObject()->GetComponent<BezierMoveTurn>();
    if (!_bezierMoveTurn) _bezierMoveTurn = GetGameObject()->AddComponent<BezierMoveTurn>();
    if (turn.DownParentBezier() == nullptr || turn.TopParentBezier() == nullptr) return;
    // A turn refused here or above leaves state and handles untouched, so straight steering
    // carries on.
    if (!_bezierMoveTurn->Follow(turn)) return;
    _downBezier = turn.DownParentBezier();
    _topBezier = turn.TopParentBezier();
    _txBezierDown = _downBezier->GetLocalPosition().x;
    _txBezierTop = _topBezier->GetLocalPosition().z;
    // In the bend the pointer is read as a fraction of the screen width.
    _x = _xOld = Input::MousePosition().x / static_cast<float>(Input::ScreenWidth());
    // The target x reads as where the crowd comes back onto the straight.
    _tx = turn.BezierPoint().back()->GetPosition().x;
    SetStateBezier();
}

void PlayerSystem::EndTurn()
{
    engine::Transform* t = GetTransform();
    // The quaternion takes w first, so this is no rotation: the leader faces straight ahead again.
    t->SetRotation(glm::quat(1, 0, 0, 0));
    // Aims at the x the leader really has, so that leaving the bend causes no sideways pull.
    _tx = t->GetPosition().x;
    // Straight steering measures the drag in pixels again.
    _x = _xOld = Input::MousePosition().x;
    SetStateMove();
}

void PlayerSystem::Steering()
{
    if (!_playerSettings) return;
    engine::Transform* t = GetTransform();
    const glm::vec3 position = t->GetPosition();
    // With two or more fingers the leader halts: returning here skips _movementVector, so there is
    // no step, no ramp and no state event.
    if (Input::TouchCount() >= 2) {
        _tx = position.x;
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        _mousePos = Input::MousePosition();
        // Old and new x start equal, so the distance between two touches never counts as drag.
        _x = _xOld = _mousePos.x;
        _tx = position.x;
    } else if (Input::GetMouseButton(0)) {
        _mousePos = Input::MousePosition();
        _x = _mousePos.x;
        const float clamp = _playerSettings->SpeedRight();
        // Limits how many pixels of drag one step accepts. The limit grows afterwards by 10% of
        // its gap to 170, so from 25 it goes to 39.5 for the next step.
        _dx = std::clamp(_x - _xOld, -clamp, clamp);
        _playerSettings->SpeedRight(Mathf::Lerp(_playerSettings->SpeedRight(), 2.0f * _speedDefaultX, 0.1f));
        _xOld = _x;
        const float width = static_cast<float>(Input::ScreenWidth());
        // Dividing by the screen width makes the drag independent of resolution: 50 pixels on a
        // 1000-pixel screen at side speed 10 move the target by 0.5. The bounds are symmetric, so
        // x = 0 is the middle of the track.
        _tx = std::clamp(_tx + _dx * _playerSettings->SideSpeed() / width, -_playerSettings->ClampX(),
                         _playerSettings->ClampX());
    } else {
        _xOld = _x;
        _tx = position.x;
        // Back to a tight limit, so the next drag starts gently.
        _playerSettings->SpeedRight(25.0f);
    }
    const glm::vec3 target(_tx, position.y, position.z + _movementVector().z);
    // Covers only part of the way to the target, about a tenth at a step of 0.02 s, so the leader
    // glides sideways and advances by that share of the forward step.
    t->SetPosition(engine::Vector::Slerp(position, target, 5.0f * engine::Time::DeltaTime()));
}

float PlayerSystem::PullBack(float roadWidth) const
{
    // The width test also protects the division below.
    if (_state != State::Move || roadWidth <= 0.0f) return 0.0f;
    const float length = _pullArea / roadWidth;
    // 1,000 members cover 135 units of area. On a road 5 wide that is a length of 27, and 0.5 x
    // (27 - 5) - 3 = 8 units back. Up to a length of 11, about 407 members, the result is 0.
    return std::max(0.0f, 0.5f * (length - roadWidth) - PULL_BACK_SLACK);
}

void PlayerSystem::Move()
{
    // The run resumes at base speed and at the current x, with nothing left of the ramp or drag
    // from before the stop.
    _speed = _playerSettings ? _playerSettings->SpeedPoint() : 0.0f;
    _tx = GetTransform()->GetPosition().x;
}

void PlayerSystem::OnTriggerEnter(engine::Collider& other)
{
    // After a win further contacts are ignored, so the finish fires once.
    if (_state == State::Win) return;
    if (_state == State::Move) {
        // Turns count only on the straight; a leader already in a bend isn't handed to another
        // one.
        if (RoadTurn* turn = other.GetGameObject()->GetComponent<RoadTurn>()) {
            StartTurn(*turn);
            return;
        }
    }
    IFinish* finish = other.GetGameObject()->GetComponent<IFinish>();
    if (finish == nullptr) return;
    finish->OnFinishGame();
    // Win has no steering in FixedUpdate, so the leader stops here.
    _state = State::Win;
    GameEvents::OnStopGame.Invoke();
    for (const auto& ref : GameManager::PlayersGame) {
        Player* player = ref.Get();
        if (player == nullptr) continue;
        if (engine::Animator* anim = player->GetAnimator()) {
            anim->SetTrigger("Dance");
            anim->SetBool("isRun", false);
        }
        if (engine::Rigidbody* body = player->GetRigidbody()) body->SetKinematic(true);
    }
    Brisklane::FunctionTimer::Create([] { GameEvents::OnGameWin.Invoke(); }, 3.0f);
}

void PlayerSystem::OnPlayerDead(Player* player)
{
    // Normal means not started or already lost, so these deaths aren't collected.
    if (_state == State::Normal) return;
    _deathplayerList.emplace_back(player);
    auto& live = GameManager::PlayersGame;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (it->Get() == player) {
            live.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            break;
        }
    }
    if (!live.empty()) return;
    // Ends the steering and, through the test at the top, keeps later deaths from starting a
    // second lose timer.
    _state = State::Normal;
    // The leader may be gone when the timer fires; the lose event is raised regardless.
    engine::Ref<PlayerSystem> self(this);
    Brisklane::FunctionTimer::Create(
        [self] {
            GameEvents::OnGameLose.Invoke();
            if (self) self->LoseGame();
        },
        3.0f);
}

void PlayerSystem::LoseGame()
{
    _state = State::Normal;
    engine::Ref<PlayerSystem> self(this);
    // The dead stay for one more second, four in all after the last death.
    Brisklane::FunctionTimer::Create(
        [self] {
            if (!self) return;
            for (const auto& ref : self->_deathplayerList) {
                if (Player* p = ref.Get()) p->DestoyPlayer();
            }
        },
        1.0f, "DeathPlayer");
}

void PlayerSystem::Retired(Player* member)
{
    _pool.emplace_back(member);
    _poolListed = true;
}

Player* PlayerSystem::TakeRetired()
{
    if (_pool.empty()) return nullptr;
    if (_poolListed) {
        // One pass for all that retired since the last reuse: a revived member must not
        // stay listed as dead, nor be listed twice as a fighter.
        std::erase_if(_deathplayerList, [](const engine::Ref<Player>& p) { return p && p->IsPooled(); });
        if (FightManager* fights = FightManager::instance.Get()) {
            // Drops only fighters that are pooled crowd members; others fail the cast and stay. It
            // must run before a member is revived, since IsPooled is what finds the stale entries.
            std::erase_if(fights->playerFight, [](const engine::Ref<Fight>& f) {
                const auto* p = f ? dynamic_cast<const Player*>(f->CharacterAnimFight()) : nullptr;
                return p != nullptr && p->IsPooled();
            });
        }
        _poolListed = false;
    }
    // Last retired, first reused. Entries that were destroyed or are no longer pooled are dropped
    // on the way.
    while (!_pool.empty()) {
        Player* p = _pool.back().Get();
        _pool.pop_back();
        if (p != nullptr && p->IsPooled()) return p;
    }
    return nullptr;
}

Player* PlayerSystem::CreatePlayer(int maxHealth, engine::Transform* followTarget, const glm::vec3& positionSpawn,
                                   float crossFadeTime, State state)
{
    // The pool belongs to a leader, so without a follow target that has one a new member is made.
    PlayerSystem* leader = followTarget ? followTarget->GetGameObject()->GetComponent<PlayerSystem>() : nullptr;
    Player* player = leader ? leader->TakeRetired() : nullptr;
    if (player != nullptr) {
        player->Revive(positionSpawn);
    } else {
        GameAssets* assets = GameAssets::Instance();
        if (assets == nullptr || !assets->PfPlayerTransform) return nullptr;
        engine::GameObject* instance =
            engine::Instantiate(*assets->PfPlayerTransform, positionSpawn, glm::quat(1, 0, 0, 0));
        if (instance == nullptr) return nullptr;
        player = instance->GetComponentInChildren<Player>(true);
        if (player == nullptr) return nullptr;
    }
    // Both paths end here, so a revived member gets a new HealthSystem just like a new one.
    player->Setup(std::make_shared<HealthSystem>(maxHealth), followTarget, state, crossFadeTime);
    return player;
}

void PlayerSystem::CreateBlinkFX()
{
    if (!_blickPlayerFX) return;
    // Parented to the leader, so the effect travels with it.
    engine::Instantiate(*_blickPlayerFX, GetTransform()->GetPosition(), glm::quat(1, 0, 0, 0), GetTransform());
}

THRONG_REGISTER_COMPONENT(PlayerSystem, "PlayerSystem")
