/*
 * Forwards the tap to GameEvents::OnGameStart; starting the run is up to the event's subscribers,
 * and without any the tap does nothing.
 */
#include "ui/screens/StartGameLogic.h"

#include "engine/assets/FieldList.h"
#include "game/GameEvents.h"
#include "ui/manager/ClickBinding.h"

void StartGameLogic::Reflect(engine::FieldList<StartGameLogic>&) {}

void StartGameLogic::OnTapToPlay()
{
    if (GameEvents::OnGameStart.HasSubscribers()) GameEvents::OnGameStart.Invoke();
}

THRONG_REGISTER_COMPONENT(StartGameLogic, "StartGameLogic")
THRONG_REGISTER_CLICK(StartGameLogic, OnTapToPlay, "StartGameLogic.OnTapToPlay")
