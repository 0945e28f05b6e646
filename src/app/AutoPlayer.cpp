#include "app/AutoPlayer.h"

#include <algorithm>

#include "crowd/PlayerSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "saves/Saves.h"
#include "ui/screens/GameplayLosePanel.h"
#include "ui/screens/GameplayWinPanel.h"
#include "ui/screens/LoseGameLogic.h"
#include "ui/screens/StartGameLogic.h"

namespace throng {

namespace {
constexpr double RUN_TIMEOUT = 180.0;  // game seconds before a stuck run is given up
constexpr int RESULT_WAIT_FRAMES = 90; // let the result screen settle before pressing on

using Modules::Saves::Saves;

template <class T> engine::Button* ButtonOf()
{
    T* screen = engine::FindObjectOfType<T>();
    if (screen == nullptr) return nullptr;
    return screen->GetGameObject()->template GetComponent<engine::Button>();
}
}  // namespace

AutoPlayer::AutoPlayer(int maxRuns, std::FILE* out) : _maxRuns(maxRuns), _out(out)
{
    _start = GameEvents::OnGameStart.Add([this] { OnStart(); });
    _win = GameEvents::OnGameWin.Add([this] { OnWin(); });
    _lose = GameEvents::OnGameLose.Add([this] { OnLose(); });
}

AutoPlayer::~AutoPlayer()
{
    GameEvents::OnGameStart.Remove(_start);
    GameEvents::OnGameWin.Remove(_win);
    GameEvents::OnGameLose.Remove(_lose);
}

void AutoPlayer::OnStart()
{
    _phase = Phase::Playing;
    _framesInPhase = 0;
    _level = Saves::LevelComplete().Value() + 1;
    _coinsBefore = Saves::SoftCurrency().Value();
    _startTime = engine::Time::GetTime();
}

void AutoPlayer::OnWin()
{
    // The count is raised before the win panel opens; the level played is the one noted at start.
    _pendingResult = "win";
    _pendingMembers = static_cast<int>(GameManager::PlayersGame.size());
    _resultTime = engine::Time::GetTime();
    _phase = Phase::Result;
    _framesInPhase = 0;
}

void AutoPlayer::OnLose()
{
    _pendingResult = "lose";
    _pendingMembers = 0;
    _resultTime = engine::Time::GetTime();
    _phase = Phase::Result;
    _framesInPhase = 0;
}

void AutoPlayer::EndRun(const char* result)
{
    ++_finishedRuns;
    const int coins = Saves::SoftCurrency().Value() - _coinsBefore;
    std::fprintf(_out, "run=%d level=%d result=%s members=%d seconds=%.1f coins=%d\n", _finishedRuns, _level, result,
                 _pendingMembers, _resultTime - _startTime, coins);
    std::fflush(_out);
}

bool AutoPlayer::ClickRestart()
{
    for (engine::Button* b : {ButtonOf<GameplayWinPanel>(), ButtonOf<LoseGameLogic>(), ButtonOf<GameplayLosePanel>()}) {
        if (b != nullptr && engine::UIEventSystem::Click(*b)) return true;
    }
    return false;
}

void AutoPlayer::BeforeFrame(engine::World& world)
{
    engine::InputSystem& input = world.GetInput();
    const float width = static_cast<float>(input.ScreenWidth());
    const float height = static_cast<float>(input.ScreenHeight());
    ++_framesInPhase;
    switch (_phase) {
    case Phase::WaitStart:
        // Tap the middle of the start screen, one frame down and one up, now and then.
        if (_held) {
            input.PushPointerUp();
            _held = false;
        } else if (_framesInPhase % 30 == 10) {
            input.PushPointerDown(width * 0.5f, height * 0.5f);
            _held = true;
        }
        break;
    case Phase::Playing: {
        GameManager* gm = GameManager::Instance();
        PlayerSystem* leader = gm ? gm->GetPlayerSystem() : nullptr;
        if (!_held) {
            _pointerX = width * 0.5f;
            input.PushPointerDown(_pointerX, height * 0.25f);
            _held = true;
            break;
        }
        if (leader != nullptr && leader->Settings()) {
            // Drag so the leader's target comes back to x = 0, a few pixels per frame.
            const float pixelsPerUnit = width / leader->Settings()->SideSpeed();
            const float step = std::clamp(-leader->TargetX() * pixelsPerUnit * 0.5f, -20.0f, 20.0f);
            _pointerX = std::clamp(_pointerX + step, 0.0f, width);
            input.PushPointerMove(_pointerX, height * 0.25f);
        }
        if (engine::Time::GetTime() - _startTime > RUN_TIMEOUT) {
            _pendingResult = "timeout";
            _pendingMembers = static_cast<int>(GameManager::PlayersGame.size());
            _resultTime = engine::Time::GetTime();
            _phase = Phase::Result;
            _framesInPhase = 0;
        }
        break;
    }
    case Phase::Result:
        if (_held) {
            input.PushPointerUp();
            _held = false;
        }
        if (_framesInPhase == RESULT_WAIT_FRAMES) {
            EndRun(_pendingResult.c_str());
            if (!Done()) {
                if (!ClickRestart()) GameEvents::OnRestartGame.Invoke();  // a timed-out run has no screen
                _phase = Phase::WaitStart;
                _framesInPhase = 0;
            }
        }
        break;
    }
}

}  // namespace throng
