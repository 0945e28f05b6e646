/*
 * Draws numbers from the current World's generator, or from a process-wide fallback when there is
 * none. Each helper shapes raw 32-bit outputs into a range or a point. Results depend on the order
 * and number of draws, so changing either alters what a seed produces.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
// k must lie in 1..31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

RandomState& State()
{
    static RandomState fallback;
    World* w = World::Current();
    return w ? w->GetRandom() : fallback;
}
}  // namespace

void RandomState::Seed(std::uint32_t seed)
{
    // splitmix32 spreads a small seed over the whole state.
    std::uint32_t z = seed;
    for (auto& s : _s) {
        z += 0x9E3779B9u;
        std::uint32_t x = z;
        x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
        x = (x ^ (x >> 13)) * 0xC2B2AE35u;
        s = x ^ (x >> 16);
    }
    // An all-zero state would yield zeros forever.
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

std::uint32_t RandomState::Next()
{
    const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    // Saved before the xors below change _s[1].
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

void Random::InitState(std::uint32_t seed) { State().Seed(seed); }

// Keeps the top 24 bits, which a float holds exactly.
float Random::Value() { return static_cast<float>(State().Next() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max)
{
    // Returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    // Widened so that the full int range cannot overflow. For min -2 and max 4 the span is 6; a
    // draw of 2^31 scales to 3, giving 1.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(State().Next()) * span) >> 32));
}

glm::vec3 Random::InsideUnitSphere()
{
    // Direction uniform on the sphere, radius by the cube root for a uniform volume.
    const glm::vec3 dir = OnUnitSphere();
    return dir * std::cbrt(State().NextFloat());
}

glm::vec3 Random::OnUnitSphere()
{
    const float z = Range(-1.0f, 1.0f);
    const float a = State().NextFloat() * 6.28318530718f;
    // Clamped because rounding could push the difference below zero near the poles.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec2 Random::InsideUnitCircle()
{
    const float a = State().NextFloat() * 6.28318530718f;
    // Area grows with the radius squared: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    const float r = std::sqrt(State().NextFloat());
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace engine
