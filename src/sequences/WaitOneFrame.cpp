/*
 * Provides a step without fields that ends after a single frame's wait.
 */
#include "sequences/WaitOneFrame.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"

void WaitOneFrame::Reflect(engine::FieldList<WaitOneFrame>&) {}

engine::Routine WaitOneFrame::Do() { co_await engine::NextFrame{}; }

THRONG_REGISTER_SEQUENCE(WaitOneFrame)
