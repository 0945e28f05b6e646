#include "sequences/DontDestroy.h"

void DontDestroy::Reflect(engine::FieldList<DontDestroy>&) {}

THRONG_REGISTER_COMPONENT(DontDestroy, "DontDestroy")
