/*
 * Starts a scene load by authored name and discards the handle, so nothing in this step can tell
 * when the load ends.
 */
#include "sequences/LoadScene.h"

#include "engine/assets/FieldList.h"
#include "engine/assets/SceneManager.h"
#include "sequences/SequenceRegistry.h"

void LoadScene::Reflect(engine::FieldList<LoadScene>& f) { f.Field("_scene", &LoadScene::_scene); }

engine::Routine LoadScene::Do()
{
    engine::SceneManager::LoadSceneAsync(_scene, engine::LoadSceneMode::Single);
    co_await engine::NextFrame{};
}

THRONG_REGISTER_SEQUENCE(LoadScene)
