/*
 * Binds the joint's fields to their names and ties its lifetime to the physics; the Bullet
 * constraint is reached through the PhysicsWorld's record of the joint.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/assets/FieldList.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void CharacterJoint::Reflect(FieldList<CharacterJoint>& f)
{
    f.Field("connectedBody", &CharacterJoint::connectedBody)
        .Field("anchor", &CharacterJoint::anchor)
        .Field("connectedAnchor", &CharacterJoint::connectedAnchor)
        .Field("axis", &CharacterJoint::axis)
        .Field("swingLimit", &CharacterJoint::swingLimit)
        .Field("twistLimit", &CharacterJoint::twistLimit);
}

CharacterJoint::CharacterJoint() : PhysicsComponent(Kind::Joint) {}

// Leaves while this is still a CharacterJoint, before the base destructor runs.
CharacterJoint::~CharacterJoint() { LeavePhysics(); }

bool CharacterJoint::IsConnected() const
{
    // A record can exist with a null constraint, so both are tested.
    const JointRecord* r = PhysicsWorld::RecordOf(*this);
    return r != nullptr && r->constraint != nullptr;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::CharacterJoint, "CharacterJoint")
