#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "hazards/IVelocityInterface.h"

/// Measures how fast its object moves in world space and publishes it, plus a rest velocity,
/// so that a character hit by the object is knocked away (even when the object stands still).
class Velocity final : public engine::Component, public IVelocityInterface {
    THRONG_COMPONENT(Velocity)
public:
    /// Scale applied to the measured velocity.
    float velocityMagnitude = 1.0f;
    /// Added after rotating it from the object's local axes into world axes, units/s.
    glm::vec3 velocityRest{0.0f, 10.0f, 0.0f};
    /// World positions at this and at the previous physics step.
    glm::vec3 pos{0.0f};
    glm::vec3 posOld{0.0f};

    /// Value of the last physics step (zero before the first), units/s.
    glm::vec3 velocity() const override { return _velocity; }
    void velocity(const glm::vec3& value) override { _velocity = value; }

    void Start() override;
    void FixedUpdate() override;

private:
    glm::vec3 _velocity{0.0f};
};
