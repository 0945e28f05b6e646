/*
 * Runs an additive load and holds the step until it reports done; each run replaces the handle
 * that Operation() returns, while the wait keeps its own copy.
 */
#include "sequences/LoadSceneAsync.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"

void LoadSceneAsync::Reflect(engine::FieldList<LoadSceneAsync>& f) { f.Field("_scene", &LoadSceneAsync::_scene); }

engine::Routine LoadSceneAsync::Do()
{
    _asyncOperation = engine::SceneManager::LoadSceneAsync(_scene, engine::LoadSceneMode::Additive);
    auto op = _asyncOperation;
    auto done = [op] { return op->IsDone(); };
    co_await engine::WaitUntil{done};
}

THRONG_REGISTER_SEQUENCE(LoadSceneAsync)
