#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Pose sync: transforms moved by code or animation pushed into Bullet before the step (then
// drag and the crowd separation, PhysicsCrowd.cpp), and dynamic bodies' poses written back
// after it.

namespace engine {

using namespace physics_internal;

void PhysicsWorld::Teleport(BodyRecord& r, const Vector3& position, const Quaternion& rotation)
{
    Flush();
    btRigidBody* b = r.body.get();
    const btTransform pose = r.BodyPose(ToBtTransform(position, rotation));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    if (!r.rigidbody->IsKinematic()) b->activate(true);
    if (r.added) _bt->world.updateSingleAabb(b);
    Transform* t = r.rigidbody->GetTransform();
    t->SetPositionAndRotation(position, rotation);
    r.syncedVersion = t->Version();
    PlaceTriggers(r);
}

void PhysicsWorld::PreStep(float dt)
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
    // Each body's drag is applied in the separation's pass over the bodies, before it is read.
    SeparateSoftBodies(dt);
}


void PhysicsWorld::SyncPoses()
{
    for (BodyRecord* r : _bodies) {
        Rigidbody& rb = *r->rigidbody;
        btRigidBody* b = r->body.get();
        Transform* t = r->transform;
        if (t->Version() != r->syncedVersion) {
            // Code or an animation moved the object (or an ancestor): follow it.
            const btTransform pose = r->BodyPose(ToBtTransform(t->GetPosition(), t->GetRotation()));
            if (!SamePose(pose, b->getWorldTransform())) {
                b->setWorldTransform(pose);
                if (!rb.IsKinematic()) {
                    b->setInterpolationWorldTransform(pose);
                    b->activate(true);
                }
            }
            if (!SameScale(t->GetLossyScale(), r->lossyScale)) r->shapeDirty = true;
            r->syncedVersion = t->Version();
        }
        auto checkChild = [&](Collider* c) {
            if (c->GetGameObject() == rb.GetGameObject()) return;
            ColliderRecord& cr = Rec(*c);
            const Transform* ct = c->GetTransform();
            if (ct->Version() == cr.syncedVersion) return;
            // A collider on a direct child still belongs to this body: a body joining on the
            // child itself would have taken it over at the flush. Deeper ones are looked up.
            const bool direct = c->GetGameObject()->Parent() == rb.GetGameObject();
            if (direct && ct->LocalVersion() == cr.syncedLocalVersion) {
                // Not moved itself: it keeps its place on the body (a change of the body's
                // scale rebuilds the body, and its offsets with it).
                cr.syncedVersion = ct->Version();
                return;
            }
            if (!direct && OwnerOf(*c) != r) {
                _regrouped.push_back(c);  // re-parented away from this body
                return;
            }
            const Vector3 oldPos = cr.offsetPosition;
            const Quaternion oldRot = cr.offsetRotation;
            UpdateOffset(*r, *c);
            const bool moved = glm::length(cr.offsetPosition - oldPos) > POSITION_EPSILON ||
                               std::fabs(std::fabs(glm::dot(cr.offsetRotation, oldRot)) - 1.0f) > ROTATION_EPSILON;
            if (moved || !SameScale(glm::abs(ct->GetLossyScale()), cr.shapeScale)) {
                if (c->IsTrigger()) {
                    cr.shapeDirty = true;
                    RebuildStandalone(*c);
                } else {
                    r->shapeDirty = true;
                }
            }
            cr.syncedVersion = ct->Version();
        };
        if (r->childColliders) {
            for (Collider* c : r->solids) checkChild(c);
            for (Collider* c : r->triggers) checkChild(c);
        }
        if (r->shapeDirty) RebuildBody(*r);
        if (r->hasMovePosition || r->hasMoveRotation) {
            btTransform object = r->ObjectPose();
            if (r->hasMovePosition) object.setOrigin(ToBt(r->movePosition));
            if (r->hasMoveRotation) object.setRotation(ToBt(r->moveRotation));
            const btTransform pose = r->BodyPose(object);
            b->setWorldTransform(pose);
            if (!rb.IsKinematic()) {
                b->setInterpolationWorldTransform(pose);
                b->activate(true);
            }
        }
        PlaceTriggers(*r);
    }
    for (std::size_t i = 0; i < _statics.size(); ++i) {
        Collider* c = _statics[i];
        ColliderRecord& cr = Rec(*c);
        const Transform* t = c->GetTransform();
        if (t->Version() == cr.syncedVersion) continue;
        if (OwnerOf(*c) != nullptr) {
            _regrouped.push_back(c);  // re-parented under a body
            continue;
        }
        Vector3 scale;
        const btTransform pose = ShapePose(*c, scale);
        cr.syncedVersion = t->Version();
        if (!SameScale(glm::abs(scale), cr.shapeScale)) {
            if (!cr.kinematic) cr.kinematic = true;
            RebuildStandalone(*c);
            continue;
        }
        if (SamePose(pose, cr.object->getWorldTransform())) continue;
        if (!cr.kinematic) MakeKinematic(*c);
        cr.object->setWorldTransform(pose);
    }
}

void PhysicsWorld::PostStep()
{
    for (BodyRecord* r : _bodies) {
        const Rigidbody& rb = *r->rigidbody;
        btRigidBody* b = r->body.get();
        const bool moved = rb.IsKinematic() ? (r->hasMovePosition || r->hasMoveRotation) : b->isActive();
        r->hasMovePosition = r->hasMoveRotation = false;
        // Bullet puts an island to sleep before integrating it, so a sleeping body did not move.
        if (!moved) continue;
        Transform* t = r->transform;
        const btTransform pose = r->ObjectPose();
        if (!r->childColliders) {
            t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            r->syncedVersion = t->Version();
            PlaceTriggers(*r);
            continue;
        }
        // Colliders on the object or its direct children only change relative to the body
        // through their own setters: keep them in sync across this write.
        std::uint32_t before[8];
        const std::size_t n = std::min<std::size_t>(r->solids.size(), 8);
        for (std::size_t i = 0; i < n; ++i) before[i] = r->solids[i]->GetTransform()->Version();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        r->syncedVersion = t->Version();
        for (std::size_t i = 0; i < n; ++i) {
            Collider* c = r->solids[i];
            const GameObject* g = c->GetGameObject();
            if (g != rb.GetGameObject() && g->Parent() != rb.GetGameObject()) continue;
            ColliderRecord& cr = Rec(*c);
            if (before[i] == cr.syncedVersion) cr.syncedVersion = c->GetTransform()->Version();
        }
        for (Collider* c : r->triggers) {
            const GameObject* g = c->GetGameObject();
            if (g != rb.GetGameObject() && g->Parent() != rb.GetGameObject()) continue;
            Rec(*c).syncedVersion = c->GetTransform()->Version();
        }
        PlaceTriggers(*r);
    }
}

}  // namespace engine
