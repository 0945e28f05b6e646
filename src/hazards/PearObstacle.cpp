/*
 * Exposes three AnimatedObstacle members as named fields of this component and registers it; no
 * logic is added here.
 */
#include "hazards/PearObstacle.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"

void PearObstacle::Reflect(engine::FieldList<PearObstacle>& f)
{
    f.Field("_animator", &PearObstacle::_animator)
        .Field("_delayAnimation", &PearObstacle::_delayAnimation)
        .Field("_hitDamage", &PearObstacle::_hitDamage);
}

THRONG_REGISTER_COMPONENT(PearObstacle, "PearObstacle")
