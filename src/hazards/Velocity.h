#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "hazards/IVelocityInterface.h"

/// Measures how fast its object moves, once a physics step, and publishes a velocity made
/// from that and a rest velocity, so that a character hit by the object is knocked away
/// (even when the object stands still). The kinds differ in the position they sample and
/// in how they combine.
class MeasuredVelocity : public engine::Component, public IVelocityInterface {
public:
    /// Rest velocity, units/s (the kind says in which axes).
    glm::vec3 velocityRest{0.0f, 10.0f, 0.0f};
    /// Sampled positions at this and at the previous physics step.
    glm::vec3 pos{0.0f};
    glm::vec3 posOld{0.0f};

    /// Value of the last physics step (zero before the first), units/s.
    glm::vec3 velocity() const override { return _velocity; }
    void velocity(const glm::vec3& value) override { _velocity = value; }

    void Start() override;
    void FixedUpdate() override;

protected:
    virtual glm::vec3 Sample() const = 0;
    /// The published velocity from the measured one (pos - posOld over the step).
    virtual glm::vec3 Combine(const glm::vec3& measured) const = 0;

private:
    glm::vec3 _velocity{0.0f};
};

/// World-space speed times velocityMagnitude, plus velocityRest rotated from the object's
/// local axes into world axes.
class Velocity final : public MeasuredVelocity {
    THRONG_COMPONENT(Velocity)
public:
    /// Scale applied to the measured velocity.
    float velocityMagnitude = 1.0f;

protected:
    glm::vec3 Sample() const override;
    glm::vec3 Combine(const glm::vec3& measured) const override;
};
