#pragma once

#include "hazards/Velocity.h"

/// Velocity of a glove that punches along its parent's +x: while it moves out, its speed
/// plus the rest velocity; still or retracting, the rest velocity alone. Everything stays
/// in the parent's local axes (positions are local).
class Velocity_BoxingGlove final : public MeasuredVelocity {
    THRONG_COMPONENT(Velocity_BoxingGlove)

protected:
    glm::vec3 Sample() const override;
    glm::vec3 Combine(const glm::vec3& measured) const override;
};
