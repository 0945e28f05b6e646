#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// Helpers for Vector3 in the engine's conventions (angles in degrees, fractions clamped to
/// [0, 1] unless the name says Unclamped).
class Vector {
public:
    Vector() = delete;

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    /// Turns a's direction toward b's by fraction t (clamped) of the angle between them, seen
    /// from the origin, and interpolates the length linearly. Falls back to Lerp when either
    /// vector has zero length; opposite vectors turn about an axis perpendicular to a.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    /// Moves current toward target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    /// Critically damped spring on the whole vector (see Mathf::SmoothDamp); maxSpeed caps
    /// the length of the velocity. currentVelocity is the caller's spring state.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    static float Distance(const Vector3& a, const Vector3& b);
    static float Magnitude(const Vector3& v);
    static float SqrMagnitude(const Vector3& v);
    /// Unit vector along v; a (near) zero vector stays zero.
    static Vector3 Normalized(const Vector3& v);
    static float Dot(const Vector3& a, const Vector3& b);
    static Vector3 Cross(const Vector3& a, const Vector3& b);
    /// Unsigned angle between a and b in degrees, [0, 180]; 0 when either is zero.
    static float Angle(const Vector3& a, const Vector3& b);
    /// v without its component along planeNormal (any length); v itself for a zero normal.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    /// v shortened to maxLength when longer.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    /// Component-wise product.
    static Vector3 Scale(const Vector3& a, const Vector3& b);

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
};

}  // namespace engine
