#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;

/// A physics component's handle to what the World's physics keeps of it: which physics, which
/// record (slot and generation), and whether it waits to join. Only the physics reads it.
struct PhysicsLink {
    PhysicsWorld* world = nullptr;
    std::int32_t slot = -1;  // its record, -1 while it has none
    std::uint32_t gen = 0;
    void* record = nullptr;  // the record in that slot (the Rigidbody API reads it every call)
    bool pending = false;    // listed to join at the next flush
};

/// Base of Rigidbody, Collider and CharacterJoint: enabling the component asks the current
/// World's physics to take it in; disabling it, switching its object off or destroying it
/// takes it out at once. What the physics builds of it lives in the physics' own records.
class PhysicsComponent : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyRequested() override;

    /// Engine-internal: the physics' handle to this component's record.
    PhysicsLink& Link() { return _link; }
    const PhysicsLink& Link() const { return _link; }

protected:
    enum class Kind : std::uint8_t { Body, Collider, Joint };
    explicit PhysicsComponent(Kind kind) : _kind(kind) {}
    /// Takes the component out of the physics if it is in or waiting; the derived destructors
    /// call it while their part of the object is still whole.
    void LeavePhysics();

private:
    PhysicsLink _link;
    Kind _kind;
};

}  // namespace engine
