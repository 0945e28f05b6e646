/*
 * Pauses the run for an authored whole number of seconds, converted to float for the engine's
 * wait.
 */
#include "sequences/WaitForSecond.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"

void WaitForSecond::Reflect(engine::FieldList<WaitForSecond>& f) { f.Field("_time", &WaitForSecond::_time); }

engine::Routine WaitForSecond::Do() { co_await engine::WaitForSeconds{static_cast<float>(_time)}; }

THRONG_REGISTER_SEQUENCE(WaitForSecond)
