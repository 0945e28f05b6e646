#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// Axis-aligned box in world space, given by its centre and half-extents (units).
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Bounds() = default;
    /// size is the full edge length per axis.
    Bounds(const Vector3& centre, const Vector3& size) : center(centre), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max);
    /// True when p lies inside or on the box.
    bool Contains(const Vector3& p) const;
    /// True when the two boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    /// Grows the box to hold p.
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& other);
};

}  // namespace engine
