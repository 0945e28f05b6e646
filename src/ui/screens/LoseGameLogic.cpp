/*
 * Raises the same restart event as GameplayWinPanel; it carries no argument, so the subscribers
 * are not told that the run was lost.
 */
#include "ui/screens/LoseGameLogic.h"

#include "engine/assets/FieldList.h"
#include "game/GameEvents.h"
#include "ui/manager/ClickBinding.h"

void LoseGameLogic::Reflect(engine::FieldList<LoseGameLogic>&) {}

void LoseGameLogic::OnClickRestartGame()
{
    if (GameEvents::OnRestartGame.HasSubscribers()) GameEvents::OnRestartGame.Invoke();
}

THRONG_REGISTER_COMPONENT(LoseGameLogic, "LoseGameLogic")
THRONG_REGISTER_CLICK(LoseGameLogic, OnClickRestartGame, "LoseGameLogic.OnClickRestartGame")
