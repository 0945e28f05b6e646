#pragma once

#include <glm/glm.hpp>

/// Cubic Bezier curves on four control points; t is clamped to [0, 1].
class Bezier {
public:
    /// The curve's point at t.
    static glm::vec3 GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                              float t);
    /// The curve's derivative (velocity per unit of t) at t.
    static glm::vec3 GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                        const glm::vec3& p3, float t);
};
