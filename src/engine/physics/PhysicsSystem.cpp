#include "engine/physics/PhysicsSystem.h"

#include "engine/assets/PhysicsLayers.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// The system itself: its public face, the Bullet world's set-up and teardown, the records
// behind the components, pending joins applied before steps and queries, gravity, and the
// order of one fixed step.

namespace engine {

using namespace physics_internal;

PhysicsSystem::PhysicsSystem() : _world(std::make_unique<PhysicsWorld>()) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::OnFrameStart(float /*deltaTime*/) { _world->Flush(); }

void PhysicsSystem::OnFixedStep(float fixedDeltaTime) { _world->Step(fixedDeltaTime); }

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                            RaycastHit& hit)
{
    return _world->Raycast(origin, direction, maxDistance, layerMask, hit);
}

Vector3 PhysicsSystem::GetGravity() const { return _world->GetGravity(); }

void PhysicsSystem::SetGravity(const Vector3& gravity) { _world->SetGravity(gravity); }

std::size_t PhysicsSystem::BodyCount() const { return _world->BodyCount(); }

std::size_t PhysicsSystem::ColliderCount() const { return _world->ColliderCount(); }

std::size_t PhysicsSystem::TouchingPairCount() const { return _world->TouchingPairCount(); }

void PhysicsSystem::SetCrowdFastPath(bool on) { _world->SetCrowdFastPath(on); }

std::size_t PhysicsSystem::FastBodyCount() const { return _world->FastBodyCount(); }

PhysicsWorld& PhysicsWorld::Of(PhysicsSystem& system) { return *system._world; }

BodyRecord* PhysicsWorld::RecordOf(const Rigidbody& body) { return static_cast<BodyRecord*>(body.Link().record); }

ColliderRecord* PhysicsWorld::RecordOf(const Collider& collider)
{
    return static_cast<ColliderRecord*>(collider.Link().record);
}

JointRecord* PhysicsWorld::RecordOf(const CharacterJoint& joint) { return static_cast<JointRecord*>(joint.Link().record); }

PhysicsWorld::PhysicsWorld() : _bt(std::make_unique<Bullet>())
{
    _bt->world.setGravity(ToBt(_gravity));
    _bt->world.getPairCache()->setOverlapFilterCallback(&_bt->filter);
    // Static objects never move on their own; moved ones become kinematic and active.
    _bt->world.setForceUpdateAllAabbs(false);
    // Pairs of moving proxies are found in one tree-against-tree pass per step instead of
    // one tree query per moved proxy: a crowd moves every member every step.
    _bt->broadphase.m_deferedcollide = true;
    _layersVersion = PhysicsLayers::Instance().Version();
    RefreshSoftMasks();
}

void PhysicsWorld::RefreshSoftMasks()
{
    for (int i = 0; i < 32; ++i) _bt->filter.soft[static_cast<std::size_t>(i)] = PhysicsLayers::Instance().SoftMask(i);
}

PhysicsWorld::~PhysicsWorld()
{
    // Components normally leave before the World drops its systems; unhook any that did not
    // so that their destructors do not reach a dead system.
    while (!_joints.empty()) Leave(*_joints.back()->joint);
    while (!_bodies.empty()) Leave(*_bodies.back()->rigidbody);
    for (auto& ref : _pendingColliders) {
        if (Collider* c = ref.Get()) c->Link().pending = false;
    }
    while (!_statics.empty()) Leave(*_statics.back());
    for (auto& ref : _pendingBodies) {
        if (Rigidbody* rb = ref.Get()) rb->Link().pending = false;
    }
    for (auto& ref : _pendingColliders) {
        if (Collider* c = ref.Get()) c->Link().pending = false;
    }
}

void PhysicsWorld::Flush()
{
    if (PhysicsLayers::Instance().Version() != _layersVersion) {
        _layersVersion = PhysicsLayers::Instance().Version();
        RefreshAllFilters();
    }
    if (!_dirty) return;
    _dirty = false;
    // Bodies first, so that colliders find the body they belong to.
    for (std::size_t i = 0; i < _pendingBodies.size(); ++i) {
        Rigidbody* rb = _pendingBodies[i].Get();
        if (rb == nullptr || !rb->Link().pending) continue;
        rb->Link().pending = false;
        if (Live(*rb)) JoinBody(*rb);
    }
    _pendingBodies.clear();
    for (std::size_t i = 0; i < _pendingColliders.size(); ++i) {
        Collider* c = _pendingColliders[i].Get();
        if (c == nullptr || !c->Link().pending) continue;
        c->Link().pending = false;
        if (Live(*c)) JoinCollider(*c);
    }
    _pendingColliders.clear();
    for (std::size_t i = 0; i < _dirtyColliders.size(); ++i) {
        Collider* c = _dirtyColliders[i].Get();
        ColliderRecord* r = c != nullptr ? RecordOf(*c) : nullptr;
        if (r == nullptr || !r->shapeDirty) continue;
        if (r->body != nullptr) {
            r->body->shapeDirty = true;
            _dirtyBodies.emplace_back(r->body->rigidbody);
        } else {
            RebuildStandalone(*c);
        }
    }
    _dirtyColliders.clear();
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) {
        Rigidbody* rb = _dirtyBodies[i].Get();
        BodyRecord* r = rb != nullptr ? RecordOf(*rb) : nullptr;
        if (r != nullptr && r->shapeDirty) RebuildBody(*r);
    }
    _dirtyBodies.clear();
}

void PhysicsWorld::SetGravity(const Vector3& gravity)
{
    _gravity = gravity;
    _bt->world.setGravity(ToBt(gravity));
    for (BodyRecord* r : _bodies) {
        if (r->rigidbody->UseGravity() && !r->rigidbody->IsKinematic()) {
            r->body->setGravity(ToBt(gravity));
            r->body->activate();
        }
    }
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Step(float dt)
{
    Flush();
    if (_jointsPending) ConnectJoints();
    PreStep(dt);
    ChooseCrowdPaths(dt);
    _bt->world.stepSimulation(dt, 0, dt);
    _aabbsStale = true;
    PostStep();
    CollectPairs();
    DiffPairs();
    Dispatch();
}

}  // namespace engine
