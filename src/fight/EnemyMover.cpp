/*
 * Brings a group of enemies to the fight. Start collects the child fighters and sets them loose to
 * follow this object, and the first crowd member in the trigger arms the group. Update then waits
 * for the leader to come near, glides onto the leader's point and hands the surviving fighters to
 * the FightManager. _isMove and isFight keep the arming and the hand-over from happening twice.
 */
#include "fight/EnemyMover.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "fight/Fight.h"
#include "fight/FightManager.h"

namespace {
constexpr float CLOSE_IN_DISTANCE = 3.0f;
constexpr float SNAP_DISTANCE = 1.0f;
constexpr float GLIDE_SMOOTH_TIME = 0.5f;

// A crowd member's collider sits on a child of its body; the body's object carries the tag.
bool IsCrowd(const engine::Collider& other)
{
    if (other.CompareTag("Player")) return true;
    const engine::Rigidbody* body = other.GetAttachedRigidbody();
    return body != nullptr && body->CompareTag("Player");
}
}  // namespace

void EnemyMover::Reflect(engine::FieldList<EnemyMover>& f)
{
    f.Field("type", &EnemyMover::type)
        .Field("_animatorCircle", &EnemyMover::_animatorCircle)
        .Field("_isCustomTimeFight", &EnemyMover::_isCustomTimeFight)
        .Field("_timeEnemyCombat", &EnemyMover::_timeEnemyCombat)
        .Field("_timePLayerCombat", &EnemyMover::_timePLayerCombat)
        .Field("isFight", &EnemyMover::isFight);
}

void EnemyMover::Awake() { _sphereColliderTrigger = GetComponent<engine::SphereCollider>(); }

void EnemyMover::Start()
{
    engine::Transform* t = GetTransform();
    // Only collects here: detaching a child inside this loop would shift the indexes and skip the
    // next one.
    for (int i = 0; i < t->ChildCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->GetGameObject();
        if (!child->ActiveSelf()) continue;
        Fight* fighter = child->GetComponent<Fight>();
        if (fighter == nullptr) continue;
        // The target is this object's own transform, so moving the group in Update draws the
        // fighters along.
        if (IFight* character = fighter->CharacterAnimFight()) character->Target(t);
        _enemyFight.emplace_back(fighter);
    }
    // The characters now move on their own, toward the group's point.
    for (const engine::Ref<Fight>& fighter : _enemyFight) fighter->GetTransform()->SetParent(nullptr, true);
}

void EnemyMover::OnTriggerEnter(engine::Collider& other)
{
    if (_isMove || !IsCrowd(other)) return;
    if (FightManager* manager = FightManager::instance.Get()) {
        manager->CustomTimeFight(_isCustomTimeFight, _timeEnemyCombat, _timePLayerCombat);
    }
    // One entry is enough to arm the group; _isMove turns away any that still arrive.
    if (_sphereColliderTrigger) _sphereColliderTrigger->SetEnabled(false);
    _isMove = true;
}

void EnemyMover::Update()
{
    // The hand-over empties the list, so this check also ends the gliding for good.
    if (_enemyFight.empty() || !_isMove) return;
    FightManager* manager = FightManager::instance.Get();
    engine::Transform* leader = manager ? manager->playerTarget.Get() : nullptr;
    if (leader == nullptr) return;

    engine::Transform* t = GetTransform();
    const glm::vec3 leaderPosition = leader->GetPosition();
    // At 3.5 units the group waits, at 2 it glides, and below 1 it snaps onto the leader, so the
    // hand-over need not wait for the smoothing to creep the last stretch.
    if (glm::distance(leaderPosition, t->GetPosition()) >= CLOSE_IN_DISTANCE) return;
    manager->IsRun(true);
    t->SetPosition(engine::Vector::SmoothDamp(t->GetPosition(), leaderPosition, _vel, GLIDE_SMOOTH_TIME,
                                              std::numeric_limits<float>::infinity(), engine::Time::DeltaTime()));
    if (glm::distance(leaderPosition, t->GetPosition()) >= SNAP_DISTANCE) return;
    t->SetPosition(leaderPosition);

    if (isFight) return;
    isFight = true;
    // Fighters can die or be destroyed on the way here; the manager gets only those still alive.
    std::erase_if(_enemyFight, [](const engine::Ref<Fight>& f) {
        IFight* character = f ? f->CharacterAnimFight() : nullptr;
        return character == nullptr || character->IsDead();
    });
    if (_enemyFight.empty()) return;  // every enemy died before the hand-over: no fight
    for (const engine::Ref<Fight>& f : _enemyFight) manager->enemyFight.push_back(f);
    // Subscribed before Fight() so that the end of the bout is heard even if it came during that
    // call.
    _fightComplete = manager->OnFightComplete.Subscribe(this, &EnemyMover::FightComplete);
    _enemyFight.clear();
    manager->Fight();
    // After Fight() returned: the bout's first step already ran as an ordinary one.
    if (type == enemyType::Final) manager->IsFinalFight(true);
}

// Dropping the subscription makes this a one-time reaction: the end of a later bout, raised by the
// same event, no longer reaches this group.
void EnemyMover::FightComplete()
{
    if (_animatorCircle) _animatorCircle->SetEnabled(true);
    _fightComplete.Reset();
}

void EnemyMover::OnDestroy()
{
    // The event is the manager's and may outlive this object, so the subscription must not stay
    // behind with a pointer to it.
    _fightComplete.Reset();
}

THRONG_REGISTER_COMPONENT(EnemyMover, "EnemyMover")
