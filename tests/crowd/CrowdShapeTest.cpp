#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

namespace {

// A big crowd on the standard road, 5 units wide, started running by a held finger.
class CrowdShape : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = nullptr;

    void Build(int members, int segments)
    {
        for (int i = 0; i < segments; ++i) t.Spawn("templates/track/road.json", {0, -0.5f, -30.0f + 20.0f * i});
        leader = t.SpawnLeader();
        // A block behind the leader, eleven abreast.
        for (int i = 0; i < members; ++i) t.SpawnMember(leader, {-2.0f + 0.4f * (i % 11), 0, -0.4f * (i / 11)});
        t.Simulate(0.4f);  // grown
        leader->SetState(State::Move);
        t.Press(540);
    }
    int Live() const { return static_cast<int>(GameManager::PlayersGame.size()); }
};

}  // namespace

// Led down the middle, a crowd far wider than the road stretches back along it, behind the
// leader, instead of being pushed over its edges or running ahead.
TEST_F(CrowdShape, AThousandLedDownTheMiddleKeepToTheRoadBehindTheLeader)
{
    Build(1000, 12);
    t.Simulate(20.0f);
    const float lead = leader->GetTransform()->GetPosition().z;
    EXPECT_GT(lead, 100.0f);
    EXPECT_GE(Live(), 950);
    float front = -1e9f, back = 1e9f;
    for (const auto& m : GameManager::PlayersGame) {
        front = std::max(front, m->GetPosition().z);
        back = std::min(back, m->GetPosition().z);
    }
    EXPECT_LT(front, lead + 6.0f);  // gathered on the leader it runs 12 ahead
    EXPECT_LT(back, lead - 20.0f);
    // On open road the members are moved by the crowd step, not as Bullet bodies.
    EXPECT_GE(t.world.GetOrAddSystem<engine::PhysicsSystem>().FastBodyCount() * 10, GameManager::PlayersGame.size() * 9);
}

// Steered to the right edge, the crowd spills over it.
TEST_F(CrowdShape, SteeredToAnEdgeTheCrowdSpillsOverIt)
{
    Build(300, 4);
    t.Simulate(1.0f);
    const int before = Live();
    for (int i = 0; i < 20; ++i) {
        t.MoveTo(540.0f + 20.0f * i);
        t.Step();
    }
    t.Simulate(2.0f);
    EXPECT_NEAR(leader->GetTransform()->GetPosition().x, 1.8f, 0.05f);
    EXPECT_LT(Live(), before * 9 / 10);
    int rightSide = 0;
    for (const auto& d : leader->DeathPlayerList()) {
        if (d && d->GetPosition().x > 2.5f) ++rightSide;
    }
    EXPECT_GT(rightSide, static_cast<int>(leader->DeathPlayerList().size()) * 9 / 10);
}
