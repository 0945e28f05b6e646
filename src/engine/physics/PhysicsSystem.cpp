#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

// The system itself: the Bullet world's set-up, pending joins applied before steps and
// queries, gravity, and the order of one fixed step.

namespace engine {

using namespace physics_internal;

PhysicsSystem::PhysicsSystem() : _bt(std::make_unique<Bullet>())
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

void PhysicsSystem::RefreshSoftMasks()
{
    for (int i = 0; i < 32; ++i) _bt->filter.soft[static_cast<std::size_t>(i)] = PhysicsLayers::Instance().SoftMask(i);
}

PhysicsSystem::~PhysicsSystem()
{
    // Components normally leave before the World drops its systems; unhook any that did not
    // so that their destructors do not reach a dead system.
    while (!_joints.empty()) Leave(*_joints.back());
    while (!_bodies.empty()) Leave(*_bodies.back());
    for (auto& ref : _pendingColliders) {
        if (Collider* c = ref.Get()) c->_pending = false;
    }
    while (!_statics.empty()) Leave(*_statics.back());
    for (auto& ref : _pendingBodies) {
        if (Rigidbody* rb = ref.Get()) rb->_pending = false;
    }
    for (auto& ref : _pendingColliders) {
        if (Collider* c = ref.Get()) c->_pending = false;
    }
}


void PhysicsSystem::Flush()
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
        if (rb == nullptr || !rb->_pending) continue;
        rb->_pending = false;
        if (Live(*rb)) JoinBody(*rb);
    }
    _pendingBodies.clear();
    for (std::size_t i = 0; i < _pendingColliders.size(); ++i) {
        Collider* c = _pendingColliders[i].Get();
        if (c == nullptr || !c->_pending) continue;
        c->_pending = false;
        if (Live(*c)) JoinCollider(*c);
    }
    _pendingColliders.clear();
    for (std::size_t i = 0; i < _dirtyColliders.size(); ++i) {
        Collider* c = _dirtyColliders[i].Get();
        if (c == nullptr || !c->_shapeDirty || c->_slot < 0) continue;
        if (c->_body != nullptr) {
            c->_body->_shapeDirty = true;
            _dirtyBodies.emplace_back(c->_body);
        } else {
            RebuildStandalone(*c);
        }
    }
    _dirtyColliders.clear();
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) {
        Rigidbody* rb = _dirtyBodies[i].Get();
        if (rb != nullptr && rb->_inWorld && rb->_shapeDirty) RebuildBody(*rb);
    }
    _dirtyBodies.clear();
}

void PhysicsSystem::SetGravity(const Vector3& gravity)
{
    _gravity = gravity;
    _bt->world.setGravity(ToBt(gravity));
    for (Rigidbody* rb : _bodies) {
        if (rb->_useGravity && !rb->_isKinematic) {
            rb->_body->setGravity(ToBt(gravity));
            rb->_body->activate();
        }
    }
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsSystem::OnFixedStep(float dt)
{
    Flush();
    if (_jointsPending) ConnectJoints();
    PreStep(dt);
    _bt->world.stepSimulation(dt, 0, dt);
    _aabbsStale = true;
    PostStep();
    CollectPairs();
    DiffPairs();
    Dispatch();
}

}  // namespace engine
