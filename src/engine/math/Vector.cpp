#include "engine/math/Vector.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr float MIN_LENGTH = 1e-5f;

}  // namespace

Vector3 Vector::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 Vector::Slerp(const Vector3& a, const Vector3& b, float t)
{
    t = Mathf::Clamp01(t);
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    // The leader starts at the origin: with no direction to turn, a straight line is the
    // only sensible path.
    if (lengthA < MIN_LENGTH || lengthB < MIN_LENGTH) return LerpUnclamped(a, b, t);

    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    const float cosine = Mathf::Clamp(glm::dot(dirA, dirB), -1.0f, 1.0f);
    const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);

    if (cosine > 0.9999f) {
        // Nearly parallel: the normalised straight blend is exact enough and avoids 0/0.
        return Normalized(LerpUnclamped(dirA, dirB, t)) * length;
    }

    Vector3 ortho;
    if (cosine < -0.9999f) {
        // Opposite directions: every perpendicular is a shortest path; take one that is
        // stable (prefer turning about the world up axis).
        ortho = glm::cross(Vector3(0, 1, 0), dirA);
        if (SqrMagnitude(ortho) < 1e-6f) ortho = glm::cross(Vector3(1, 0, 0), dirA);
        ortho = glm::normalize(ortho);
    } else {
        ortho = glm::normalize(dirB - dirA * cosine);
    }
    const float theta = std::acos(cosine) * t;
    return (dirA * std::cos(theta) + ortho * std::sin(theta)) * length;
}

Vector3 Vector::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    const Vector3 delta = target - current;
    const float distance = Magnitude(delta);
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

Vector3 Vector::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                           float maxSpeed, float deltaTime)
{
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;

    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;

    // Same guard as the scalar spring: never step past the real target.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = Vector3(0.0f);
    }
    return output;
}

float Vector::Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

float Vector::Magnitude(const Vector3& v) { return glm::length(v); }

float Vector::SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }

Vector3 Vector::Normalized(const Vector3& v)
{
    const float length = Magnitude(v);
    return length < MIN_LENGTH ? Vector3(0.0f) : v / length;
}

float Vector::Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }

Vector3 Vector::Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }

float Vector::Angle(const Vector3& a, const Vector3& b)
{
    if (SqrMagnitude(a) < MIN_LENGTH * MIN_LENGTH || SqrMagnitude(b) < MIN_LENGTH * MIN_LENGTH) return 0.0f;
    // atan2 keeps its precision near 0 and 180 degrees, where acos of the cosine does not.
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * Mathf::RAD2DEG;
}

Vector3 Vector::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal)
{
    const float sqrLength = SqrMagnitude(planeNormal);
    if (sqrLength < 1e-12f) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sqrLength);
}

Vector3 Vector::ClampMagnitude(const Vector3& v, float maxLength)
{
    const float sqrLength = SqrMagnitude(v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 Vector::Scale(const Vector3& a, const Vector3& b) { return a * b; }

}  // namespace engine
