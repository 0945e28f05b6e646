#include "hazards/SpikeObstacle.h"

#include "engine/assets/FieldList.h"

// Damage() returns this field, which stays 1 unless loaded or set.
void SpikeObstacle::Reflect(engine::FieldList<SpikeObstacle>& f) { f.Field("_hitDamage", &SpikeObstacle::_hitDamage); }

THRONG_REGISTER_COMPONENT(SpikeObstacle, "SpikeObstacle")
