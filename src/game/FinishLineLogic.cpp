/*
 * Registers a marker component that exposes no fields to scene data.
 */
#include "game/FinishLineLogic.h"

#include "engine/assets/FieldList.h"

void FinishLineLogic::Reflect(engine::FieldList<FinishLineLogic>&) {}

THRONG_REGISTER_COMPONENT(FinishLineLogic, "FinishLineLogic")
