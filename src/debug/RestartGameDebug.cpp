/*
 * Click handlers that reload the game scene, one of them after moving the completed-level count.
 * Start deactivates the object outside development builds, which takes its buttons away there.
 */
#include "debug/RestartGameDebug.h"

#include "engine/app/Application.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "saves/Saves.h"
#include "ui/manager/ClickBinding.h"

void RestartGameDebug::Reflect(engine::FieldList<RestartGameDebug>&) {}

void RestartGameDebug::Start()
{
    if (!engine::Application::IsDevelopmentBuild()) GetGameObject()->SetActive(false);
}

void RestartGameDebug::OnRestartClick() { engine::SceneManager::LoadScene(GAME_SCENE); }

void RestartGameDebug::OnNextLevelRestartClick(int value)
{
    Modules::Saves::PrefsInt& count = Modules::Saves::Saves::LevelComplete();
    // The count is written before the reload is requested, so the new scene reads the new value: 4
    // completed and value 1 give 5.
    count.Value(count.Value() + value);
    engine::SceneManager::LoadScene(GAME_SCENE);
}

THRONG_REGISTER_COMPONENT(RestartGameDebug, "RestartGameDebug")
THRONG_REGISTER_CLICK(RestartGameDebug, OnRestartClick, "RestartGameDebug.OnRestartClick")
THRONG_REGISTER_CLICK(RestartGameDebug, OnSkipLevelClick, "RestartGameDebug.OnSkipLevelClick")
