#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/math/MathTypes.h"
#include "engine/math/Mathf.h"

namespace engine {

/// Quaternion helpers. Angles are degrees. Rotations follow the left-handed world: a positive
/// angle about +y turns +z toward +x; about +x turns +z toward -y.
class Quat {
public:
    Quat() = delete;

    static Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
    /// Cosine and sine of half a turn of degrees, as glm::angleAxis works them out (without
    /// the calls for a zero half angle: cos(+-0) is 1 and sin(+-0) is +-0). A caller turning
    /// by one angle many times works its half turn out once.
    struct HalfTurn {
        float c;
        float s;
    };
    static HalfTurn Half(float degrees)
    {
        const float half = degrees * Mathf::DEG2RAD * 0.5f;
        if (half == 0.0f) return {1.0f, half};
        return {std::cos(half), std::sin(half)};
    }
    /// Rotation by z degrees about z, then x about x, then y about y: qY * qX * qZ.
    static Quaternion Euler(float x, float y, float z) { return Euler(Half(x), Half(y), Half(z)); }
    /// The same from the half turns of the three angles, to the bit. Inline: posing a crowd
    /// turns thousands of bones a frame, most about one or two axes.
    static Quaternion Euler(const HalfTurn& x, const HalfTurn& y, const HalfTurn& z)
    {
        // A half turn (1, +0) makes the unit quaternion (1, +0, +0, +0). With y or z such, the
        // product reduces to the terms below, to the bit, as long as they are finite and none
        // is zero (a zero term would keep a sign the full product may not).
        if (IsRest(y) && Nonzero(x.c) && Nonzero(x.s)) {
            if (IsRest(z)) return Quaternion(x.c, x.s, 0.0f, 0.0f);
            const float w = x.c * z.c;
            const float i = x.s * z.c;
            const float j = x.s * z.s;
            const float k = x.c * z.s;
            if (Nonzero(w) && Nonzero(i) && Nonzero(j) && Nonzero(k)) return Quaternion(w, i, -j, k);
        } else if (IsRest(z)) {
            const float w = y.c * x.c;
            const float i = y.c * x.s;
            const float j = y.s * x.c;
            const float k = y.s * x.s;
            if (Nonzero(w) && Nonzero(i) && Nonzero(j) && Nonzero(k)) return Quaternion(w, i, j, -k);
        }
        return EulerProduct(x, y, z);
    }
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

private:
    static bool IsRest(const HalfTurn& t) { return t.c == 1.0f && std::bit_cast<std::uint32_t>(t.s) == 0u; }
    static bool Nonzero(float v) { return v != 0.0f && std::isfinite(v); }
    /// The full product of glm's three turns, qY * qX * qZ.
    static Quaternion EulerProduct(const HalfTurn& x, const HalfTurn& y, const HalfTurn& z);
};

}  // namespace engine
