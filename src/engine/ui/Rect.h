#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// Axis-aligned rectangle: (x, y) is the lower-left corner, width and height are at least 0
/// for a rect built by FromMinMax. In screen space: pixels, x right, y up from the bottom.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    /// The rect spanning two corners given in any order.
    static Rect FromMinMax(const Vector2& a, const Vector2& b)
    {
        const Vector2 lo = glm::min(a, b);
        const Vector2 hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Min edges inclusive, max edges exclusive, so neighbours sharing an edge never both hit.
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
