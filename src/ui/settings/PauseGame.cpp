/*
 * Sets the time scale to zero on enable and puts the saved one back on release, counting the
 * holders in a file-wide counter that the static pause query reads. Release runs on disable, or
 * earlier on a restart, and a flag in the instance makes it act once per hold.
 */
#include "ui/settings/PauseGame.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/GameEvents.h"
#include "ui/manager/ClickBinding.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"

namespace {
int g_holding = 0;
}  // namespace

void PauseGame::Reflect(engine::FieldList<PauseGame>&) {}

bool PauseGame::IsPaused() { return g_holding > 0; }

void PauseGame::OnEnable()
{
    // A second enable while holding would save the zero scale as the one to restore.
    if (_holding) return;
    _timeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    _holding = true;
    ++g_holding;
}

void PauseGame::OnDisable() { Release(); }

void PauseGame::Release()
{
    if (!_holding) return;
    _holding = false;
    --g_holding;
    engine::Time::SetTimeScale(_timeScale);
    // Presses made on the panel were the panel's: the game's first step after the pause
    // must not take them for a finger on the track.
    if (engine::World* world = engine::World::Current()) world->GetInput().DropEdges();
}

void PauseGame::OnResume()
{
    if (auto* ui = Modules::UI::UI::Instance()) ui->Open(static_cast<int>(Modules::UI::PanelId::GamePlayPanel), nullptr);
}

void PauseGame::OnRestart()
{
    // Comes before the event so that its subscribers run with the time restored; the later
    // OnDisable then finds nothing held.
    Release();
    if (GameEvents::OnRestartGame.HasSubscribers()) GameEvents::OnRestartGame.Invoke();
}

THRONG_REGISTER_COMPONENT(PauseGame, "PauseGame")
THRONG_REGISTER_CLICK(PauseGame, OnResume, "PauseGame.OnResume")
THRONG_REGISTER_CLICK(PauseGame, OnRestart, "PauseGame.OnRestart")
