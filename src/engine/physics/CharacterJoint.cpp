#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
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

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint()
{
    if (_system != nullptr) _system->Leave(*this);
}

void CharacterJoint::OnEnable()
{
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("CharacterJoint: no World; '" + GetName() + "' stays unconnected");
        return;
    }
    world->GetOrAddSystem<PhysicsSystem>().RequestJoin(*this);
}

void CharacterJoint::OnDisable()
{
    if (_system != nullptr) _system->Leave(*this);
}

void CharacterJoint::OnDestroyRequested()
{
    if (_system != nullptr) _system->Leave(*this);
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::CharacterJoint, "CharacterJoint")
