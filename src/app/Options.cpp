/*
 * Turns the command line into an Options value, or into a one-line error. ParseOptions walks the
 * arguments once, taking the following argument where an option needs a value and passing it to
 * the strict number, size or event-name checks. Those helpers write their output only on success.
 * Rules that involve two options are checked after the walk, when the order they were given in no
 * longer matters. UsageText holds the help separately, so a new option needs both a branch in the
 * parser and a line there.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace throng {

namespace {

// Accepts the text only if all of it is one whole number from min to max. "12a", "+5", " 5" and an
// empty text are refused, as from_chars skips no leading space, takes no plus sign and must stop
// exactly at the end.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max)
{
    // Parsed as long long and narrowed after the range check, so "-1" for an unsigned T is refused
    // and does not wrap to a huge number. T's limits must themselves fit in long long.
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < static_cast<long long>(min) || value > static_cast<long long>(max)) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

// "WxH" with both sides 64..16384.
bool ParseSize(const std::string& text, int& width, int& height)
{
    // "540x960" splits into "540" and "960". In "540x960x2" the second part is "960x2", which
    // ParseNumber refuses.
    const auto x = text.find('x');
    int w = 0;
    int h = 0;
    if (x == std::string::npos || !ParseNumber<int>(text.substr(0, x), w, 64, 16384) ||
        !ParseNumber<int>(text.substr(x + 1), h, 64, 16384)) {
        return false;
    }
    // Written only once both sides are good, so a bad height does not leave a new width behind.
    width = w;
    height = h;
    return true;
}

// The error text for --until in ParseOptions repeats these names by hand; change both together.
const char* const TRACE_EVENTS[] = {"start", "stop",  "lose",       "win",         "restart",  "panel",
                                    "gate",  "pickup", "death",     "fight-start", "fight-end", "log"};

// Like ParseNumber, the whole text must be the number; fractions such as "2.5" are fine. Refusing
// negatives keeps -1 free to mean no limit.
bool ParseSeconds(const std::string& text, double& out)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", so the finite check is needed; a nan would even slip
    // past value < 0.0, as that comparison is false for it.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0) return false;
    out = value;
    return true;
}

}  // namespace

// An exact match, case included: "win" is known, "Win" is not.
bool IsTraceEventName(const std::string& name)
{
    for (const char* n : TRACE_EVENTS) {
        if (name == n) return true;
    }
    return false;
}

// One string joined from adjacent literals, so each line needs its own \n.
std::string UsageText()
{
    return "usage: throng [options]\n"
           "  --help              show this help and exit\n"
           "  --version           print the version and exit\n"
           "  --headless          run without a window\n"
           "  --frames N          stop after N frames\n"
           "  --seed S            seed of the random numbers (0..4294967295)\n"
           "  --data-dir DIR      folder for preferences and saves\n"
           "  --scene NAME        start with the named scene instead of the first one\n"
           "                      (or a scene file, a path ending in .json)\n"
           "  --window WxH        window size in points (default 540x960)\n"
           "  --screenshot FILE   write the last frame as a PNG and exit (with --frames N,\n"
           "                      default 60)\n"
           "  --dev               debug aids of a development build (console: F1 or `)\n"
           "  --no-interpolation  draw what the physics steps move where the last step left it\n"
           "  --autoplay          a bot plays: taps to play, steers through the level, restarts\n"
           "  --idle              with --autoplay: the bot holds the middle and never steers\n"
           "  --shop              with --autoplay: the bot buys upgrades between runs\n"
           "  --runs N            stop after N runs (with --autoplay)\n"
           "  --level N           play level N (1-based; past the authored ones, generated);\n"
           "                      the stored progress is left as it is\n"
           "  --check-levels      play every authored level with the bot and with the idle\n"
           "                      player, one line a level; exit 1 if the bot loses one or the\n"
           "                      idle player wins one from level 4 on\n"
           "  --generated N       with --check-levels: also the first N generated levels\n"
           "  --script FILE       timed input, JSON lines (see the README); coordinates are\n"
           "                      pixels of a 1080x1920 screen, in the window too\n"
           "  --trace FILE        write steps and game events as JSON lines\n"
           "  --record FILE       write the run's input in the --script form\n"
           "  --replay FILE       play a recorded script with its seed and level\n"
           "  --until EVENT       stop at the first such event (win, lose, fight-end, ...)\n"
           "  --seconds T         stop after T game seconds\n"
           "                      (in a window, a script, trace, record or replay ticks whole\n"
           "                      frames of 1/60 s, as headless runs do, so runs repeat)\n"
           "  --fullscreen        fill the screen (F11 switches in the game)\n"
           "  --assets-dir DIR    the game's assets folder (default: the installed one next to\n"
           "                      the program; THRONG_ASSETS_DIR also names one)\n";
}

// args must start with the first option, not the program name, which would be refused as unknown.
// Parsing stops at the first error, and by then o may already hold the options before it. When an
// option is repeated, the last value wins.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. The reference a still names the option afterwards, which the error
        // messages rely on.
        auto value = [&](std::string& out) {
            // A following "--" word counts as a missing value, so "--trace --dev" is an error and
            // not a file named "--dev". A single dash passes: "--frames -1" reaches ParseNumber
            // and gets the range message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Does not end the parsing: a bad argument after --help still makes the call fail.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // 0 is allowed here, but the last check below refuses it together with --screenshot.
            // The default -1 for no limit cannot be typed.
            if (!ParseNumber<long long>(v, o.frames, 0, std::numeric_limits<long long>::max())) {
                error = "--frames expects a whole number >= 0, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber<std::uint32_t>(v, o.seed, 0, std::numeric_limits<std::uint32_t>::max())) {
                error = "--seed expects a whole number 0..4294967295, got \"" + v + "\"";
                return false;
            }
            // Tells an explicit "--seed 1" from the default seed, which is also 1.
            o.hasSeed = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            // An empty argument (\"\" in a shell) gets through value(), so it is caught here.
            if (o.dataDir.empty()) {
                error = "--data-dir expects a folder";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--window") {
            if (!value(v)) return false;
            if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window expects WIDTHxHEIGHT, each 64..16384, got \"" + v + "\"";
                return false;
            }
            // Set only after the size has parsed; the size alone would not show whether the
            // default was asked for.
            o.windowGiven = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
            if (o.screenshot.empty()) {
                error = "--screenshot expects a file name";
                return false;
            }
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--no-interpolation") {
            // The one switch that turns a field off: interpolation is on by default.
            o.interpolation = false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--idle") {
            o.idle = true;
        } else if (a == "--shop") {
            o.shop = true;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--generated") {
            if (!value(v)) return false;
            // CheckLevels starts two runs for each of these levels, so the upper bound means up to
            // 200000 runs on top of the authored ones.
            if (!ParseNumber<int>(v, o.generated, 0, 100000)) {
                error = "--generated expects a whole number 0..100000, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--runs") {
            if (!value(v)) return false;
            // Starts at 1, so neither 0 nor the default -1, no limit, can be given.
            if (!ParseNumber<int>(v, o.runs, 1, std::numeric_limits<int>::max())) {
                error = "--runs expects a whole number >= 1, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--level") {
            if (!value(v)) return false;
            // Level numbers start at 1 because 0 in the field means that no level was asked for.
            if (!ParseNumber<int>(v, o.level, 1, 1000000)) {
                error = "--level expects a level number >= 1, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--script" || a == "--trace" || a == "--record" || a == "--replay") {
            // The four file options share their checks; only the field differs. The last case
            // needs no test, as the branch admits just these four names.
            std::string& target = a == "--script" ? o.script : a == "--trace" ? o.trace : a == "--record" ? o.record : o.replay;
            if (!value(target)) return false;
            if (target.empty()) {
                error = a + " expects a file name";
                return false;
            }
        } else if (a == "--until") {
            if (!value(o.until)) return false;
            // Checked here so that a misspelt event is reported at once and does not become a stop
            // that can never happen.
            if (!IsTraceEventName(o.until)) {
                error = "--until expects an event name (start, stop, win, lose, restart, panel, gate, pickup, death, "
                        "fight-start, fight-end, log), got \"" + o.until + "\"";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!ParseSeconds(v, o.seconds)) {
                error = "--seconds expects a number of seconds >= 0, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--assets-dir") {
            if (!value(o.assetsDir)) return false;
            if (o.assetsDir.empty()) {
                error = "--assets-dir expects a folder";
                return false;
            }
        } else {
            // Also where words without dashes end up, since there are no positional arguments.
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // A picture is taken of a drawn frame: asked for without one, it would silently be none.
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot draws the game in a window; it cannot go with --headless";
        return false;
    }
    // Only an explicit 0 is refused. Without --frames the value is -1, which passes and is left
    // unchanged, so the 60 frames named in the help are not filled in here.
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs at least one frame (--frames N with N >= 1)";
        return false;
    }
    return true;
}

}  // namespace throng
