#include "engine/math/Quat.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace engine {

namespace {

float WrapDegrees(float degrees)
{
    float wrapped = Mathf::Repeat(degrees, 360.0f);
    // Repeat can return exactly 360 after rounding; the range is half-open.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

// Any unit vector perpendicular to v (v unit length).
Vector3 Perpendicular(const Vector3& v)
{
    Vector3 axis = glm::cross(Vector3(1, 0, 0), v);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), v);
    return glm::normalize(axis);
}

// glm::angleAxis of the half turn (c, s) about a unit axis, to the bit.
Quaternion AxisTurn(float c, float s, const Vector3& axis) { return Quaternion(c, axis * s); }

}  // namespace

Quaternion Quat::EulerProduct(const HalfTurn& x, const HalfTurn& y, const HalfTurn& z)
{
    return AxisTurn(y.c, y.s, Vector3(0, 1, 0)) * AxisTurn(x.c, x.s, Vector3(1, 0, 0)) * AxisTurn(z.c, z.s, Vector3(0, 0, 1));
}

Vector3 Quat::EulerAngles(const Quaternion& q)
{
    // R = Ry * Rx * Rz; with m(row, col) its entries are
    //   m(1,2) = -sin x,  m(0,2) = sin y cos x,  m(2,2) = cos y cos x,
    //   m(1,0) = sin z cos x,  m(1,1) = cos z cos x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // GLM indexes [column][row]
    const float sinX = Mathf::Clamp(-m[2][1], -1.0f, 1.0f);
    float x;
    float y;
    float z;
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: y and z turn about the same axis; give the whole turn to y.
        x = sinX > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * Mathf::RAD2DEG), WrapDegrees(y * Mathf::RAD2DEG), WrapDegrees(z * Mathf::RAD2DEG)};
}

Quaternion Quat::AngleAxis(float degrees, const Vector3& axis)
{
    const float length = glm::length(axis);
    if (length < 1e-6f) return Identity();
    return glm::angleAxis(degrees * Mathf::DEG2RAD, axis / length);
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up)
{
    const float length = glm::length(forward);
    if (length < 1e-6f) return Identity();
    const Vector3 z = forward / length;
    Vector3 x = glm::cross(up, z);
    const float xLength = glm::length(x);
    if (xLength < 1e-6f) return FromToRotation(Vector3(0, 0, 1), z);
    x /= xLength;
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quat::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion end = b;
    float cosine = glm::dot(a, b);
    if (cosine < 0.0f) {
        end = -b;
        cosine = -cosine;
    }
    if (cosine > 0.9995f) return glm::normalize(a * (1.0f - t) + end * t);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    return (a * std::sin((1.0f - t) * angle) + end * std::sin(t * angle)) / sine;
}

Quaternion Quat::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    t = Mathf::Clamp01(t);
    const Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + end * t);
}

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    if (angle <= maxDegreesDelta || angle == 0.0f) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

float Quat::Angle(const Quaternion& a, const Quaternion& b)
{
    // atan2 of the relative rotation stays accurate for tiny angles, where acos of the dot
    // product loses everything to rounding.
    const Quaternion d = glm::conjugate(a) * b;
    const float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(sine, std::fabs(d.w)) * Mathf::RAD2DEG;
}

Quaternion Quat::Inverse(const Quaternion& q) { return glm::inverse(q); }

Quaternion Quat::FromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 a = Vector::Normalized(from);
    const Vector3 b = Vector::Normalized(to);
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) return Identity();
    const float cosine = glm::dot(a, b);
    if (cosine < -0.99999f) return glm::angleAxis(Mathf::PI, Perpendicular(a));
    // Half-angle form: q = (1 + cos, a x b) normalised, no trigonometry needed.
    const Vector3 axis = glm::cross(a, b);
    return glm::normalize(Quaternion(1.0f + cosine, axis.x, axis.y, axis.z));
}

}  // namespace engine
