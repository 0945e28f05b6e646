/*
 * Settles a run's inputs and outputs, then ties the optional parts of the run to the frame driver.
 * Prepare comes first, because the hooks are built from the script, files, seed and level it fills
 * in. The constructor makes only the parts the options ask for, and Attach registers callbacks for
 * those that exist; a callback that returns false asks for the run to stop. The plan, options and
 * world are held by reference and the recorder uses the plan's file, so they must outlive the
 * hooks.
 */
#include "app/RunHooks.h"

#include "app/AutoPlayer.h"
#include "app/FrameDriver.h"
#include "app/Recorder.h"
#include "app/ReplayRunLine.h"
#include "app/ShopBot.h"
#include "app/TraceWriter.h"
#include "engine/app/Application.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "game/GameManager.h"

namespace throng {

namespace {

// An empty path means the option was not given: that counts as success and leaves out null. Mode
// "wb" empties an existing file.
bool OpenOutput(const std::string& path, const char* option, RunPlan::FilePtr& out)
{
    if (path.empty()) return true;
    out.reset(std::fopen(path.c_str(), "wb"));
    if (!out) std::fprintf(stderr, "throng: %s: cannot write \"%s\"\n", option, path.c_str());
    return out != nullptr;
}

}  // namespace

bool RunPlan::Prepare(const Options& options)
{
    if (!options.script.empty() && !options.replay.empty()) {
        std::fprintf(stderr, "throng: --script and --replay both name an input; give one\n");
        return false;
    }
    replay = !options.replay.empty();
    const std::string& path = replay ? options.replay : options.script;
    hasScript = !path.empty();
    if (hasScript) {
        std::string error;
        if (!LoadScript(path, script, error)) {
            std::fprintf(stderr, "throng: %s\n", error.c_str());
            return false;
        }
    }
    seed = options.seed;
    // A seed on the command line wins over the recording's. Only a replay takes the header's seed
    // and level; a plain --script run ignores them.
    if (replay && !options.hasSeed && script.hasSeed) seed = script.seed;
    level = options.level;
    if (replay && level == 0 && script.level > 0) {
        level = script.level;
        // The override counts from 0 while the header counts from 1, so a recorded level 3 is
        // passed as 2.
        GameManager::OverrideFirstLevel(level - 1);
    }
    // Opened last, so a script that fails to load does not empty an existing trace or record file.
    // If the trace cannot be opened, the record file is not touched.
    return OpenOutput(options.trace, "--trace", trace) && OpenOutput(options.record, "--record", record);
}

RunHooks::RunHooks(const Options& options, RunPlan& plan, engine::World& world, engine::DebugConsole* eventsConsole)
    : _options(options), _plan(plan), _world(world)
{
    // The writer is also needed without a trace file, for --until or the console; it then gets a
    // null file.
    if (plan.trace || !options.until.empty() || eventsConsole != nullptr) {
        auto owned = std::make_unique<TraceWriter>(plan.trace.get());
        // The raw pointer is taken before the move below hands ownership to the world.
        _trace = owned.get();
        if (!options.until.empty()) _trace->StopAt(options.until);
        // The console's Game events tab lists the run's events as the trace records them.
        _trace->ShowInConsole(eventsConsole);
        world.AddSystem(std::move(owned));
    }
    if (plan.hasScript) _player = std::make_unique<ScriptPlayer>(plan.script);
    if (plan.record) _recorder = std::make_unique<Recorder>(plan.record.get(), plan.seed, plan.level);
    if (options.autoplay) {
        _bot = std::make_unique<AutoPlayer>(options.runs, stdout,
                                            options.idle ? AutoPlayer::Style::Idle : AutoPlayer::Style::Good);
    }
    if (options.autoplay && options.shop) _shopper = std::make_unique<ShopBot>();
    // A replayed bot run prints the bot's lines; the bot is not there to print them.
    if (plan.replay && !_bot) _runLine = std::make_unique<ReplayRunLine>();
}

// Defined here, where the held types are complete; unique_ptr cannot delete the types the header
// only declares.
RunHooks::~RunHooks() = default;

void RunHooks::SetScriptInput(ScriptInput input)
{
    if (!_player) return;
    if (input.events) _player->SetInputSink(std::move(input.events));
    if (input.padButtons || input.stick) _player->SetPadSink(std::move(input.padButtons), std::move(input.stick));
}

void RunHooks::Attach(FrameDriver& driver)
{
    if (_runLine) {
        driver.AddBeforeFrame([this](double) {
            _runLine->BeforeFrame();
            return true;
        });
    }
    if (_player) {
        driver.AddBeforeFrame([this](double time) {
            _player->BeforeFrame(_world, time);
            // A replay ends where its recording ended, or when its input runs out.
            return !(_player->EndReached() || (_plan.replay && _player->RanOut(time)));
        });
        // Answers for a coming frame's time without applying any script line.
        driver.AddStopAhead([this](double next) { return _player->EndsBy(next, _plan.replay); });
    }
    if (_recorder || _bot) {
        driver.AddBeforeFrame([this](double time) {
            // The bot's call must stay between these two: the button's path is noted before the
            // click can change the panel, and the restart is counted after it.
            if (_recorder) _recorder->BeforeDirectInput();
            if (_bot) _bot->BeforeFrame(_world);
            if (_recorder) _recorder->AfterDirectInput(time);
            return true;
        });
    }
    if (_recorder) {
        driver.AddAfterFrame([this](double time) {
            _recorder->AfterFrame(_world, time);
            return true;
        });
    }
    driver.AddAfterFrame([this](double) {
        // A refused scene was logged with its file and pointer; without it there is no game.
        if (_stopOnLoadFailure && !engine::SceneManager::LoadFailure().empty()) _loadFailed = true;
        return !(_loadFailed || (_bot && _bot->Done()) || (_trace && _trace->StopReached()));
    });
}

void RunHooks::Finish(double time)
{
    if (_recorder) _recorder->Finish(time);
}

}  // namespace throng
