#include "game/GameEvents.h"

#include "engine/assets/FieldList.h"
#include "engine/assets/SceneManager.h"
#include "game/GameManager.h"
#include "saves/Saves.h"

engine::Event<> GameEvents::OnGameStart;
engine::Event<> GameEvents::OnStopGame;
engine::Event<> GameEvents::OnGameLose;
engine::Event<> GameEvents::OnGameWin;
engine::Event<> GameEvents::OnRestartGame;

void GameEvents::Reflect(engine::FieldList<GameEvents>&) {}

void GameEvents::Start()
{
    OnGameStart.Add(this, &GameEvents::GameStart);
    OnGameWin.Add(this, &GameEvents::GameWin);
    OnGameLose.Add(this, &GameEvents::GameLose);
    OnRestartGame.Add(this, &GameEvents::RestartGame);
    _subscribed = true;
}

void GameEvents::OnDestroy()
{
    if (!_subscribed) return;
    OnGameStart.Remove(this, &GameEvents::GameStart);
    OnGameWin.Remove(this, &GameEvents::GameWin);
    OnGameLose.Remove(this, &GameEvents::GameLose);
    OnRestartGame.Remove(this, &GameEvents::RestartGame);
}

void GameEvents::GameStart()
{
    if (GameManager* gm = GameManager::Instance()) gm->GameStart();
}

void GameEvents::GameWin()
{
    Modules::Saves::Saves::LevelComplete().Value(Modules::Saves::Saves::LevelComplete().Value() + 1);
    if (GameManager* gm = GameManager::Instance()) gm->GameWin();
}

void GameEvents::GameLose()
{
    if (GameManager* gm = GameManager::Instance()) gm->GameLose();
}

void GameEvents::RestartGame() { engine::SceneManager::LoadScene(1); }

THRONG_REGISTER_COMPONENT(GameEvents, "GameEvents")
