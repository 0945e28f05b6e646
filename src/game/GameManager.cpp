#include "game/GameManager.h"

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/World.h"

std::vector<engine::Ref<Player>> GameManager::PlayersGame;
engine::Ref<GameManager> GameManager::_instance;

GameManager* GameManager::Instance()
{
    if (!_instance) _instance = engine::FindObjectOfType<GameManager>();
    return _instance.Get();
}

void GameManager::Awake() { _instance = this; }

void GameManager::GameStart()
{
    if (_playerSystem) _playerSystem->SetState(State::Move);
}

void GameManager::GameWin() {}

void GameManager::GameLose() {}

void GameManager::Reflect(engine::FieldList<GameManager>& f)
{
    f.Field("_playerSettings", &GameManager::_playerSettings)
        .Field("_defaultPlayerSettings", &GameManager::_defaultPlayerSettings);
}

THRONG_REGISTER_COMPONENT(GameManager, "GameManager")
