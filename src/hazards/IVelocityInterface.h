#pragma once

#include <glm/glm.hpp>

/// A moving object whose hits knock characters away by its velocity.
class IVelocityInterface {
public:
    virtual ~IVelocityInterface() = default;
    virtual glm::vec3 velocity() const = 0;
    virtual void velocity(const glm::vec3& value) = 0;
};
