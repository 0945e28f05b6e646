#pragma once

#include <cmath>
#include <limits>

namespace engine {

/// Scalar maths in the engine's conventions: angles in degrees, interpolation fractions
/// clamped to [0, 1] unless the name says Unclamped.
class Mathf {
public:
    Mathf() = delete;

    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float DEG2RAD = PI / 180.0f;
    static constexpr float RAD2DEG = 180.0f / PI;
    /// Tolerance used by Approximately for values near zero.
    static constexpr float EPSILON = 1e-6f;
    static constexpr float INF = std::numeric_limits<float>::infinity();

    static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// a + (b - a) * t with t clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Fraction of value between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);

    /// Moves current toward target by at most maxDelta, never past it.
    static float MoveTowards(float current, float target, float maxDelta);
    /// True when a and b differ by less than a relative tolerance (EPSILON near zero).
    static bool Approximately(float a, float b);

    /// t wrapped into [0, length); length > 0.
    static float Repeat(float t, float length);
    /// t bouncing between 0 and length; length > 0.
    static float PingPong(float t, float length);
    /// Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    /// 1 for value >= 0 (zero included), -1 otherwise.
    static float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    /// Critically damped spring toward target (Game Programming Gems 4, 1.10): reaches it in
    /// roughly smoothTime seconds, at most maxSpeed units per second, never overshooting.
    /// currentVelocity is the spring's state, kept by the caller between calls.
    /// A deltaTime <= 0 returns current unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

    /// Deterministic 2D gradient noise in [0, 1]; 0.5 on integer lattice points.
    static float PerlinNoise(float x, float y);
};

}  // namespace engine
