/*
 * Exposes the hit damage as a field and registers the component by name.
 */
#include "hazards/BallObstacle.h"

#include "engine/assets/FieldList.h"

void BallObstacle::Reflect(engine::FieldList<BallObstacle>& f) { f.Field("_hitDamage", &BallObstacle::_hitDamage); }

THRONG_REGISTER_COMPONENT(BallObstacle, "BallObstacle")
