/*
 * Implements the scalar helpers that need more than one expression, and a repeatable 2D gradient
 * noise. PingPong and DeltaAngle build on Repeat for wrapping. The noise hashes the four lattice
 * corners around a point through a fixed permutation table and blends their gradient
 * contributions. The only state kept between calls is the velocity that SmoothDamp's caller owns.
 */
#include "engine/math/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

float Mathf::InverseLerp(float a, float b, float value)
{
    // Equal ends would divide by zero below.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b)
{
    // The tolerance is 8e-6 until the larger magnitude passes 8, then grows with it: about 0.001
    // at 1000.
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, EPSILON * 8.0f);
}

float Mathf::Repeat(float t, float length)
{
    // floor rounds down for negatives too, so -30 with length 360 gives 330. The clamp absorbs
    // rounding error at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    // Folds the second half of the double-length cycle back: t = 4 with length 3 gives 3 - 1 = 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    // Differences above half a turn go the other way round: from 10 to 350 is 340, which becomes
    // -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Pade-style approximation of exp(-x), accurate enough for any step the game takes.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Capping the distance caps the speed. From 0 to 10 with maxSpeed 2 and smoothTime 1, change
    // is -2 and the spring works toward 2; originalTarget keeps the 10 for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // The approximation can step past the target on long frames; a spring that is
    // critically damped must not, so land on it and stop.
    if ((originalTarget - current) * (output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

namespace {

// A fixed shuffle of 0..255 (doubled to skip a wrap), so the noise is the same on every run
// and every machine.
constexpr std::array<std::uint8_t, 512> MakePermutation()
{
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The low
        // bits of such a generator repeat quickly, hence the shift before the modulo.
        state = state * 1664525u + 1013904223u;
        const int j = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t tmp = p[i];
        p[i] = p[j];
        p[j] = tmp;
    }
    std::array<std::uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<std::uint8_t, 512> PERMUTATION = MakePermutation();

constexpr float DIAGONAL = 0.70710678118f;
constexpr float GRADIENTS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                   {DIAGONAL, DIAGONAL}, {-DIAGONAL, DIAGONAL},
                                   {DIAGONAL, -DIAGONAL}, {-DIAGONAL, -DIAGONAL}};

// Has zero slope at 0 and 1, so neighbouring cells join without visible creases.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Corner(int hash, float dx, float dy)
{
    const float* g = GRADIENTS[hash & 7];
    return g[0] * dx + g[1] * dy;
}

}  // namespace

float Mathf::PerlinNoise(float x, float y)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // The mask also wraps negative cells, -1 to 255, so the pattern repeats every 256 units.
    const int xi = static_cast<int>(fx) & 255;
    const int yi = static_cast<int>(fy) & 255;
    const float dx = x - fx;
    const float dy = y - fy;

    // The largest index in these lookups is 255 + 255 + 1 = 511, the last entry of the doubled
    // table.
    const int aa = PERMUTATION[PERMUTATION[xi] + yi];
    const int ab = PERMUTATION[PERMUTATION[xi] + yi + 1];
    const int ba = PERMUTATION[PERMUTATION[xi + 1] + yi];
    const int bb = PERMUTATION[PERMUTATION[xi + 1] + yi + 1];

    const float u = Fade(dx);
    const float v = Fade(dy);
    const float bottom = LerpUnclamped(Corner(aa, dx, dy), Corner(ba, dx - 1.0f, dy), u);
    const float top = LerpUnclamped(Corner(ab, dx, dy - 1.0f), Corner(bb, dx - 1.0f, dy - 1.0f), u);
    const float n = LerpUnclamped(bottom, top, v);
    // With unit gradients the 2D value stays within +-sqrt(1/2); stretch it to [0, 1].
    return Clamp01(n * (1.0f / (2.0f * DIAGONAL)) + 0.5f);
}

}  // namespace engine
