// Feeds arbitrary bytes to the JSON asset loaders through their one entry point. The first
// byte picks the kind; the rest is the file, written beside a copy of the game's assets so
// that it may name real templates (and itself, for include cycles). Templates are also
// instantiated and scenes built and run for a few frames, so that field values reach the
// components that use them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/TransformClip.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PhysicsLayers.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

std::filesystem::path g_root;

void WriteFile(const std::string& path, const char* data, std::size_t size)
{
    std::ofstream(g_root / path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

// Tuning assets by their registered name.
constexpr const char* TUNING[] = {"PlayerSettings", "GameCameraSettings", "LevelSegments", "EconomySettings"};
constexpr int FRAMES = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::LogCapture quiet;
    if (size == 0) return 0;
    const char* text = reinterpret_cast<const char*>(data) + 1;
    const std::size_t length = size - 1;
    WriteFile("fuzz/f.json", text, length);
    engine::Assets::ClearCache();
    const int kind = data[0] % 8;
    engine::World world(1);
    switch (kind) {
    case 0:
    case 1:
        if (auto prefab = engine::Assets::Load<engine::Prefab>("fuzz/f.json")) {
            if (kind == 1) {
                engine::Instantiate(*prefab);
                for (int i = 0; i < FRAMES; ++i) world.Tick(1.0f / 60.0f);
            }
        }
        break;
    case 2:
        // A scene: the build list names the input as its only scene.
        if (engine::SceneManager::LoadSceneNow(0) != nullptr) {
            for (int i = 0; i < FRAMES; ++i) world.Tick(1.0f / 60.0f);
        }
        break;
    case 3:
        (void)engine::Assets::Load<engine::AnimatorController>("fuzz/f.json");
        break;
    case 4:
        (void)engine::Assets::Load<engine::TransformClip>("fuzz/f.json");
        break;
    case 5: {
        // The one table: loaded from the input, then back from the game's file.
        engine::PhysicsLayers& layers = engine::PhysicsLayers::Instance();
        layers.LoadFile("fuzz/f.json");
        layers.LoadFile(engine::PhysicsLayers::ASSET_PATH);
        break;
    }
    default: {
        const auto* info = engine::ComponentRegistry::Instance().Find(TUNING[data[0] / 8 % 4]);
        if (info != nullptr) {
            engine::LoadContext ctx("fuzz");
            (void)engine::Assets::LoadUntypedFor(info->type, "fuzz/f.json", ctx);
        }
        break;
    }
    }
    engine::Assets::ClearCache();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_root = FuzzScratch() / "assets";
    std::filesystem::copy(engine::Assets::Root(), g_root, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(g_root / "fuzz");
    const std::string build = R"({"scenes": ["fuzz/f.json"]})";
    WriteFile("scenes/build.json", build.data(), build.size());
    engine::Assets::SetRoot(g_root.string());
    return 0;
}
