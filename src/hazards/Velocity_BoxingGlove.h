#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "hazards/IVelocityInterface.h"

/// Velocity of a glove that punches along its parent's +x: while it moves out, its speed
/// plus the rest velocity; still or retracting, the rest velocity alone. Everything stays
/// in the parent's local axes.
class Velocity_BoxingGlove final : public engine::Component, public IVelocityInterface {
    THRONG_COMPONENT(Velocity_BoxingGlove)
public:
    /// Rest velocity, units/s in the parent's axes.
    glm::vec3 velocityRest{0.0f, 10.0f, 0.0f};
    /// Local positions at this and at the previous physics step.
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
