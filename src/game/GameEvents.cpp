/*
 * Defines the static phase events and passes four of them on to private handlers. Start subscribes
 * the handlers and OnDestroy drops them, which matters because the events outlive this component.
 * Three handlers forward to the game manager, if there is one; the restart loads a scene.
 */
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
    _subscriptions.push_back(OnGameStart.Subscribe(this, &GameEvents::GameStart));
    _subscriptions.push_back(OnGameWin.Subscribe(this, &GameEvents::GameWin));
    _subscriptions.push_back(OnGameLose.Subscribe(this, &GameEvents::GameLose));
    _subscriptions.push_back(OnRestartGame.Subscribe(this, &GameEvents::RestartGame));
}

void GameEvents::OnDestroy()
{
    _subscriptions.clear();
}

void GameEvents::GameStart()
{
    if (GameManager* gm = GameManager::Instance()) gm->GameStart();
}

void GameEvents::GameWin()
{
    // From here on the stored count + 1 names the next level, while the manager's LevelNumber
    // still gives the one just won.
    Modules::Saves::Saves::LevelComplete().Value(Modules::Saves::Saves::LevelComplete().Value() + 1);
    if (GameManager* gm = GameManager::Instance()) gm->GameWin();
}

void GameEvents::GameLose()
{
    if (GameManager* gm = GameManager::Instance()) gm->GameLose();
}

void GameEvents::RestartGame() { engine::SceneManager::LoadScene(1); }

THRONG_REGISTER_COMPONENT(GameEvents, "GameEvents")
