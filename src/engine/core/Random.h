#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

/// Seedable pseudo-random numbers of the current World (xoshiro128**: the same seed gives
/// the same sequence on every platform).
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Uniform in [min, max] (both included).
    static float Range(float min, float max);
    /// Uniform in [min, max) (max excluded); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1].
    static float Value();
    /// Uniform inside the unit ball.
    static glm::vec3 InsideUnitSphere();
    /// Uniform on the unit sphere.
    static glm::vec3 OnUnitSphere();
    /// Uniform inside the unit disc.
    static glm::vec2 InsideUnitCircle();
};

/// The generator itself, owned by the World.
class RandomState {
public:
    explicit RandomState(std::uint32_t seed = 1) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t Next();
    /// Uniform in [0, 1).
    float NextFloat() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    std::uint32_t _s[4];
};

}  // namespace engine
