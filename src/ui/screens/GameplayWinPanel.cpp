/*
 * Forwards the continue click to GameEvents::OnRestartGame and leaves the restart itself to the
 * subscribers; with none, the click does nothing.
 */
#include "ui/screens/GameplayWinPanel.h"

#include "engine/assets/FieldList.h"
#include "game/GameEvents.h"
#include "ui/manager/ClickBinding.h"

void GameplayWinPanel::Reflect(engine::FieldList<GameplayWinPanel>&) {}

void GameplayWinPanel::OnClick()
{
    if (GameEvents::OnRestartGame.HasSubscribers()) GameEvents::OnRestartGame.Invoke();
}

THRONG_REGISTER_COMPONENT(GameplayWinPanel, "GameplayWinPanel")
THRONG_REGISTER_CLICK(GameplayWinPanel, OnClick, "GameplayWinPanel.OnClick")
