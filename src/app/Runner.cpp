#include "app/Runner.h"

#include <cstdio>

#include <memory>

#include "app/FrameDriver.h"
#include "app/LevelCheck.h"
#include "app/RunHooks.h"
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

int RunHeadless(const Options& options)
{
    RunPlan plan;
    if (!plan.Prepare(options)) return 2;
    engine::World world(plan.seed);
    world.GetOrAddSystem<engine::RenderScene>().SetInterpolation(options.interpolation);
    RunHooks hooks(options, plan, world, nullptr);
#if defined(THRONG_HAS_BACKEND) && THRONG_HAS_BACKEND
    // Scripted keys and pad take the front end's device mapping, as in the window: a held
    // key steers the crowd here too. Pointer and touch events go straight in.
    std::unique_ptr<backend::SdlInputSource> devices;
    if (plan.hasScript) {
        devices = std::make_unique<backend::SdlInputSource>();
        backend::SdlInputSource* src = devices.get();
        world.GetInput().SetSource(src);
        ScriptInput input;
        input.events = [&world, src](const engine::InputEvent& e) {
            if (e.type == engine::InputEventType::KeyDown || e.type == engine::InputEventType::KeyUp) {
                src->InjectKey(e.key, e.type == engine::InputEventType::KeyDown);
            } else {
                world.GetInput().Push(e);
            }
        };
        input.padButtons = [src](engine::PadButton b, bool down) { src->InjectPadButton(b, down); };
        input.stick = [src](float x) { src->InjectStick(x); };
        hooks.SetScriptInput(std::move(input));
    }
#endif
    if (!StartFirstScene(options)) return 1;
    FrameDriver driver(world);
    hooks.Attach(driver);
    FrameDriver::Settings settings;
    settings.frames = options.frames;
    settings.seconds = options.seconds;
    driver.Run(settings);
    hooks.Finish(driver.Time());
    engine::PreferenceStore::Instance().Save();
    return hooks.LoadFailed() ? 1 : 0;
}

int Run(const Options& options)
{
    // The level check plays each level in a process and a scratch folder of its own: it never
    // opens this data folder, so a game running in it does not stop the check.
    if (options.checkLevels) return CheckLevels(options);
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
    if (options.level > 0) GameManager::OverrideFirstLevel(options.level - 1);
    if (options.headless) return RunHeadless(options);
    if (HasWindowFrontEnd()) return RunWindow(options);
    // A build without the window front end still plays the game out.
    engine::Log::Warning("no window front end in this build; running headless");
    return RunHeadless(options);
}

}  // namespace throng
