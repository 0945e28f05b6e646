#include "sequences/UnLoadSceneAsync.h"

#include "engine/assets/FieldList.h"
#include "engine/assets/SceneManager.h"
#include "sequences/SequenceRegistry.h"

void UnLoadSceneAsync::Reflect(engine::FieldList<UnLoadSceneAsync>& f) { f.Field("_scene", &UnLoadSceneAsync::_scene); }

// Unloading always takes the scene's objects with it here; there is no lighter mode.
engine::Routine UnLoadSceneAsync::Do()
{
    engine::SceneManager::UnloadSceneAsync(_scene);
    co_await engine::NextFrame{};
}

THRONG_REGISTER_SEQUENCE(UnLoadSceneAsync)
