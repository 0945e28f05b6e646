/*
 * Lists the inherited animator, delay and damage members under their field names and registers the
 * component, which otherwise runs entirely on AnimatedObstacle.
 */
#include "hazards/JumpingSphereObstacle.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"

void JumpingSphereObstacle::Reflect(engine::FieldList<JumpingSphereObstacle>& f)
{
    f.Field("_animator", &JumpingSphereObstacle::_animator)
        .Field("_delayAnimation", &JumpingSphereObstacle::_delayAnimation)
        .Field("_hitDamage", &JumpingSphereObstacle::_hitDamage);
}

THRONG_REGISTER_COMPONENT(JumpingSphereObstacle, "JumpingSphereObstacle")
