#pragma once

// The engine's vector, quaternion and matrix types are GLM's. The world is left-handed:
// +x right, +y up, +z forward. Angles in the engine's API are degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

}  // namespace engine
