#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace throng {

/// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    long long frames = -1;  // -1: until the game quits
    std::uint32_t seed = 1;
    bool hasSeed = false;
    std::string dataDir;
    std::string scene;      // scene name to start with instead of build index 0
    int windowWidth = 540;  // --window WxH: window size in screen points
    int windowHeight = 960;
    std::string screenshot;  // --screenshot FILE: PNG written after the last frame
    bool dev = false;        // --dev: debug aids as in a development build
    bool interpolation = true;  // --no-interpolation: draw moved objects where the last step left them
    bool autoplay = false;   // --autoplay: a bot taps, steers and restarts
    bool idle = false;       // --idle: the bot holds the middle and never steers
    bool shop = false;       // --shop: the bot buys upgrades between runs
    bool checkLevels = false;  // --check-levels: every level with the bot and the idle player
    int generated = 0;         // --generated N: and the first N generated levels
    int runs = -1;           // --runs N: stop after N runs (-1: no limit)
    int level = 0;           // --level N: play pool template N (1-based); 0: the stored count picks
    std::string script;      // --script FILE: timed input (JSON lines)
    std::string trace;       // --trace FILE: JSON lines of steps and events
    std::string record;      // --record FILE: the run's input in the --script form
    std::string replay;      // --replay FILE: a recorded script, its seed and level
    std::string until;       // --until EVENT: stop at the first such trace event
    double seconds = -1.0;   // --seconds T: stop after T game seconds (-1: no limit)
    bool fullscreen = false;  // --fullscreen: fill the screen (F11 toggles)
    bool windowGiven = false;  // --window was given: it wins over the stored window size
    std::string assetsDir;     // --assets-dir DIR: the game's assets instead of the installed ones
};

/// Event names --until accepts (the trace's "event" values).
bool IsTraceEventName(const std::string& name);

/// Parses argv. On a bad option or value returns false with a one-line message in error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

/// The --help text.
std::string UsageText();

}  // namespace throng
