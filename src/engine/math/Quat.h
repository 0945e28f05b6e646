#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// Quaternion helpers. Angles are degrees. Rotations follow the left-handed world: a positive
/// angle about +y turns +z toward +x; about +x turns +z toward -y.
class Quat {
public:
    Quat() = delete;

    static Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
    /// Rotation by z degrees about z, then x about x, then y about y: qY * qX * qZ.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// The Euler angles (degrees, each in [0, 360)) that Euler() turns back into q. At the
    /// gimbal poles (x = +-90) z is reported as 0 and y carries the whole turn.
    static Vector3 EulerAngles(const Quaternion& q);
    /// Rotation of degrees about axis (any non-zero length); identity for a zero axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    /// Rotation that maps +z onto forward and keeps +y as close to up as possible.
    /// Identity for a zero forward; forward parallel to up keeps the shortest turn from +z.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
    /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Normalised linear blend along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    /// Turns from toward to by at most maxDegreesDelta, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    /// Angle in degrees, [0, 180], of the rotation that takes a to b.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Inverse(const Quaternion& q);
    /// Shortest rotation taking direction from onto direction to; identity if either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    /// v rotated by q.
    static Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
    static float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
};

}  // namespace engine
