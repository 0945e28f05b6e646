#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Joints: a CharacterJoint becomes a cone-twist constraint once both its bodies are simulated.

namespace engine {

using namespace physics_internal;

void PhysicsWorld::RequestJoin(CharacterJoint& joint)
{
    PhysicsLink& l = joint.Link();
    if (l.slot >= 0) return;
    JointRecord& r = _jointRecords.Alloc(l);
    r.joint = &joint;
    l.world = this;
    _joints.push_back(&r);
    _jointsPending = true;
}

void PhysicsWorld::Leave(CharacterJoint& joint)
{
    PhysicsLink& l = joint.Link();
    if (l.slot >= 0) {
        JointRecord& r = _jointRecords[l.slot];
        Disconnect(r);
        _joints.erase(std::remove(_joints.begin(), _joints.end(), &r), _joints.end());
        r.joint = nullptr;
        _jointRecords.Free(l.slot);
        l.slot = -1;
        l.record = nullptr;
    }
    l.world = nullptr;
}

void PhysicsWorld::Disconnect(JointRecord& r)
{
    if (!r.constraint) return;
    _bt->world.removeConstraint(r.constraint.get());
    r.constraint.reset();
    _jointsPending = true;
}

void PhysicsWorld::DisconnectJointsOf(const BodyRecord& body)
{
    const btRigidBody* b = body.body.get();
    for (JointRecord* j : _joints) {
        const btConeTwistConstraint* c = j->constraint.get();
        if (c != nullptr && (&c->getRigidBodyA() == b || &c->getRigidBodyB() == b)) Disconnect(*j);
    }
}

void PhysicsWorld::ConnectJoints()
{
    constexpr float JOINT_ERP = 0.8f;
    _jointsPending = false;
    auto ready = [this](const Rigidbody* rb) -> BodyRecord* {
        if (rb == nullptr || rb->Link().world != this) return nullptr;
        BodyRecord* r = RecordOf(*rb);
        if (r == nullptr) return r;
        // A jointed body stays a Bullet body.
        r->pinned = true;
        if (r->fast) EnterBullet(*r);
        return r->added ? r : nullptr;
    };
    for (JointRecord* jr : _joints) {
        if (jr->constraint) continue;
        const CharacterJoint* j = jr->joint;
        Rigidbody* ra = j->GetGameObject()->GetComponent<Rigidbody>();
        Rigidbody* rb = j->connectedBody.Get();
        BodyRecord* a = ready(ra);
        BodyRecord* b = ready(rb);
        if (a == nullptr || b == nullptr || a == b) {
            _jointsPending = true;  // waits for its bodies
            continue;
        }
        // The frame on this body: at the anchor, its x along the twist axis.
        Vector3 twist = glm::length(j->axis) > 1e-6f ? glm::normalize(j->axis) : Vector3(1, 0, 0);
        const float along = twist.x;  // dot with +x
        const Quaternion toAxis = along < -0.9999f ? Quaternion(0, 0, 1, 0)  // half a turn about y
                                                   : glm::normalize(Quaternion(1.0f + along, glm::cross(Vector3(1, 0, 0), twist)));
        const Vector3 offsetA = a->offsetShape ? a->shapeOffset : Vector3(0.0f);
        const Vector3 offsetB = b->offsetShape ? b->shapeOffset : Vector3(0.0f);
        const btTransform frameA = ToBtTransform(j->anchor - offsetA, toAxis);
        // The connected body's frame: the same orientation in the world as frameA now, so the
        // limits are measured from the pose the bodies have as they connect.
        btTransform frameB = b->body->getWorldTransform().inverse() * (a->body->getWorldTransform() * frameA);
        frameB.setOrigin(ToBt(j->connectedAnchor - offsetB));
        auto c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
        const float swing = glm::radians(std::clamp(j->swingLimit, 0.0f, 180.0f));
        c->setLimit(swing, swing, glm::radians(std::clamp(j->twistLimit, 0.0f, 180.0f)));
        // Anchors that drift apart are pulled together within a step or two (Bullet's default
        // closes a fifth a step, too soft for a ragdoll driven by its muscles).
        for (int axis = 0; axis < 3; ++axis) c->setParam(BT_CONSTRAINT_ERP, JOINT_ERP, axis);
        // The joined parts never collide with each other.
        _bt->world.addConstraint(c.get(), true);
        jr->constraint = std::move(c);
    }
}

}  // namespace engine
