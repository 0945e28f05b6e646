/*
 * Runs one background load from the component's start coroutine and keeps the shared handle in
 * _asyncOperation; the wait tests its own copy of that handle until the load reports done.
 */
#include "sequences/LoadAsyncScene.h"

#include "engine/assets/FieldList.h"

namespace MyUtilites {

engine::Routine LoadAsyncScene::Load()
{
    _asyncOperation = engine::SceneManager::LoadSceneAsync(_scene, engine::LoadSceneMode::Single);
    auto op = _asyncOperation;
    auto done = [op] { return op->IsDone(); };
    co_await engine::WaitUntil{done};
}

void LoadAsyncScene::Reflect(engine::FieldList<LoadAsyncScene>& f) { f.Field("_scene", &LoadAsyncScene::_scene); }

}  // namespace MyUtilites

THRONG_REGISTER_COMPONENT(MyUtilites::LoadAsyncScene, "LoadAsyncScene")
