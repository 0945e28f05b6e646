#include "game/FinishLineLogic.h"

void FinishLineLogic::Reflect(engine::FieldList<FinishLineLogic>&) {}

THRONG_REGISTER_COMPONENT(FinishLineLogic, "FinishLineLogic")
