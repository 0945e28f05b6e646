#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace throng {

/// What one run line says: the level played, its result, the members at the finish, the
/// run's length, the coins it earned and the crowd before and after each fight. The bot and
/// the replay of a bot run both print it, measured at the same moments.
class RunReport {
public:
    /// Game seconds after which a stuck run is given up ("timeout").
    static constexpr double RUN_TIMEOUT = 180.0;
    /// Frames the result screen is left to settle before the line is printed.
    static constexpr int RESULT_WAIT_FRAMES = 90;

    RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    /// The run has started (the start event): notes the level, the coins and the time.
    void Begin();
    /// The run has ended with result ("win", "lose", "timeout") and members alive.
    void End(const char* result, int members);
    /// "run=N level=L result=R members=M seconds=S coins=C balance=H fights=B>A,..." ("fights=-"
    /// when none); H is the balance when the line is made.
    std::string Line(int run) const;
    void Print(std::FILE* out, int run) const;

    int Level() const { return _level; }
    double StartTime() const { return _startTime; }
    const std::string& Result() const { return _result; }

private:
    void OnFight();
    void OnMove();

    int _level = 0;
    int _coinsBefore = 0;
    double _startTime = 0.0;
    double _endTime = 0.0;
    std::string _result;
    int _members = 0;
    bool _inFight = false;
    // Crowd count at the start and at the end of each fight, in order.
    std::vector<std::pair<int, int>> _fights;
    engine::Subscription _fight, _move;
};

}  // namespace throng
