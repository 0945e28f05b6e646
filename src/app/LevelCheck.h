#pragma once

#include <string>
#include <vector>

#include "app/Options.h"

namespace throng {

/// One level's outcome for the two players of the level check.
struct LevelCheckResult {
    int level = 0;
    std::string bot;   // "win", "lose", "timeout" or "error"
    int members = 0;   // the bot's members at the finish
    double seconds = 0.0;
    std::string idle;  // the same for the player who holds the middle and never steers
};

/// Reads a run line ("run=1 level=7 result=win members=23 seconds=31.2 ..."); false if it is none.
bool ParseRunLine(const std::string& line, std::string& result, int& members, double& seconds);

/// The check's verdict: the bot must win every level, and from level 4 on the idle player
/// must not win any. Empty when all is well, else one line per failure.
std::vector<std::string> LevelCheckFailures(const std::vector<LevelCheckResult>& results);

/// "level=7 bot=win members=23 seconds=31.2 idle=lose".
std::string LevelCheckLine(const LevelCheckResult& r);

/// --check-levels: plays every authored level (and the first options.generated generated
/// ones) with the bot and the idle player, each run in a fresh data folder in a process of
/// its own, several at a time; prints one line a level in order. Returns the exit code.
int CheckLevels(const Options& options);

}  // namespace throng
