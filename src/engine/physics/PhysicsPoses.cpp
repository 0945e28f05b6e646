#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

// Pose sync: transforms moved by code or animation pushed into Bullet before the step, drag
// and the crowd separation, and dynamic bodies' poses written back after it.

namespace engine {

using namespace physics_internal;

void PhysicsSystem::Teleport(Rigidbody& rb, const Vector3& position, const Quaternion& rotation)
{
    if (!rb._inWorld) return;
    Flush();
    btRigidBody* b = rb._body.get();
    const btTransform pose = rb.BodyPose(ToBtTransform(position, rotation));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    if (!rb._isKinematic) b->activate(true);
    if (rb._added) _bt->world.updateSingleAabb(b);
    Transform* t = rb.GetTransform();
    t->SetPositionAndRotation(position, rotation);
    rb._syncedVersion = t->Version();
    PlaceTriggers(rb);
}


void PhysicsSystem::PreStep(float dt)
{
    SyncPoses();
    if (!_regrouped.empty()) {
        // Colliders that moved to another body (or to none) re-enter the world where they
        // now belong; then the poses are synced again with the new grouping.
        for (Collider* c : _regrouped) {
            Leave(*c);
            RequestJoin(*c);
        }
        _regrouped.clear();
        Flush();
        SyncPoses();
        _regrouped.clear();
    }
    for (Rigidbody* rb : _bodies) {
        btRigidBody* b = rb->_body.get();
        if (!rb->_isKinematic && b->isActive()) {
            if (rb->_drag > 0.0f) b->setLinearVelocity(b->getLinearVelocity() * (1.0f / (1.0f + rb->_drag * dt)));
            if (rb->_angularDrag > 0.0f) {
                b->setAngularVelocity(b->getAngularVelocity() * (1.0f / (1.0f + rb->_angularDrag * dt)));
            }
        }
    }
    SeparateSoftBodies(dt);
    // Contacts report the velocity the bodies met with, before the solver resolved them.
    for (Rigidbody* rb : _bodies) rb->_stepVelocity = FromBt(rb->_body->getLinearVelocity());
}

// Before the step, so that Bullet's contacts with the road, walls and hazards in the same
// step act on what the separation asks for.
void PhysicsSystem::SeparateSoftBodies(float dt)
{
    _soft.Clear();
    _softBodies.clear();
    for (Rigidbody* rb : _bodies) {
        if (rb->_isKinematic || !rb->_added || rb->_solids.empty()) continue;
        btRigidBody* b = rb->_body.get();
        const auto group = static_cast<std::uint32_t>(b->getBroadphaseHandle()->m_collisionFilterGroup);
        const std::uint32_t partners = SoftPartners(_bt->filter.soft, group);
        if (partners == 0) continue;
        btVector3 lo, hi;
        b->getCollisionShape()->getAabb(b->getWorldTransform(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        SoftContactSolver::Body body;
        body.center = FromBt((lo + hi) * 0.5f);
        body.velocity = FromBt(b->getLinearVelocity());
        body.radius = 0.5f * (half.x() + half.z());
        body.halfHeight = half.y();
        body.inverseMass = b->getInvMass();
        body.group = group;
        body.softMask = partners;
        body.laneMin = rb->_laneMin;
        body.laneMax = rb->_laneMax;
        _soft.Add(body);
        _softBodies.push_back({b, body.center});
    }
    if (_softBodies.size() < 2) return;
    _soft.Solve(dt);
    const std::vector<SoftContactSolver::Body>& solved = _soft.Bodies();
    for (std::size_t i = 0; i < solved.size(); ++i) {
        const SoftContactSolver::Body& s = solved[i];
        if (!s.moved && !s.changed) continue;
        btRigidBody* b = _softBodies[i].body;
        if (s.moved) {
            // The solver moved the shape's centre; the body's origin takes the same displacement.
            btTransform pose = b->getWorldTransform();
            pose.setOrigin(pose.getOrigin() + ToBt(s.center - _softBodies[i].start));
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
        }
        if (s.changed) {
            const btVector3 v = b->getLinearVelocity();
            b->setLinearVelocity(btVector3(s.velocity.x, v.y(), s.velocity.z));
        }
        b->activate(true);
    }
}

void PhysicsSystem::SyncPoses()
{
    for (Rigidbody* rb : _bodies) {
        btRigidBody* b = rb->_body.get();
        Transform* t = rb->_transform;
        if (t->Version() != rb->_syncedVersion) {
            // Code or an animation moved the object (or an ancestor): follow it.
            const btTransform pose = rb->BodyPose(ToBtTransform(t->GetPosition(), t->GetRotation()));
            if (!SamePose(pose, b->getWorldTransform())) {
                b->setWorldTransform(pose);
                if (!rb->_isKinematic) {
                    b->setInterpolationWorldTransform(pose);
                    b->activate(true);
                }
            }
            if (!SameScale(t->GetLossyScale(), rb->_lossyScale)) rb->_shapeDirty = true;
            rb->_syncedVersion = t->Version();
        }
        auto checkChild = [&](Collider* c) {
            if (c->GetGameObject() == rb->GetGameObject()) return;
            const Transform* ct = c->GetTransform();
            if (ct->Version() == c->_syncedVersion) return;
            if (OwnerOf(*c) != rb) {
                _regrouped.push_back(c);  // re-parented away from this body
                return;
            }
            const Vector3 oldPos = c->_offsetPosition;
            const Quaternion oldRot = c->_offsetRotation;
            UpdateOffset(*rb, *c);
            const bool moved = glm::length(c->_offsetPosition - oldPos) > POSITION_EPSILON ||
                               std::fabs(std::fabs(glm::dot(c->_offsetRotation, oldRot)) - 1.0f) > ROTATION_EPSILON;
            if (moved || !SameScale(glm::abs(ct->GetLossyScale()), c->_shapeScale)) {
                if (c->_isTrigger) {
                    c->_shapeDirty = true;
                    RebuildStandalone(*c);
                } else {
                    rb->_shapeDirty = true;
                }
            }
            c->_syncedVersion = ct->Version();
        };
        if (rb->_childColliders) {
            for (Collider* c : rb->_solids) checkChild(c);
            for (Collider* c : rb->_triggers) checkChild(c);
        }
        if (rb->_shapeDirty) RebuildBody(*rb);
        if (rb->_hasMovePosition || rb->_hasMoveRotation) {
            btTransform object = rb->ObjectPose();
            if (rb->_hasMovePosition) object.setOrigin(ToBt(rb->_movePosition));
            if (rb->_hasMoveRotation) object.setRotation(ToBt(rb->_moveRotation));
            const btTransform pose = rb->BodyPose(object);
            b->setWorldTransform(pose);
            if (!rb->_isKinematic) {
                b->setInterpolationWorldTransform(pose);
                b->activate(true);
            }
        }
        PlaceTriggers(*rb);
    }
    for (std::size_t i = 0; i < _statics.size(); ++i) {
        Collider* c = _statics[i];
        const Transform* t = c->GetTransform();
        if (t->Version() == c->_syncedVersion) continue;
        if (OwnerOf(*c) != nullptr) {
            _regrouped.push_back(c);  // re-parented under a body
            continue;
        }
        Vector3 scale;
        const btTransform pose = ShapePose(*c, scale);
        c->_syncedVersion = t->Version();
        if (!SameScale(glm::abs(scale), c->_shapeScale)) {
            if (!c->_kinematic) c->_kinematic = true;
            RebuildStandalone(*c);
            continue;
        }
        if (SamePose(pose, c->_object->getWorldTransform())) continue;
        if (!c->_kinematic) MakeKinematic(*c);
        c->_object->setWorldTransform(pose);
    }
}

void PhysicsSystem::PostStep()
{
    for (Rigidbody* rb : _bodies) {
        btRigidBody* b = rb->_body.get();
        const bool moved = rb->_isKinematic ? (rb->_hasMovePosition || rb->_hasMoveRotation) : b->isActive();
        rb->_hasMovePosition = rb->_hasMoveRotation = false;
        // Bullet puts an island to sleep before integrating it, so a sleeping body did not move.
        if (!moved) continue;
        Transform* t = rb->_transform;
        const btTransform pose = rb->ObjectPose();
        if (!rb->_childColliders) {
            t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            rb->_syncedVersion = t->Version();
            PlaceTriggers(*rb);
            continue;
        }
        // Colliders on the object or its direct children only change relative to the body
        // through their own setters: keep them in sync across this write.
        std::uint32_t before[8];
        const std::size_t n = std::min<std::size_t>(rb->_solids.size(), 8);
        for (std::size_t i = 0; i < n; ++i) before[i] = rb->_solids[i]->GetTransform()->Version();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        rb->_syncedVersion = t->Version();
        for (std::size_t i = 0; i < n; ++i) {
            Collider* c = rb->_solids[i];
            const GameObject* g = c->GetGameObject();
            if (g != rb->GetGameObject() && g->Parent() != rb->GetGameObject()) continue;
            if (before[i] == c->_syncedVersion) c->_syncedVersion = c->GetTransform()->Version();
        }
        for (Collider* c : rb->_triggers) {
            const GameObject* g = c->GetGameObject();
            if (g != rb->GetGameObject() && g->Parent() != rb->GetGameObject()) continue;
            c->_syncedVersion = c->GetTransform()->Version();
        }
        PlaceTriggers(*rb);
    }
}

}  // namespace engine
