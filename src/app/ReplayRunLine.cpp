/*
 * Follows a run through its phases: the start event begins the report, a win, a loss or the
 * timeout closes it, and the line is printed once the result has stood for a fixed number of
 * frames.
 */
#include "app/ReplayRunLine.h"

#include "engine/core/Time.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"

namespace throng {

ReplayRunLine::ReplayRunLine(std::FILE* out) : _out(out)
{
    _start = GameEvents::OnGameStart.Subscribe([this] {
        _phase = Phase::Playing;
        _framesInPhase = 0;
        _report.Begin();
    });
    _win = GameEvents::OnGameWin.Subscribe([this] { Result("win", static_cast<int>(GameManager::PlayersGame.size())); });
    _lose = GameEvents::OnGameLose.Subscribe([this] { Result("lose", 0); });
}

void ReplayRunLine::Result(const char* result, int members)
{
    _report.End(result, members);
    _phase = Phase::Result;
    _framesInPhase = 0;
}

void ReplayRunLine::BeforeFrame()
{
    ++_framesInPhase;
    if (_phase == Phase::Playing && engine::Time::GetTime() - _report.StartTime() > RunReport::RUN_TIMEOUT) {
        // Result() set the counter to 0 and each call adds one first, so with a wait of 90 the
        // line is printed on the 90th call after the result.
        Result("timeout", static_cast<int>(GameManager::PlayersGame.size()));
    } else if (_phase == Phase::Result && _framesInPhase == RunReport::RESULT_WAIT_FRAMES) {
        ++_runs;
        _report.Print(_out, _runs);
        _phase = Phase::WaitStart;
        _framesInPhase = 0;
    }
}

}  // namespace throng
