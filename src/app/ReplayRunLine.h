#pragma once

#include <cstdio>
#include <string>

#include "app/RunReport.h"
#include "engine/core/Event.h"

namespace throng {

/// Prints the autoplay bot's line per run while a recorded run is replayed, measured at the
/// same moments as the bot measures them (its result wait and its run timeout), so a replay
/// of a recorded autoplay run prints the lines that run printed.
class ReplayRunLine {
public:
    explicit ReplayRunLine(std::FILE* out = stdout);
    ReplayRunLine(const ReplayRunLine&) = delete;
    ReplayRunLine& operator=(const ReplayRunLine&) = delete;

    /// Call once per frame before the script's input, where the bot would run.
    void BeforeFrame();

private:
    enum class Phase { WaitStart, Playing, Result };
    void Result(const char* result, int members);

    std::FILE* _out;
    Phase _phase = Phase::WaitStart;
    int _runs = 0;
    int _framesInPhase = 0;
    RunReport _report;
    engine::Subscription _start, _win, _lose;
};

}  // namespace throng
