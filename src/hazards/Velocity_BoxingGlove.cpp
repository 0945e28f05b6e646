/*
 * Supplies the local-space sample and the direction test that MeasuredVelocity::FixedUpdate calls.
 */
#include "hazards/Velocity_BoxingGlove.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"

void Velocity_BoxingGlove::Reflect(engine::FieldList<Velocity_BoxingGlove>& f)
{
    f.Field("velocityRest", &Velocity_BoxingGlove::velocityRest);
}

glm::vec3 Velocity_BoxingGlove::Sample() const { return GetTransform()->GetLocalPosition(); }

glm::vec3 Velocity_BoxingGlove::Combine(const glm::vec3& measured) const
{
    // With rest (0, 10, 0), moving out at (3, 0, 0) gives (3, 10, 0); retracting gives (0, 10, 0).
    return pos.x - posOld.x > 0.0f ? measured + velocityRest : velocityRest;
}

THRONG_REGISTER_COMPONENT(Velocity_BoxingGlove, "Velocity_BoxingGlove")
