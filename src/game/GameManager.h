#pragma once

#include <memory>
#include <string>
#include <vector>

#include "camera/GameCameraSettings.h"
#include "crowd/PlayerSettings.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CameraController;
class EconomySettings;
class Player;
class PlayerSystem;

namespace engine {
class CanvasGroup;
}

/// Builds the level of a run from the pool, creates the leader and the starting crowd,
/// hands the leader to the camera, and switches the screens on the game's phases.
class LevelSegments;

class GameManager : public engine::Component {
    THRONG_COMPONENT(GameManager)
public:
    /// The live crowd members; rebuilt on every run's first frame.
    static std::vector<engine::Ref<Player>> PlayersGame;

    /// Makes the next level generation use pool template index (0-based) instead of the
    /// stored count, once (the --level option); the stored count is left as it is.
    static void OverrideFirstLevel(int index) { _levelOverride = index; }

    /// The registered manager, or the first one in the loaded scenes.
    static GameManager* Instance();

    engine::GameObject* Level() const { return _level.Get(); }
    const std::shared_ptr<Brisklane::PlayerSettings>& PlayerSettings() const { return _playerSettings; }
    void PlayerSettings(std::shared_ptr<Brisklane::PlayerSettings> value) { _playerSettings = std::move(value); }
    const std::shared_ptr<Brisklane::PlayerSettings>& DefaultPlayerSettings() const { return _defaultPlayerSettings; }
    void DefaultPlayerSettings(std::shared_ptr<Brisklane::PlayerSettings> value)
    {
        _defaultPlayerSettings = std::move(value);
    }
    const std::shared_ptr<GameCameraSettings>& CameraSettings() const { return _cameraSettings; }
    void CameraSettings(std::shared_ptr<GameCameraSettings> value) { _cameraSettings = std::move(value); }
    const std::shared_ptr<GameCameraSettings>& DefaultCameraSettings() const { return _defaultCameraSettings; }
    void DefaultCameraSettings(std::shared_ptr<GameCameraSettings> value) { _defaultCameraSettings = std::move(value); }
    PlayerSystem* GetPlayerSystem() const { return _playerSystem.Get(); }
    /// Index in the pool of the level built last, or -1 (none yet, or a generated level).
    int LevelIndex() const { return _levelIndex; }
    /// The number of the level built last, as the player sees it (1-based), or 0 before.
    int LevelNumber() const { return _levelNumber; }
    /// The level on the track as the player sees it: the one the manager built, or before
    /// there is one, the stored count + 1.
    static int LevelPlayed();
    /// Templates of the pool that loaded.
    std::size_t PoolSize() const { return _pool.size(); }

    /// Phase reactions, called by GameEvents.
    void GameStart();
    void GameWin();
    void GameLose();
    /// Rebuilds the level and the crowd in place, without a scene load.
    void RestartGame();
    /// Copies the camera tuning back from the default asset.
    void ResetDefaultSettings();
    void OnCanvasChangedVisible(bool isVisible);
    bool IsVisibleCanvas() const;

    void Awake() override;
    void Start() override;

private:
    void GenerateLevel();
    PlayerSystem* CreateLeader();
    void SpawnPlayer();
    /// _startPlayer plus the members the shop's starting-crowd upgrade adds.
    float StartPlayer() const;
    void OpenPanel(int id);

    static engine::Ref<GameManager> _instance;
    static int _levelOverride;

    engine::Ref<CameraController> cameraFollow;
    engine::Ref<engine::Transform> _enviroment;
    // Template paths: a broken entry is logged and left out instead of refusing the scene.
    std::vector<std::string> _levelPool;
    float _startPlayer = 0.0f;
    std::shared_ptr<Brisklane::PlayerSettings> _playerSettings;
    std::shared_ptr<Brisklane::PlayerSettings> _defaultPlayerSettings;
    std::shared_ptr<GameCameraSettings> _cameraSettings;
    std::shared_ptr<GameCameraSettings> _defaultCameraSettings;
    engine::Ref<engine::CanvasGroup> _canvasGroupGame;
    engine::Ref<engine::CanvasGroup> _canvasFpsDebug;
    engine::Ref<PlayerSystem> _playerSystem;
    engine::Ref<engine::GameObject> _level;

    // Segments of the levels after the authored pool; without them the pool repeats.
    std::shared_ptr<LevelSegments> _levelSegments;
    // The shop's economy: its starting-crowd upgrade adds members to every run.
    std::shared_ptr<EconomySettings> _economy;

    std::vector<std::shared_ptr<engine::Prefab>> _pool;
    int _levelIndex = -1;
    int _levelNumber = 0;
};
