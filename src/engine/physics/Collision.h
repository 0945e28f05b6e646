#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Argument of Component::OnCollisionEnter: what this object touched. Valid only during the
/// callback (keep a Ref to anything needed later).
struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigidbody, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The other side's object: its rigidbody's object, or the collider's when it has none.
    GameObject* gameObject = nullptr;
    /// Velocity of this body minus the other's at the time of the contact, units/s.
    Vector3 relativeVelocity{0.0f};
    /// Touching points (at least one), thisCollider being the receiver's collider.
    std::vector<ContactPoint> contacts;

    Transform* GetTransform() const;
    std::size_t ContactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(std::size_t index) const { return contacts[index]; }
};

}  // namespace engine
