/*
 * Checks two integrations inside a bare World that is ticked by hand: the single registered
 * Advertising instance, and the component that switches analytics on. Scenes come from TempAssets,
 * where build.json lists them and the load calls pick one by its index in that list. Both the
 * Advertising instance and the analytics state are reached through static calls, so they are not
 * tied to one scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/analytics/Analytics.h"
#include "engine/assets/AssetTestSupport.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/files/Files.h"
#include "integrations/Advertising.h"

namespace {

using Modules::Mediation::Advertising;

// The smallest concrete integration: answers nothing, so only the base's rules show.
class TestAdvertising final : public Advertising {
public:
    void Init() override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(std::function<void()>, std::string) override {}
    void ShowInterstitial() override {}
    void LoadBanner() override {}
    void SetInterstitialTimer(int) override {}
    int GetInterstitialTimer() override { return 0; }
    void ValidateIntegration() override {}
    void SetConsent(bool) override {}
};

TEST(Advertising, FirstCreatedIsRegisteredAndKeptTheSecondDestroysItself)
{
    engine::World world;
    TempAssets assets({{"scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})"},
                       {"scenes/a.json", R"({"name": "A", "objects": []})"},
                       {"scenes/b.json", R"({"name": "B", "objects": []})"}});
    ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    EXPECT_EQ(Advertising::Instance(), nullptr);

    engine::GameObject* first = engine::GameObject::Create("First");
    auto* ads = first->AddComponent<TestAdvertising>();
    // Held by Ref because it turns false once the object is destroyed, where a plain pointer would
    // dangle.
    engine::Ref<engine::GameObject> second = engine::GameObject::Create("Second");
    second->AddComponent<TestAdvertising>();
    EXPECT_EQ(Advertising::Instance(), ads);
    // Living in this scene is what lets the instance outlast the scene change below; the rejected
    // second object is moved there as well.
    EXPECT_EQ(first->GetScene(), world.DontDestroyOnLoadScene());
    EXPECT_EQ(second->GetScene(), world.DontDestroyOnLoadScene());
    EXPECT_TRUE(second);  // destroyed at the end of the frame
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(second);

    engine::SceneManager::LoadScene(1);
    // LoadScene does not switch at once as LoadSceneNow does, so a few frames pass before the
    // active scene is checked.
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    ASSERT_EQ(world.GetActiveScene()->GetName(), "B");
    EXPECT_EQ(Advertising::Instance(), ads);
}

TEST(AnalyticsInit, SwitchesTheSdkOnInItsFirstFrame)
{
    engine::World world;
    const std::string dir = ::testing::TempDir() + "throng-analytics-init";
    engine::Files::SetPersistentDataPath(dir);
    // Clears what an earlier test may have left on, or the check for "not initialized" below would
    // depend on test order.
    engine::Analytics::ResetForTests();
    TempAssets assets({{"scenes/build.json", R"({"scenes": ["scenes/a.json"]})"},
                       {"scenes/a.json", R"({"name": "A", "objects": [{"name": "Analytics", "components": [{"type": "AnalyticsInit"}]}]})"}});
    ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    // Loading the scene is not enough; the component does its work in the tick that follows.
    EXPECT_FALSE(engine::Analytics::IsInitialized());
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(engine::Analytics::IsInitialized());
    // The analytics state and the data path outlive this world, so both are put back for the tests
    // that follow.
    engine::Analytics::ResetForTests();
    engine::Files::SetPersistentDataPath("");
}

}  // namespace
