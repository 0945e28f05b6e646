#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "saves/FreshPrefs.h"

namespace {

using Modules::Saves::Saves;

// The real boot scene, played as the game starts it, with a finger tapping the middle of
// the screen now and then as the autoplay bot does.
class ConsentGate : public FreshPrefs {
protected:
    void SetUp() override
    {
        FreshPrefs::SetUp();
        engine::Analytics::ResetForTests();
    }
    void TearDown() override
    {
        engine::Analytics::ResetForTests();
        FreshPrefs::TearDown();
    }

    static bool GameLoaded(engine::World& world)
    {
        return world.GetActiveScene() != nullptr && world.GetActiveScene()->GetBuildIndex() == 1;
    }
    static engine::GameObject* Panel(engine::World& world) { return world.Find("Canvas/ConsentPanel"); }

    static void Tap(engine::World& world)
    {
        auto& input = world.GetInput();
        input.PushPointerDown(input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.5f);
        world.Tick(1.0f / 60.0f);
        input.PushPointerUp();
        world.Tick(1.0f / 60.0f);
    }

    std::vector<nlohmann::json> AnalyticsLines() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(engine::Analytics::FilePath());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST_F(ConsentGate, FreshStoreAsksAndATapOnAcceptStoresConsentAndGoesOn)
{
    {
        engine::World world;
        ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
        world.Simulate(2.0f);
        ASSERT_NE(Panel(world), nullptr);
        EXPECT_FALSE(GameLoaded(world));
        EXPECT_EQ(Saves::PrivacyPolicy().Value(), 0);

        Tap(world);
        EXPECT_EQ(Saves::PrivacyPolicy().Value(), 1);
        EXPECT_EQ(Panel(world), nullptr);  // hidden at once
        world.Simulate(0.2f);
        EXPECT_TRUE(GameLoaded(world));
    }

    // The game scene switched the SDK on and the gate's record reached the file in order.
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["params"]["Accept GDPR"], "Waiting");
    EXPECT_EQ(lines[2]["params"]["Accept GDPR"], "Accepted");

    // The next start reads the consent from disk and never asks again.
    Restart();
    engine::Analytics::ResetForTests();
    engine::World world;
    ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    EXPECT_EQ(Panel(world), nullptr);
    world.Simulate(0.2f);
    EXPECT_TRUE(GameLoaded(world));
    EXPECT_EQ(AnalyticsLines().size(), 4u);  // only the new start's initialize line
}

}  // namespace
