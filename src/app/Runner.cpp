#include "app/Runner.h"

#include <cstdio>

#include <memory>

#include "app/AutoPlayer.h"
#include "app/LevelCheck.h"
#include "app/Recorder.h"
#include "app/ReplayRunLine.h"
#include "app/Script.h"
#include "app/ShopBot.h"
#include "app/TraceWriter.h"
#include "app/SceneFile.h"
#include "app/WindowRunner.h"
#include "engine/app/Application.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/files/Files.h"
#include "engine/files/FolderLock.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameManager.h"

#if defined(THRONG_HAS_BACKEND) && THRONG_HAS_BACKEND
#include "backend/SdlInputSource.h"
#endif

namespace throng {

bool StartFirstScene(const Options& options)
{
    if (options.scene.size() > 5 && options.scene.ends_with(".json")) {
        if (LoadSceneFile(options.scene) == nullptr) {
            std::fprintf(stderr, "throng: the scene file \"%s\" could not be loaded (see the log above)\n",
                         options.scene.c_str());
            return false;
        }
        return true;
    }
    int index = 0;
    if (!options.scene.empty()) {
        index = engine::SceneManager::BuildIndexOf(options.scene);
        if (index < 0) {
            std::fprintf(stderr, "throng: no scene named \"%s\" in the build list\n", options.scene.c_str());
            return false;
        }
    }
    if (engine::SceneManager::LoadSceneNow(index) == nullptr) {
        std::fprintf(stderr, "throng: the first scene could not be loaded (see the log above)\n");
        return false;
    }
    return true;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f != nullptr) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool OpenOutput(const std::string& path, const char* option, FilePtr& out)
{
    if (path.empty()) return true;
    out.reset(std::fopen(path.c_str(), "wb"));
    if (!out) std::fprintf(stderr, "throng: %s: cannot write \"%s\"\n", option, path.c_str());
    return out != nullptr;
}

}  // namespace

int RunHeadless(const Options& options)
{
    if (!options.script.empty() && !options.replay.empty()) {
        std::fprintf(stderr, "throng: --script and --replay both name an input; give one\n");
        return 2;
    }
    // The whole script is read before the run starts, so a bad line costs no run.
    Script script;
    const std::string& scriptPath = options.replay.empty() ? options.script : options.replay;
    if (!scriptPath.empty()) {
        std::string error;
        if (!LoadScript(scriptPath, script, error)) {
            std::fprintf(stderr, "throng: %s\n", error.c_str());
            return 2;
        }
    }
    std::uint32_t seed = options.seed;
    if (!options.replay.empty() && !options.hasSeed && script.hasSeed) seed = script.seed;
    int level = options.level;
    if (!options.replay.empty() && level == 0 && script.level > 0) {
        level = script.level;
        GameManager::OverrideFirstLevel(level - 1);
    }
    FilePtr traceFile;
    FilePtr recordFile;
    if (!OpenOutput(options.trace, "--trace", traceFile) || !OpenOutput(options.record, "--record", recordFile)) {
        return 2;
    }

    engine::World world(seed);
    world.GetOrAddSystem<engine::RenderScene>().SetInterpolation(options.interpolation);
    TraceWriter* trace = nullptr;
    if (traceFile || !options.until.empty()) {
        auto owned = std::make_unique<TraceWriter>(traceFile.get());
        trace = owned.get();
        if (!options.until.empty()) trace->StopAt(options.until);
        world.AddSystem(std::move(owned));
    }
    std::unique_ptr<ScriptPlayer> player;
    if (!scriptPath.empty()) player = std::make_unique<ScriptPlayer>(script);
#if defined(THRONG_HAS_BACKEND) && THRONG_HAS_BACKEND
    // Scripted keys and pad take the front end's device mapping, as in the window: a held
    // key steers the crowd here too. Pointer and touch events go straight in.
    std::unique_ptr<backend::SdlInputSource> devices;
    if (player) {
        devices = std::make_unique<backend::SdlInputSource>();
        backend::SdlInputSource* src = devices.get();
        world.GetInput().SetSource(src);
        player->SetInputSink([&world, src](const engine::InputEvent& e) {
            if (e.type == engine::InputEventType::KeyDown || e.type == engine::InputEventType::KeyUp) {
                src->InjectKey(e.key, e.type == engine::InputEventType::KeyDown);
            } else {
                world.GetInput().Push(e);
            }
        });
        player->SetPadSink([src](engine::PadButton b, bool down) { src->InjectPadButton(b, down); },
                           [src](float x) { src->InjectStick(x); });
    }
#endif
    std::unique_ptr<Recorder> recorder;
    if (recordFile) recorder = std::make_unique<Recorder>(recordFile.get(), seed, level);
    std::unique_ptr<AutoPlayer> bot;
    if (options.autoplay) {
        bot = std::make_unique<AutoPlayer>(options.runs, stdout,
                                           options.idle ? AutoPlayer::Style::Idle : AutoPlayer::Style::Good);
    }
    std::unique_ptr<ShopBot> shopper;
    if (options.autoplay && options.shop) shopper = std::make_unique<ShopBot>();
    // A replayed bot run prints the bot's lines; the bot is not there to print them.
    std::unique_ptr<ReplayRunLine> runLine;
    if (!options.replay.empty() && !bot) runLine = std::make_unique<ReplayRunLine>();
    if (!StartFirstScene(options)) return 1;
    const float frameDt = 1.0f / 60.0f;
    double time = 0.0;
    int code = 0;
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        // Script time counts whole frames, so a replay lands every event on the same frame.
        time = static_cast<double>(frame) / 60.0;
        if (options.seconds >= 0.0 && time >= options.seconds - 1e-9) break;
        if (runLine) runLine->BeforeFrame();
        if (player) {
            player->BeforeFrame(world, time);
            // A replay ends where its recording ended, or when its input runs out.
            if (player->EndReached() || (!options.replay.empty() && player->RanOut(time))) break;
        }
        if (recorder) recorder->BeforeDirectInput();
        if (bot) bot->BeforeFrame(world);
        if (recorder) recorder->AfterDirectInput(time);
        world.Tick(frameDt);
        if (recorder) recorder->AfterFrame(world, time);
        time = static_cast<double>(frame + 1) / 60.0;
        // A refused scene was logged with its file and pointer; without it there is no game.
        if (!engine::SceneManager::LoadFailure().empty()) {
            code = 1;
            break;
        }
        if (engine::Application::IsQuitRequested() || (bot && bot->Done()) || (trace && trace->StopReached())) break;
    }
    if (recorder) recorder->Finish(time);
    engine::PreferenceStore::Instance().Save();
    return code;
}

int Run(const Options& options)
{
    if (!options.dataDir.empty()) engine::Files::SetPersistentDataPath(options.dataDir);
    // One game per data folder: a second would keep its own copy of the progress and each
    // would overwrite the other's wins.
    engine::FolderLock dataLock;
    std::string lockError;
    if (!dataLock.Acquire(engine::Files::PersistentDataPath(), lockError)) {
        std::fprintf(stderr, "throng: %s\n", lockError.c_str());
        return 1;
    }
    if (options.dev) engine::Application::SetDevelopmentBuild(true);
    if (options.checkLevels) return CheckLevels(options);
    if (options.level > 0) GameManager::OverrideFirstLevel(options.level - 1);
    if (options.headless || (NeedsHeadless(options) && !WindowCanRun(options))) return RunHeadless(options);
    if (HasWindowFrontEnd()) return RunWindow(options);
    // A build without the window front end still plays the game out.
    engine::Log::Warning("no window front end in this build; running headless");
    return RunHeadless(options);
}

}  // namespace throng
