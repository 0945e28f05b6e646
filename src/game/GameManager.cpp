/*
 * Builds a run and reacts to its phases. Awake registers the manager, switches the authored level
 * off and loads the pool; Start then generates the level, creates the leader and queues one timer
 * per starting member, each ending in SpawnPlayer. GenerateLevel chooses between the pool, the
 * segment generator and a one-time override, and records its result in _level, _levelIndex and
 * _levelNumber. The leader has to be in _playerSystem before the timers fire, since SpawnPlayer
 * does nothing without it.
 */
#include "game/GameManager.h"

#include "camera/CameraController.h"
#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "fight/FightManager.h"
#include "game/GameAssets.h"
#include "game/LevelGenerator.h"
#include "game/LevelSegments.h"
#include "saves/Saves.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"
#include "ui/shop/Shop.h"
#include "utils/FunctionTimer.h"

std::vector<engine::Ref<Player>> GameManager::PlayersGame;
engine::Ref<GameManager> GameManager::_instance;
// -1 means no override. Being static, it can be set before a manager exists; GenerateLevel uses it
// up.
int GameManager::_levelOverride = -1;

void GameManager::Reflect(engine::FieldList<GameManager>& f)
{
    f.Field("cameraFollow", &GameManager::cameraFollow)
        .Field("_enviroment", &GameManager::_enviroment)
        .Field("_levelPool", &GameManager::_levelPool)
        .Field("_startPlayer", &GameManager::_startPlayer, {0, 5000})  // each one is spawned on a timer
        .Field("_playerSettings", &GameManager::_playerSettings)
        .Field("_defaultPlayerSettings", &GameManager::_defaultPlayerSettings)
        .Field("_cameraSettings", &GameManager::_cameraSettings)
        .Field("_defaultCameraSettings", &GameManager::_defaultCameraSettings)
        .Field("_canvasGroupGame", &GameManager::_canvasGroupGame)
        .Field("_canvasFpsDebug", &GameManager::_canvasFpsDebug)
        .Field("_levelSegments", &GameManager::_levelSegments)
        .Field("_economy", &GameManager::_economy);
}

GameManager* GameManager::Instance()
{
    if (!_instance) _instance = engine::FindObjectOfType<GameManager>();
    return _instance.Get();
}

int GameManager::LevelPlayed()
{
    const GameManager* gm = Instance();
    // LevelNumber is 0 until GenerateLevel has chosen a level, so the stored count answers until
    // then.
    return gm != nullptr && gm->LevelNumber() > 0 ? gm->LevelNumber() : Modules::Saves::Saves::LevelComplete().Value() + 1;
}

void GameManager::Awake()
{
    _instance = this;
    // The scene is saved with a level in it for authoring. Switch it off before anything in
    // it starts: its enemy groups would otherwise detach their enemies from it on their
    // first frame, and those would outlive the level when it is replaced.
    if (engine::World* world = engine::World::Current()) {
        if (engine::GameObject* placeholder = world->FindWithTag("Level")) {
            _level = placeholder;
            placeholder->SetActive(false);
        }
    }
    _pool.clear();
    for (const std::string& path : _levelPool) {
        // Skipping a broken path moves the later templates down: if the second of three fails, the
        // third gets index 1 and plays as level 2.
        if (auto prefab = engine::Assets::Load<engine::Prefab>(path)) {
            _pool.push_back(std::move(prefab));
        } else {
            engine::Log::Error("GameManager: level template \"" + path + "\" cannot be loaded; it is left out of the pool");
        }
    }
}

void GameManager::Start()
{
    engine::Time::SetTargetFrameRate(60);
    PlayersGame.clear();
    if (_pool.empty()) {
        engine::Log::Error("GameManager: the level pool holds no loadable template; the run cannot start");
        return;
    }
    // Replaces the authored level that Awake switched off and remembered in _level.
    GenerateLevel();
    PlayerSystem* leader = CreateLeader();
    if (leader == nullptr) {
        engine::Log::Error("GameManager: GameAssets has no leader template; the run cannot start");
        return;
    }
    if (FightManager::instance) FightManager::instance->playerTarget = leader->GetTransform();
    _playerSystem = leader;
    // The comparison is made in float, so a fractional size rounds up: 2.5 spawns members for i =
    // 0, 1 and 2.
    for (int i = 0; static_cast<float>(i) < StartPlayer(); ++i) {
        // The timer holds a Ref instead of a bare this, and tests it, because the manager may be
        // gone when the timer fires.
        engine::Ref<GameManager> self(this);
        Brisklane::FunctionTimer::Create(
            [self] {
                if (self) self->SpawnPlayer();
            },
            0.0f);
    }
    if (cameraFollow) cameraFollow->Setup(leader);
}

// Returns null when there is no GameAssets, when its point template is unset, or when the created
// object carries no PlayerSystem. Callers have to check.
PlayerSystem* GameManager::CreateLeader()
{
    GameAssets* assets = GameAssets::Instance();
    if (assets == nullptr || !assets->PfPointTransform) return nullptr;
    engine::GameObject* point = engine::Instantiate(*assets->PfPointTransform, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    return point ? point->GetComponent<PlayerSystem>() : nullptr;
}

float GameManager::StartPlayer() const
{
    return _startPlayer + (_economy ? static_cast<float>(Shop::StartingCrowdBonus(*_economy)) : 0.0f);
}

void GameManager::SpawnPlayer()
{
    PlayerSystem* leader = _playerSystem.Get();
    if (leader == nullptr || !_playerSettings) return;
    // Only x and z of the random point are used, each at most 2 units from zero; the height comes
    // from the leader.
    const glm::vec3 r = engine::Random::InsideUnitSphere() * 2.0f;
    const glm::vec3 spawn(r.x, leader->GetTransform()->GetPosition().y, r.z);
    if (Player* p = PlayerSystem::CreatePlayer(_playerSettings->MaxXP(), leader->GetTransform(), spawn, 0.0f, State::Move)) {
        PlayersGame.emplace_back(p);
    }
}

// Destroys the current level and puts the next one in its place. The old level goes even when the
// pool is empty, which leaves _level null.
void GameManager::GenerateLevel()
{
    if (!_level) _level = engine::World::Current()->FindWithTag("Level");
    if (_level) engine::Object::Destroy(_level.Get());
    _level = nullptr;
    if (_pool.empty()) return;
    const int size = static_cast<int>(_pool.size());
    int number = Modules::Saves::Saves::LevelComplete().Value() + 1;
    // Levels past the pool can be generated only when the segment table lists at least one middle.
    const bool endless = _levelSegments && !_levelSegments->Middles().empty();
    // The override is 0-based and the number 1-based: index 4 asks for level 5. With a pool of
    // three and no segments that level does not exist, so the stored count's level is played.
    if (_levelOverride >= 0) {
        if (_levelOverride < size || endless) {
            number = _levelOverride + 1;
        } else {
            engine::Log::Error("GameManager: level " + std::to_string(_levelOverride + 1) + " asked for, but the pool holds " +
                               std::to_string(size) + "; playing level " + std::to_string(number));
        }
        // Cleared even when the request was refused, so later calls go back to the stored count.
        _levelOverride = -1;
    }
    _levelNumber = number;
    // With ten templates, levels 1 to 10 come from the pool and level 11 is the first generated
    // one, hence size + 1 as the first number. An index of -1 marks a level that has no pool
    // template.
    if (endless && number > size) {
        _levelIndex = -1;
        _level = LevelGenerator::Build(*_levelSegments, number, size + 1, _enviroment.Get());
        if (_level) return;
        engine::Log::Error("GameManager: level " + std::to_string(number) + " cannot be generated; replaying the pool");
    }
    // A negative count never happens in play; keep the index inside the pool anyway.
    _levelIndex = (((number - 1) % size) + size) % size;
    // With three templates, level 5 gives ((4 % 3) + 3) % 3 = 1, the second template, so the pool
    // repeats in order.
    _level = engine::Instantiate(*_pool[static_cast<std::size_t>(_levelIndex)], glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                 _enviroment.Get());
}

void GameManager::GameStart()
{
    OpenPanel(static_cast<int>(Modules::UI::PanelId::GamePlayPanel));
    if (_playerSystem) _playerSystem->SetState(State::Move);
}

void GameManager::GameWin() { OpenPanel(static_cast<int>(Modules::UI::PanelId::WinPanel)); }

void GameManager::GameLose() { OpenPanel(static_cast<int>(Modules::UI::PanelId::LosePanel)); }

void GameManager::RestartGame()
{
    Brisklane::FunctionTimer::StopFirstTimerWithName("");
    if (_playerSystem) engine::Object::Destroy(_playerSystem->GetGameObject());
    GenerateLevel();
    OpenPanel(static_cast<int>(Modules::UI::PanelId::StartPanel));
    PlayerSystem* leader = CreateLeader();
    _playerSystem = leader;
    if (leader == nullptr) return;
    // Unlike in Start, the members arrive one by one: the first at once, the sixth after 5 * 0.1 =
    // 0.5 seconds.
    for (int i = 0; static_cast<float>(i) < StartPlayer(); ++i) {
        engine::Ref<GameManager> self(this);
        Brisklane::FunctionTimer::Create(
            [self] {
                if (self) self->SpawnPlayer();
            },
            static_cast<float>(i) * 0.1f);
    }
    if (cameraFollow) cameraFollow->Setup(leader);
}

// Does nothing unless both assets are set. The values are written into the shared settings object,
// so other holders of that object see them too.
void GameManager::ResetDefaultSettings()
{
    if (!_cameraSettings || !_defaultCameraSettings) return;
    _cameraSettings->DampSpeed(_defaultCameraSettings->DampSpeed());
    _cameraSettings->DampSpeedRotation(_defaultCameraSettings->DampSpeedRotation());
    _cameraSettings->CameraPositionStates(_defaultCameraSettings->CameraPositionStates());
    _cameraSettings->FovCamera(_defaultCameraSettings->FovCamera());
}

// Changes only the alpha of the two groups; their objects stay active.
void GameManager::OnCanvasChangedVisible(bool isVisible)
{
    const float alpha = isVisible ? 1.0f : 0.0f;
    if (_canvasGroupGame) _canvasGroupGame->SetAlpha(alpha);
    if (_canvasFpsDebug) _canvasFpsDebug->SetAlpha(alpha);
}

// The exact comparison works because OnCanvasChangedVisible writes exactly 1 or 0. A half-faded or
// unset group counts as hidden, and the debug group is not looked at.
bool GameManager::IsVisibleCanvas() const { return _canvasGroupGame && _canvasGroupGame->GetAlpha() == 1.0f; }

void GameManager::OpenPanel(int id)
{
    if (auto* ui = Modules::UI::UI::Instance()) ui->Open(id, nullptr);
}

THRONG_REGISTER_COMPONENT(GameManager, "GameManager")
