#pragma once

#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "crowd/PlayerSettings.h"

class Player;
class PlayerSystem;

/// Builds the level of a run, creates the leader and the starting crowd, and switches the
/// screens on the game's phases.
class GameManager : public engine::Component {
    THRONG_COMPONENT(GameManager)
public:
    /// The live crowd members; rebuilt on every run's first frame.
    static std::vector<engine::Ref<Player>> PlayersGame;

    /// The registered manager, or the first one in the loaded scenes.
    static GameManager* Instance();

    const std::shared_ptr<Brisklane::PlayerSettings>& PlayerSettings() const { return _playerSettings; }
    void PlayerSettings(std::shared_ptr<Brisklane::PlayerSettings> value) { _playerSettings = std::move(value); }
    const std::shared_ptr<Brisklane::PlayerSettings>& DefaultPlayerSettings() const { return _defaultPlayerSettings; }
    void DefaultPlayerSettings(std::shared_ptr<Brisklane::PlayerSettings> value)
    {
        _defaultPlayerSettings = std::move(value);
    }

    /// Phase reactions, called by GameEvents.
    void GameStart();
    void GameWin();
    void GameLose();

    void Awake() override;

private:
    static engine::Ref<GameManager> _instance;
    std::shared_ptr<Brisklane::PlayerSettings> _playerSettings;
    std::shared_ptr<Brisklane::PlayerSettings> _defaultPlayerSettings;
    engine::Ref<PlayerSystem> _playerSystem;
};
