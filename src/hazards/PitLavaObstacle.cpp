/*
 * Makes the lava's damage a named field and registers the component.
 */
#include "hazards/PitLavaObstacle.h"

#include "engine/assets/FieldList.h"

void PitLavaObstacle::Reflect(engine::FieldList<PitLavaObstacle>& f) { f.Field("_hitDamage", &PitLavaObstacle::_hitDamage); }

THRONG_REGISTER_COMPONENT(PitLavaObstacle, "PitLavaObstacle")
