#include "hazards/Velocity_BoxingGlove.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Velocity_BoxingGlove::Reflect(engine::FieldList<Velocity_BoxingGlove>& f)
{
    f.Field("velocityRest", &Velocity_BoxingGlove::velocityRest);
}

void Velocity_BoxingGlove::Start() { posOld = GetTransform()->GetLocalPosition(); }

void Velocity_BoxingGlove::FixedUpdate()
{
    pos = GetTransform()->GetLocalPosition();
    if (pos.x - posOld.x > 0.0f) {
        _velocity = (pos - posOld) / engine::Time::FixedDeltaTime() + velocityRest;
    } else {
        _velocity = velocityRest;
    }
    posOld = pos;
}

THRONG_REGISTER_COMPONENT(Velocity_BoxingGlove, "Velocity_BoxingGlove")
