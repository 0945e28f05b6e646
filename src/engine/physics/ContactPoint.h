#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

class Collider;

/// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vector3 point{0.0f};
    /// Unit normal pointing from the other collider toward this one.
    Vector3 normal{0.0f};
    /// Distance between the surfaces (negative while they overlap), units.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
