#include "sequences/LoadAsyncScene.h"

engine::Routine LoadAsyncScene::Load()
{
    _asyncOperation = engine::SceneManager::LoadSceneAsync(_scene, engine::LoadSceneMode::Single);
    auto op = _asyncOperation;
    auto done = [op] { return op->IsDone(); };
    co_await engine::WaitUntil{done};
}

void LoadAsyncScene::Reflect(engine::FieldList<LoadAsyncScene>& f) { f.Field("_scene", &LoadAsyncScene::_scene); }

THRONG_REGISTER_COMPONENT(LoadAsyncScene, "LoadAsyncScene")
