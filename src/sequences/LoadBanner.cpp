/*
 * Provides a step without fields whose run only lets one frame pass.
 */
#include "sequences/LoadBanner.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"

void LoadBanner::Reflect(engine::FieldList<LoadBanner>&) {}

engine::Routine LoadBanner::Do() { co_await engine::NextFrame{}; }

THRONG_REGISTER_SEQUENCE(LoadBanner)
