/*
 * The base class differences sampled positions over the fixed step; each kind supplies Sample and
 * Combine.
 */
#include "hazards/Velocity.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

// Without this, the first step would measure a jump from the origin.
void MeasuredVelocity::Start() { posOld = Sample(); }

void MeasuredVelocity::FixedUpdate()
{
    pos = Sample();
    _velocity = Combine((pos - posOld) / engine::Time::FixedDeltaTime());
    // Must follow Combine, since Velocity_BoxingGlove compares pos with posOld there.
    posOld = pos;
}

void Velocity::Reflect(engine::FieldList<Velocity>& f)
{
    f.Field("velocityMagnitude", &Velocity::velocityMagnitude).Field("velocityRest", &Velocity::velocityRest);
}

glm::vec3 Velocity::Sample() const { return GetTransform()->GetPosition(); }

glm::vec3 Velocity::Combine(const glm::vec3& measured) const
{
    return measured * velocityMagnitude + GetTransform()->TransformDirection(velocityRest);
}

THRONG_REGISTER_COMPONENT(Velocity, "Velocity")
