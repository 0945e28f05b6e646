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

// Joints: a CharacterJoint becomes a cone-twist constraint once both its bodies are simulated.

namespace engine {

using namespace physics_internal;

void PhysicsSystem::RequestJoin(CharacterJoint& joint)
{
    if (joint._listed) return;
    joint._listed = true;
    joint._system = this;
    _joints.push_back(&joint);
    _jointsPending = true;
}

void PhysicsSystem::Leave(CharacterJoint& joint)
{
    Disconnect(joint);
    if (joint._listed) {
        _joints.erase(std::remove(_joints.begin(), _joints.end(), &joint), _joints.end());
        joint._listed = false;
    }
    joint._system = nullptr;
}

void PhysicsSystem::Disconnect(CharacterJoint& joint)
{
    if (!joint._constraint) return;
    _bt->world.removeConstraint(joint._constraint.get());
    joint._constraint.reset();
    _jointsPending = true;
}

void PhysicsSystem::DisconnectJointsOf(const Rigidbody& rb)
{
    const btRigidBody* b = rb._body.get();
    for (CharacterJoint* j : _joints) {
        const btConeTwistConstraint* c = j->_constraint.get();
        if (c != nullptr && (&c->getRigidBodyA() == b || &c->getRigidBodyB() == b)) Disconnect(*j);
    }
}

void PhysicsSystem::ConnectJoints()
{
    constexpr float JOINT_ERP = 0.8f;
    _jointsPending = false;
    auto ready = [this](const Rigidbody* rb) { return rb != nullptr && rb->_system == this && rb->_inWorld && rb->_added; };
    for (CharacterJoint* j : _joints) {
        if (j->_constraint) continue;
        Rigidbody* a = j->GetGameObject()->GetComponent<Rigidbody>();
        Rigidbody* b = j->connectedBody.Get();
        if (!ready(a) || !ready(b) || a == b) {
            _jointsPending = true;  // waits for its bodies
            continue;
        }
        // The frame on this body: at the anchor, its x along the twist axis.
        Vector3 twist = glm::length(j->axis) > 1e-6f ? glm::normalize(j->axis) : Vector3(1, 0, 0);
        const float along = twist.x;  // dot with +x
        const Quaternion toAxis = along < -0.9999f ? Quaternion(0, 0, 1, 0)  // half a turn about y
                                                   : glm::normalize(Quaternion(1.0f + along, glm::cross(Vector3(1, 0, 0), twist)));
        const Vector3 offsetA = a->_offsetShape ? a->_shapeOffset : Vector3(0.0f);
        const Vector3 offsetB = b->_offsetShape ? b->_shapeOffset : Vector3(0.0f);
        const btTransform frameA = ToBtTransform(j->anchor - offsetA, toAxis);
        // The connected body's frame: the same orientation in the world as frameA now, so the
        // limits are measured from the pose the bodies have as they connect.
        btTransform frameB = b->_body->getWorldTransform().inverse() * (a->_body->getWorldTransform() * frameA);
        frameB.setOrigin(ToBt(j->connectedAnchor - offsetB));
        auto c = std::make_unique<btConeTwistConstraint>(*a->_body, *b->_body, frameA, frameB);
        const float swing = glm::radians(std::clamp(j->swingLimit, 0.0f, 180.0f));
        c->setLimit(swing, swing, glm::radians(std::clamp(j->twistLimit, 0.0f, 180.0f)));
        // Anchors that drift apart are pulled together within a step or two (Bullet's default
        // closes a fifth a step, too soft for a ragdoll driven by its muscles).
        for (int axis = 0; axis < 3; ++axis) c->setParam(BT_CONSTRAINT_ERP, JOINT_ERP, axis);
        // The joined parts never collide with each other.
        _bt->world.addConstraint(c.get(), true);
        j->_constraint = std::move(c);
    }
}

}  // namespace engine
