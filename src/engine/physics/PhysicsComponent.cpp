/*
 * Ties a component's life to the physics of its World. Enabling looks up the current World's
 * PhysicsWorld and asks to join it; disabling and destroying both end in LeavePhysics, which goes
 * through the stored link rather than the current World. A component enabled without a World only
 * logs an error.
 */
#include "engine/physics/PhysicsComponent.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void PhysicsComponent::OnEnable()
{
    World* world = World::Current();
    if (world == nullptr) {
        switch (_kind) {
        case Kind::Body: Log::Error("Rigidbody: no World; '" + GetName() + "' stays out of physics"); break;
        case Kind::Collider: Log::Error("Collider: no World; '" + GetName() + "' stays out of physics"); break;
        case Kind::Joint: Log::Error("CharacterJoint: no World; '" + GetName() + "' stays unconnected"); break;
        }
        return;
    }
    PhysicsWorld& physics = PhysicsWorld::Of(world->GetOrAddSystem<PhysicsSystem>());
    // The downcasts are unchecked: _kind alone picks the overload, so each derived class must pass
    // its own Kind to the constructor.
    switch (_kind) {
    case Kind::Body: physics.RequestJoin(static_cast<Rigidbody&>(*this)); break;
    case Kind::Collider: physics.RequestJoin(static_cast<Collider&>(*this)); break;
    case Kind::Joint: physics.RequestJoin(static_cast<CharacterJoint&>(*this)); break;
    }
}

void PhysicsComponent::OnDisable() { LeavePhysics(); }

void PhysicsComponent::OnDestroyRequested() { LeavePhysics(); }

void PhysicsComponent::LeavePhysics()
{
    // A component that is neither in nor waiting has nothing to undo (and its physics may be
    // gone with its World).
    if (_link.world == nullptr || (_link.slot < 0 && !_link.pending)) return;
    // Leave goes to the physics held in _link, even if another World is current by now.
    switch (_kind) {
    case Kind::Body: _link.world->Leave(static_cast<Rigidbody&>(*this)); break;
    case Kind::Collider: _link.world->Leave(static_cast<Collider&>(*this)); break;
    case Kind::Joint: _link.world->Leave(static_cast<CharacterJoint&>(*this)); break;
    }
}

}  // namespace engine
