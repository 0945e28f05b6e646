/*
 * Turns a click into a direct load of scene 1, without raising a GameEvents event as the win
 * screen's control does.
 */
#include "ui/screens/GameplayLosePanel.h"

#include "engine/assets/FieldList.h"
#include "engine/assets/SceneManager.h"
#include "ui/manager/ClickBinding.h"

void GameplayLosePanel::Reflect(engine::FieldList<GameplayLosePanel>&) {}

void GameplayLosePanel::OnClick() { engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Single); }

THRONG_REGISTER_COMPONENT(GameplayLosePanel, "GameplayLosePanel")
THRONG_REGISTER_CLICK(GameplayLosePanel, OnClick, "GameplayLosePanel.OnClick")
