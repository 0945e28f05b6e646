/*
 * Loads scenes from a build list through SceneManager and checks when the switch happens, what
 * survives it and what a refused load leaves behind. A request returns an operation at once, and
 * ticking the World carries it out; LoadSceneNow alone gives the scene back directly. The fixture
 * supplies two good scenes and one with a dangling reference, and the last two tests bring damaged
 * files of their own.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "TestComponents.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Scenes : public ::testing::Test {
protected:
    // The order in build.json gives the indices: A is 0, B is 1 and the broken scene is 2. Scenes
    // are looked up by the "name" inside the file, which differs here from the file name.
    TempAssets assets{
        {"scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/broken.json"]})"},
        {"scenes/a.json", R"({"name": "A", "objects": [
            {"name": "Keeper", "components": [{"type": "Probe", "label": "a"}]},
            {"name": "Other", "components": [{"type": "Probe", "target": "Keeper"}]}]})"},
        {"scenes/b.json", R"({"name": "B", "objects": [{"name": "InB", "components": [{"type": "Probe", "label": "b"}]}]})"},
        {"scenes/broken.json", R"({"name": "Broken", "objects": [{"name": "x", "components": [{"type": "Probe", "target": "Nowhere"}]}]})"},
    };
    // Declared after the assets, so it is built once they exist and goes before they do.
    World world;
};

}  // namespace

// Keeper and Other are separate roots of one scene, so a reference between them can be resolved
// only across the scene's whole set of objects.
TEST_F(Scenes, LoadNowBuildsTheSceneWithCrossRootReferences)
{
    Scene* a = SceneManager::LoadSceneNow(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(a->GetBuildIndex(), 0);
    EXPECT_EQ(world.GetActiveScene(), a);
    EXPECT_EQ(world.Find("Other")->GetComponent<Probe>()->target.Get(), world.Find("Keeper"));
    EXPECT_EQ(SceneManager::BuildIndexOf("B"), 1);
}

// A load by name replaces the running scene, but only within the next Tick. Until then the old
// objects live, which lets the code that asked for the load finish its frame.
TEST_F(Scenes, SingleLoadSwitchesAtFrameEndAndKeepsDontDestroyOnLoad)
{
    SceneManager::LoadSceneNow(0);
    GameObject* keeper = world.Find("Keeper");
    DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the switch where a
    // raw pointer could not.
    Ref<GameObject> other(world.Find("Other"));
    auto op = SceneManager::LoadScene("B");
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(other);  // nothing is torn down mid-frame
    world.Tick(1.0f / 60);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FALSE(other);
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_NE(world.Find("InB"), nullptr);
    EXPECT_EQ(world.GetActiveScene()->GetName(), "B");
    // Keeper lives on, yet the scene it came from no longer counts as loaded.
    EXPECT_EQ(world.LoadedScenes().size(), 1u);
}

// Follows an async load over two frames: still pending after the first Tick, done after the
// second, with Completed raised by then. Additive mode leaves A's objects alone and A stays the
// active scene; unloading B takes only B's objects.
TEST_F(Scenes, AdditiveAsyncLoadIsDoneAFrameLaterAndUnloadsByName)
{
    SceneManager::LoadSceneNow(0);
    auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    bool completed = false;
    op->Completed.Add([&](AsyncOperation&) { completed = true; });
    world.Tick(1.0f / 60);
    EXPECT_FALSE(op->IsDone());
    world.Tick(1.0f / 60);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(world.LoadedScenes().size(), 2u);
    EXPECT_EQ(world.GetActiveScene()->GetName(), "A");
    EXPECT_NE(world.Find("Keeper"), nullptr);

    auto unload = SceneManager::UnloadSceneAsync("B");
    world.Simulate(2.0f / 60);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(world.Find("InB"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
}

// Asks for a scene that can't be built and for one that isn't listed. Both requests still return
// an operation, so callers must look at Succeeded, since IsDone is true for a failure too.
TEST_F(Scenes, BrokenOrUnknownScenesAreRefusedAndTheRunningSceneStays)
{
    SceneManager::LoadSceneNow(0);
    LogCapture log;
    auto broken = SceneManager::LoadScene(2);
    auto unknown = SceneManager::LoadScene("Nope");
    world.Tick(1.0f / 60);
    EXPECT_TRUE(broken->IsDone());
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_FALSE(unknown->Succeeded());
    EXPECT_TRUE(log.Contains(LogType::Error, "scenes/broken.json: /objects/0/components/0/target: no object at path"));
    EXPECT_TRUE(log.Contains(LogType::Error, "no scene named \"Nope\""));
    // The Probes of scene A are still there, as neither failure tore the scene down.
    EXPECT_EQ(world.FindObjectOfType<Probe>() != nullptr, true);
}

// The async load is called first, but the unknown name is refused before it, and the order of
// refusal decides which line is kept.
TEST_F(Scenes, TheFirstRefusedLoadIsKeptForTheRunToEndOn)
{
    SceneManager::LoadSceneNow(0);
    EXPECT_EQ(SceneManager::LoadFailure(), "");
    LogCapture log;
    SceneManager::LoadSceneAsync(2);
    SceneManager::LoadScene("Nope");
    // Three frames let the async load run to its end as well, so its later failure has had the
    // chance to replace the kept line.
    for (int frame = 0; frame < 3; ++frame) world.Tick(1.0f / 60);
    // The name was asked for first: its line is the one kept.
    EXPECT_EQ(SceneManager::LoadFailure(), "LoadScene: no scene named \"Nope\" in the build list");
}

// The text of game.json breaks off, so its name "Game" can't be read from it. The request by name
// must then report the malformed file, in a single error line, and not just an unknown name.
TEST(SceneFailure, AnUnreadableSceneFileIsNamedInsteadOfItsMissingName)
{
    TempAssets assets({
        {"scenes/build.json", R"({"scenes": ["scenes/boot.json", "scenes/game.json"]})"},
        {"scenes/boot.json", R"({"name": "Boot", "objects": []})"},
        {"scenes/game.json", R"({"name": "Game", "objects": [)"},
    });
    World world;
    ASSERT_NE(SceneManager::LoadSceneNow(0), nullptr);
    LogCapture log;
    auto op = SceneManager::LoadScene("Game");
    world.Tick(1.0f / 60);
    EXPECT_FALSE(op->Succeeded());
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "scene refused: scenes/game.json: /: malformed JSON"));
    EXPECT_NE(SceneManager::LoadFailure().find("scenes/game.json: /: malformed JSON"), std::string::npos);
}

// With an unreadable build list even index 0 leads nowhere: the call returns null, and the cause
// is logged once and kept in LoadFailure.
TEST(SceneFailure, ADamagedBuildListIsOneLine)
{
    TempAssets assets({{"scenes/build.json", R"({"scenes": ["scenes/a.js)"}});
    World world;
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneNow(0), nullptr);
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "scenes/build.json: /: malformed JSON"));
    EXPECT_NE(SceneManager::LoadFailure().find("scenes/build.json: /: malformed JSON"), std::string::npos);
}
