#pragma once

#include <cstdio>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class World;
}

namespace throng {

/// A bot that plays like a player would: taps the start screen, holds the finger and
/// steers the crowd toward the road's centre, and at the end of a run presses the screen's
/// restart control. Prints one line per run.
class AutoPlayer {
public:
    explicit AutoPlayer(int maxRuns, std::FILE* out = stdout);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Pushes this frame's input; call before World::Tick.
    void BeforeFrame(engine::World& world);
    /// True once the asked number of runs has ended.
    bool Done() const { return _maxRuns > 0 && _finishedRuns >= _maxRuns; }
    int FinishedRuns() const { return _finishedRuns; }

private:
    enum class Phase { WaitStart, Playing, Result };
    void OnStart();
    void OnWin();
    void OnLose();
    void EndRun(const char* result);
    bool ClickRestart();

    int _maxRuns;
    std::FILE* _out;
    Phase _phase = Phase::WaitStart;
    int _finishedRuns = 0;
    int _level = 0;
    int _coinsBefore = 0;
    double _startTime = 0.0;
    double _resultTime = 0.0;
    float _pointerX = 540.0f;
    bool _held = false;
    int _framesInPhase = 0;
    std::string _pendingResult;
    int _pendingMembers = 0;
    engine::Event<>::Handle _start = 0, _win = 0, _lose = 0;
};

}  // namespace throng
