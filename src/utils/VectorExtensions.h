#pragma once

#include <glm/glm.hpp>

namespace Brisklane {

/// Copies of a vector with one component replaced.
class VectorExtensions {
public:
    static glm::vec3 SetX(glm::vec3 v, float x) { v.x = x; return v; }
    static glm::vec3 SetY(glm::vec3 v, float y) { v.y = y; return v; }
    static glm::vec3 SetZ(glm::vec3 v, float z) { v.z = z; return v; }
    static glm::vec2 SetX(glm::vec2 v, float x) { v.x = x; return v; }
    static glm::vec2 SetY(glm::vec2 v, float y) { v.y = y; return v; }
};

}  // namespace Brisklane
