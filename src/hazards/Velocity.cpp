#include "hazards/Velocity.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Velocity::Reflect(engine::FieldList<Velocity>& f)
{
    f.Field("velocityMagnitude", &Velocity::velocityMagnitude).Field("velocityRest", &Velocity::velocityRest);
}

void Velocity::Start() { posOld = GetTransform()->GetPosition(); }

void Velocity::FixedUpdate()
{
    const engine::Transform* t = GetTransform();
    pos = t->GetPosition();
    _velocity = (pos - posOld) / engine::Time::FixedDeltaTime() * velocityMagnitude + t->TransformDirection(velocityRest);
    posOld = pos;
}

THRONG_REGISTER_COMPONENT(Velocity, "Velocity")
