/*
 * Registers the component with an empty field list, having nothing to load.
 */
#include "sequences/DontDestroy.h"

#include "engine/assets/FieldList.h"

void MyUtilites::DontDestroy::Reflect(engine::FieldList<DontDestroy>&) {}

THRONG_REGISTER_COMPONENT(MyUtilites::DontDestroy, "DontDestroy")
