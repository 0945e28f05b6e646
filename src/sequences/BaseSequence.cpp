/*
 * Runs a list of steps as one coroutine, started afresh on each enable.
 */
#include "sequences/BaseSequence.h"

#include "engine/assets/FieldList.h"

void BaseSequence::Reflect(engine::FieldList<BaseSequence>& f) { f.Field("_sequences", &BaseSequence::_sequences); }

void BaseSequence::OnEnable() { _run = StartCoroutine(PlaySequence()); }

engine::Routine BaseSequence::PlaySequence()
{
    for (const auto& step : _sequences) {
        // Init runs just before its own step, after the earlier steps have finished.
        step->Init();
        engine::Coroutine running = StartCoroutine(step->Do());
        co_await running;
    }
}

THRONG_REGISTER_COMPONENT(BaseSequence, "BaseSequence")
