#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Result of a ray cast. The pointers are valid during the frame of the query.
struct RaycastHit {
    /// World position of the hit.
    Vector3 point{0.0f};
    /// Unit surface normal at the hit, world space.
    Vector3 normal{0.0f};
    /// Distance from the ray's origin, units.
    float distance = 0.0f;
    Collider* collider = nullptr;

    /// The hit collider's rigidbody, or nullptr when it is static.
    Rigidbody* GetRigidbody() const;
    /// The rigidbody's transform, or the collider's when it has none.
    Transform* GetTransform() const;
};

}  // namespace engine
