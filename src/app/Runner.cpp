#include "app/Runner.h"

#include <cstdio>

#include <memory>

#include "app/AutoPlayer.h"
#include "app/SceneFile.h"
#include "app/WindowRunner.h"
#include "engine/app/Application.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameManager.h"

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
    engine::World world(options.seed);
    std::unique_ptr<AutoPlayer> bot;
    if (options.autoplay) bot = std::make_unique<AutoPlayer>(options.runs);
    if (!StartFirstScene(options)) return 1;
    const float frameDt = 1.0f / 60.0f;
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (bot) bot->BeforeFrame(world);
        world.Tick(frameDt);
        if (engine::Application::IsQuitRequested() || (bot && bot->Done())) break;
    }
    engine::PreferenceStore::Instance().Save();
    return 0;
}

int Run(const Options& options)
{
    if (!options.dataDir.empty()) engine::Files::SetPersistentDataPath(options.dataDir);
    if (options.dev) engine::Application::SetDevelopmentBuild(true);
    if (options.level > 0) GameManager::OverrideFirstLevel(options.level - 1);
    if (options.headless) return RunHeadless(options);
    if (HasWindowFrontEnd()) return RunWindow(options);
    // A build without the window front end still plays the game out.
    engine::Log::Warning("no window front end in this build; running headless");
    return RunHeadless(options);
}

}  // namespace throng
