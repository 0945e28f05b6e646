#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/CrowdCounter.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

namespace {

// The counter on a text, with its CrowdCounter fields beside the text's.
engine::GameObject* MakeCounter(nlohmann::json fields)
{
    fields["type"] = "CrowdCounter";
    fields["_text"] = ".";
    engine::LoadContext ctx("counter");
    auto prefab = engine::Prefab::FromJson({{"name", "Counter"}, {"components", {{{"type", "TextMesh"}}, fields}}}, ctx);
    EXPECT_TRUE(prefab) << ctx.ErrorText();
    return prefab ? engine::Instantiate(*prefab) : nullptr;
}

}  // namespace

TEST(CrowdCounter, ShowsTheLiveCountAboveTheCrowdAndHidesWhenEmpty)
{
    SceneTest t;
    t.Spawn("levels/test_straight.json");
    PlayerSystem* leader = t.SpawnLeader();
    engine::GameObject* counter = MakeCounter({{"_height", 2.0}});
    ASSERT_NE(counter, nullptr);
    Player* a = t.SpawnMember(leader, {1, 0, 2});
    t.SpawnMember(leader, {-1, 0, 2});
    t.Step();
    auto* text = counter->GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->GetText(), "2");
    EXPECT_NEAR(counter->GetTransform()->GetPosition().y, 2.0f, 0.1f);
    EXPECT_NEAR(counter->GetTransform()->GetPosition().x, 0.0f, 0.05f);
    leader->SetState(State::Move);
    a->Dead();
    t.Step();
    EXPECT_EQ(text->GetText(), "1");
    GameManager::PlayersGame.clear();
    t.Step();
    EXPECT_EQ(text->GetText(), "");
}

// Seen from the camera behind and above, what is nearer and lower is drawn lower: behind
// the last member and low, the count stays under the gates the crowd runs through.
TEST(CrowdCounter, SitsBehindTheLastMemberAndMovesInTheFixedSteps)
{
    SceneTest t;
    t.Spawn("levels/test_straight.json");
    PlayerSystem* leader = t.SpawnLeader();
    engine::GameObject* counter = MakeCounter({{"_height", 0.5}, {"_behind", 0.9}});
    ASSERT_NE(counter, nullptr);
    t.SpawnMember(leader, {1, 0, 4});
    t.SpawnMember(leader, {-1, 0, 2});
    t.Step();
    const glm::vec3 at = counter->GetTransform()->GetPosition();
    EXPECT_NEAR(at.z, 2.0f - 0.9f, 0.1f);
    EXPECT_NEAR(at.y, 0.5f, 0.1f);
    // A frame without a physics step leaves it where the last step put it.
    const std::uint32_t version = counter->GetTransform()->Version();
    t.world.Tick(0.001f);
    EXPECT_EQ(counter->GetTransform()->Version(), version);
}
