/*
 * Binds three members inherited from AnimatedObstacle to their field names and registers the
 * component; the class adds no behaviour of its own.
 */
#include "hazards/BoxingGloveObstacle.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"

void BoxingGloveObstacle::Reflect(engine::FieldList<BoxingGloveObstacle>& f)
{
    f.Field("_animator", &BoxingGloveObstacle::_animator)
        .Field("_delayAnimation", &BoxingGloveObstacle::_delayAnimation)
        .Field("_hitDamage", &BoxingGloveObstacle::_hitDamage);
}

THRONG_REGISTER_COMPONENT(BoxingGloveObstacle, "BoxingGloveObstacle")
