#pragma once

#include <string>
#include <string_view>

#include "engine/math/MathTypes.h"

namespace engine {

/// Linear RGBA colour, each channel nominally in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    /// Channel-wise blend, t clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t);
    static Color LerpUnclamped(const Color& from, const Color& to, float t);

    /// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits of either case). On success writes color
    /// and returns true; otherwise leaves color untouched and returns false.
    static bool FromHex(std::string_view text, Color& color);
    /// "#RRGGBBAA" (or "#RRGGBB" without alpha), upper case, channels clamped to [0, 1].
    std::string ToHex(bool withAlpha = true) const;

    Vector4 ToVector4() const { return {r, g, b, a}; }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
