#pragma once

#include <limits>

#include "engine/math/MathTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

/// Queries and settings of the current World's physics.
class Physics {
public:
    Physics() = delete;

    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);
    static constexpr int ALL_LAYERS = -1;
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    /// Casts a ray from origin along direction (any non-zero length) up to maxDistance units
    /// and reports the closest solid collider on a layer in layerMask. Triggers are never
    /// hit. Sees the poses of the last physics step (and colliders added or removed since).
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                        RaycastHit& hit);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS);

    /// units/s², (0, -9.81, 0) by default; bodies with useGravity follow it.
    static Vector3 GetGravity();
    static void SetGravity(const Vector3& gravity);

    /// The collision matrix of the layers (PhysicsLayers), process-wide.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
