#include "hazards/SawObstacle.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"

// Field pointers are formed through SawObstacle although the members belong to AnimatedObstacle,
// so they must stay accessible to this subclass.
void SawObstacle::Reflect(engine::FieldList<SawObstacle>& f)
{
    f.Field("_animator", &SawObstacle::_animator)
        .Field("_delayAnimation", &SawObstacle::_delayAnimation)
        .Field("_hitDamage", &SawObstacle::_hitDamage);
}

THRONG_REGISTER_COMPONENT(SawObstacle, "SawObstacle")
