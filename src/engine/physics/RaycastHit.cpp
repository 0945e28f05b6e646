/*
 * Resolves a ray hit to its owner, preferring the collider's attached rigidbody over the collider;
 * a null collider gives nullptr throughout.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::GetRigidbody() const { return collider ? collider->GetAttachedRigidbody() : nullptr; }

Transform* RaycastHit::GetTransform() const
{
    if (Rigidbody* rb = GetRigidbody()) return rb->GetTransform();
    return collider ? collider->GetTransform() : nullptr;
}

}  // namespace engine
