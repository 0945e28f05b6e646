#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/input/InputEvent.h"
#include "engine/input/PadButton.h"

namespace engine {
class DebugConsole;
class World;
}

namespace throng {

class AutoPlayer;
class FrameDriver;
class Recorder;
class ReplayRunLine;
class ShopBot;
class TraceWriter;

/// What a run reads and writes, settled before it starts so a bad file costs no run: the
/// script or replay, the seed and level a replay brings, the trace and record files.
struct RunPlan {
    struct FileCloser {
        void operator()(std::FILE* f) const
        {
            if (f != nullptr) std::fclose(f);
        }
    };
    using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

    Script script;
    bool hasScript = false;
    bool replay = false;
    std::uint32_t seed = 1;
    int level = 0;
    FilePtr trace;
    FilePtr record;

    /// Reads the options' files; on a refusal prints one line and returns false (exit 2).
    bool Prepare(const Options& options);
    /// The run's time must be constant frames: traces, recordings and replays repeat.
    bool NeedsConstantTime() const { return hasScript || replay || trace || record; }
};

/// Where scripted input goes; unset parts go straight into the World's input.
struct ScriptInput {
    std::function<void(const engine::InputEvent&)> events;
    std::function<void(engine::PadButton, bool)> padButtons;
    std::function<void(float)> stick;
};

/// The run's hooks on a frame driver, headless or in a window: the trace writer (and
/// --until), scripted input, the recorder, the autoplay bot and its shop, a replay's run lines.
class RunHooks {
public:
    /// Adds the trace writer to the world (also when only the console shows the events) and
    /// makes the players, before the first scene loads so they hear its first events.
    RunHooks(const Options& options, RunPlan& plan, engine::World& world, engine::DebugConsole* eventsConsole);
    ~RunHooks();
    RunHooks(const RunHooks&) = delete;
    RunHooks& operator=(const RunHooks&) = delete;

    /// The script plays into these (the front end's devices).
    void SetScriptInput(ScriptInput input);
    /// In a window a refused scene shows its error screen instead of stopping the run.
    void KeepRunningOnLoadFailure() { _stopOnLoadFailure = false; }
    /// Adds the hooks, in the order a frame needs them.
    void Attach(FrameDriver& driver);
    /// Writes the recording's end line at the time the run stopped.
    void Finish(double time);
    /// A refused scene stopped the run (nothing to play).
    bool LoadFailed() const { return _loadFailed; }

private:
    const Options& _options;
    RunPlan& _plan;
    engine::World& _world;
    TraceWriter* _trace = nullptr;  // owned by the World
    std::unique_ptr<ScriptPlayer> _player;
    std::unique_ptr<Recorder> _recorder;
    std::unique_ptr<AutoPlayer> _bot;
    std::unique_ptr<ShopBot> _shopper;
    std::unique_ptr<ReplayRunLine> _runLine;
    bool _stopOnLoadFailure = true;
    bool _loadFailed = false;
};

}  // namespace throng
