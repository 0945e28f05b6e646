/*
 * Checks the steps that load and unload scenes, frame by frame, and the refusal of broken step
 * lists. The tests write a build list and scene files through TempAssets and load build index 0 in
 * one call; the scene tests then tick the world by hand. A runner begins its list during that
 * load, so its first step is under way before the first Tick. The table at the end puts a
 * malformed entry into a scene and expects no scene at all, plus an error that points at the
 * entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetTestSupport.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "sequences/BaseSequence.h"
#include "sequences/LoadAsyncScene.h"
#include "sequences/LoadSceneAsync.h"

namespace {

// Both arguments are pasted in without escaping, so steps must be the text of a whole JSON array
// and name must hold no quotes. The tail closes the component, its list, the object, its list and
// the scene, in that order.
std::string RunnerScene(const std::string& name, const std::string& steps)
{
    return R"({"name": ")" + name + R"(", "objects": [{"name": "Runner", "components": [{"type": "BaseSequence", "_sequences": )" +
           steps + "}]}]}";
}

// Build indices follow this order: index 0 is scenes/a.json, whose text each test using this list
// supplies, and index 1 is scenes/b.json.
const char* BUILD = R"({"scenes": ["scenes/a.json", "scenes/b.json"]})";
const char* SCENE_B = R"({"name": "B", "objects": [{"name": "InB"}]})";

// The search covers the whole world, so the scene check leaves out runners of other loaded scenes.
// Null means either that the scene is not loaded or that it holds no runner.
BaseSequence* RunnerIn(engine::World& world, const std::string& scene)
{
    engine::Scene* s = world.FindScene(scene);
    if (s == nullptr) return nullptr;
    for (BaseSequence* b : world.FindObjectsOfType<BaseSequence>()) {
        if (b->GetGameObject()->GetScene() == s) return b;
    }
    return nullptr;
}

TEST(SceneSteps, LoadSceneAsyncWaitsForItsDoneFlagThenUnloadTakesOneFrame)
{
    engine::World world;
    TempAssets assets({{"scenes/build.json", BUILD},
                       {"scenes/a.json", RunnerScene("A", R"([{"type": "LoadSceneAsync", "_scene": "B"},
                                                              {"type": "UnLoadSceneAsync", "_scene": "B"}])")},
                       {"scenes/b.json", SCENE_B}});
    ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    BaseSequence* runner = RunnerIn(world, "A");
    ASSERT_NE(runner, nullptr);
    auto* step = dynamic_cast<LoadSceneAsync*>(runner->Steps()[0].get());
    ASSERT_NE(step, nullptr);
    // The operation exists before any frame has run, because the step started inside LoadSceneNow;
    // the loop below polls it through this pointer.
    ASSERT_NE(step->Operation(), nullptr);

    int frames = 0;
    // The limit of 10 ends the loop if the load stalls, and the assertion after it then fails. The
    // runner still has to be playing in the frame the flag turns true, since the step notices it
    // one frame later.
    while (!step->Operation()->IsDone() && frames < 10) {
        world.Tick(1.0f / 60.0f);
        ++frames;
        EXPECT_TRUE(runner->IsPlaying());
    }
    ASSERT_TRUE(step->Operation()->IsDone());
    EXPECT_NE(world.FindScene("A"), nullptr);  // additive: the runner's scene stays
    EXPECT_NE(world.FindScene("B"), nullptr);
    EXPECT_NE(world.Find("InB"), nullptr);

    world.Tick(1.0f / 60.0f);  // the done flag is seen; the unload starts
    EXPECT_TRUE(runner->IsPlaying());
    world.Tick(1.0f / 60.0f);  // the unload step's one frame
    EXPECT_FALSE(runner->IsPlaying());
    // The runner is done before B is known to be gone, so a few more frames leave room for the
    // unload itself to finish.
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_EQ(world.FindScene("B"), nullptr);
    EXPECT_EQ(world.Find("InB"), nullptr);
}

TEST(SceneSteps, LoadSceneDoesNotWaitAndTheLoadReplacesTheRunnersScene)
{
    engine::World world;
    TempAssets assets({{"scenes/build.json", BUILD},
                       {"scenes/a.json", RunnerScene("A", R"([{"type": "LoadScene", "_scene": "B"},
                                                              {"type": "WaitForSecond", "_time": 100}])")},
                       {"scenes/b.json", SCENE_B}});
    ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    // Held as a Ref because the runner is destroyed with its scene: the Ref then tests false,
    // where a raw pointer would dangle.
    engine::Ref<BaseSequence> runner = RunnerIn(world, "A");
    ASSERT_TRUE(runner);
    world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(runner);
    EXPECT_TRUE(runner->IsPlaying());  // on to the wait, the load under way
    // Six frames of 1/60 s make 0.1 s, far short of the 100 s wait, so the runner can end here
    // only through the loss of its scene.
    for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_EQ(world.FindScene("A"), nullptr);
    EXPECT_FALSE(runner);  // the run ended with its scene
    ASSERT_NE(world.GetActiveScene(), nullptr);
    EXPECT_EQ(world.GetActiveScene()->GetName(), "B");
}

TEST(SceneSteps, LoadAsyncSceneLoadsByBuildIndexOnItsFirstFrame)
{
    engine::World world;
    TempAssets assets({{"scenes/build.json", BUILD},
                       {"scenes/a.json", R"({"name": "A", "objects": [{"name": "Loader",
                           "components": [{"type": "LoadAsyncScene", "_scene": 1}]}]})"},
                       {"scenes/b.json", SCENE_B}});
    ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    auto* loader = engine::FindObjectOfType<MyUtilites::LoadAsyncScene>();
    ASSERT_NE(loader, nullptr);
    // Unlike the step in the first test, this component has not begun loading when LoadSceneNow
    // returns; that waits for the first Tick.
    EXPECT_EQ(loader->Operation(), nullptr);
    for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_EQ(world.FindScene("A"), nullptr);
    EXPECT_NE(world.FindScene("B"), nullptr);
}

// Broken entries: each refuses the whole scene, naming the file and the entry.
struct BrokenRow {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* steps;
    const char* error;  // expected part of the error line
};

class RefusedEntry : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(RefusedEntry, RefusesTheSceneNamingFileAndEntry)
{
    const BrokenRow& row = GetParam();
    engine::World world;
    // "Target" is a real object without extra components, so rows that name it fail for their own
    // reason and not for a missing object. It also puts the runner at /objects/1.
    TempAssets assets({{"scenes/build.json", R"({"scenes": ["scenes/bad.json"]})"},
                       {"scenes/bad.json", R"({"name": "Bad", "objects": [{"name": "Target"},
                           {"name": "Runner", "components": [{"type": "BaseSequence", "_sequences": )" +
                                               std::string(row.steps) + "}]}]}"}});
    engine::LogCapture log;
    EXPECT_EQ(engine::SceneManager::LoadSceneNow(0), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, row.error)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
    EXPECT_EQ(world.FindScene("Bad"), nullptr);
}

// The number after _sequences is the entry's index: in UnknownType the valid WaitOneFrame is 0, so
// the error names 1. A field that is present but wrong is added to the path, while a missing field
// leaves the path at the entry. The last two rows give just the tail of the path, as a partial
// match is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedEntry,
    ::testing::Values(
        BrokenRow{"UnknownType", R"([{"type": "WaitOneFrame"}, {"type": "WaitForEver"}])",
                  "scenes/bad.json: /objects/1/components/0/_sequences/1/type: unknown step type \"WaitForEver\""},
        BrokenRow{"NoType", R"([{"_time": 1}])", "scenes/bad.json: /objects/1/components/0/_sequences/0/type: missing step type"},
        BrokenRow{"EmptyEntry", R"([null])", "scenes/bad.json: /objects/1/components/0/_sequences/0: expected a step"},
        BrokenRow{"NullReference", R"([{"type": "DestroySceneObject", "_gameObject": null}])",
                  "scenes/bad.json: /objects/1/components/0/_sequences/0/_gameObject: missing reference"},
        BrokenRow{"MissingField", R"([{"type": "WaitOneFrame"}, {"type": "DestroySceneObject"}])",
                  "scenes/bad.json: /objects/1/components/0/_sequences/1: DestroySceneObject needs \"_gameObject\""},
        BrokenRow{"EmptyArrayElement", R"([{"type": "SetActiveObject", "_objects": ["Target", ""], "_setActive": true}])",
                  "scenes/bad.json: /objects/1/components/0/_sequences/0/_objects/1: missing reference"},
        BrokenRow{"NoSuchObject", R"([{"type": "DestroySceneObject", "_gameObject": "Nowhere"}])",
                  "scenes/bad.json: /objects/1/components/0/_sequences/0/_gameObject: no object at path \"Nowhere\""},
        BrokenRow{"WrongComponent", R"([{"type": "FadeAlphaUiImage", "_image": "Target", "_start": 0, "_end": 1, "_time": 1}])",
                  "/_sequences/0/_image: the object at \"Target\" has no component"},
        BrokenRow{"UnknownField", R"([{"type": "WaitOneFrame", "_time": 2}])",
                  "/_sequences/0/_time: unknown field \"_time\" of WaitOneFrame"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
