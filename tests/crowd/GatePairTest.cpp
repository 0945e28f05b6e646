/*
 * Checks a pair of gates of which a crowd may take only one: taking either marks both as used,
 * hides the taken one and leaves the other visible but inert. One test calls TakeSubject directly,
 * one runs a real crowd through the triggers, and one compares what the gates are worth for
 * different crowd sizes. New members join the live list a frame after the touch, so the tests step
 * before counting.
 */
#include <gtest/gtest.h>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "crowd/PortalObstacle.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

using engine::GameObject;

namespace {

// A "+10" gate beside an "x2" gate, each naming the other, ahead of a leader on the test road.
class GatePair : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = nullptr;
    PortalObstacle* plus = nullptr;
    PortalObstacle* times = nullptr;

    void SetUp() override
    {
        t.SpawnTuningManager();
        t.Spawn("levels/test_straight.json");
        leader = t.SpawnLeader();
        plus = t.Spawn("templates/pickups/gate_plus.json", {-1.25f, 0, 10})->GetComponent<PortalObstacle>();
        times = t.Spawn("templates/pickups/gate_multiply.json", {1.25f, 0, 10})->GetComponent<PortalObstacle>();
        plus->AddPlayer(10);
        times->AddPlayer(2);
        // Linked both ways, so that whichever gate is taken first can shut the other.
        plus->Partner(times);
        times->Partner(plus);
        t.Step();
        leader->SetState(State::Move);
    }
    int Live() const { return static_cast<int>(GameManager::PlayersGame.size()); }
    // True if at least one collider on the gate's own object is enabled, so a false result means
    // that they are all off.
    static bool TriggersOn(PortalObstacle* gate)
    {
        std::vector<engine::Collider*> colliders;
        gate->GetGameObject()->GetComponents<engine::Collider>(colliders);
        for (engine::Collider* c : colliders) {
            if (c->IsEnabled()) return true;
        }
        return false;
    }
    // A bare object with only a position: calling TakeSubject with it needs no crowd member or
    // physics contact.
    GameObject* Toucher(const glm::vec3& at)
    {
        GameObject* g = GameObject::Create("Toucher");
        g->GetTransform()->SetPosition(at);
        return g;
    }
};

}  // namespace

TEST_F(GatePair, TakingOneSwitchesThePartnerOffAndDimsItsLabel)
{
    for (int i = 0; i < 4; ++i) t.SpawnMember(leader, {-0.6f + 0.4f * i, 0, 2});
    t.Step();
    ASSERT_EQ(Live(), 4);
    const float alphaBefore = times->GetGameObject()->GetComponentInChildren<engine::TextMesh>()->GetColor().a;

    plus->TakeSubject(Toucher({-1.25f, 0, 10})->GetTransform(), leader->GetTransform());
    t.Step();
    // Four members plus the ten from the gate.
    EXPECT_EQ(Live(), 14);
    EXPECT_TRUE(plus->IsUsed());
    EXPECT_FALSE(plus->GetGameObject()->ActiveSelf());
    // The partner stays in view, dimmed, with its triggers off; touching it adds nothing.
    EXPECT_TRUE(times->IsUsed());
    EXPECT_TRUE(times->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(TriggersOn(times));
    EXPECT_LT(times->GetGameObject()->GetComponentInChildren<engine::TextMesh>()->GetColor().a, 0.5f * alphaBefore);
    // Calling this directly bypasses the disabled triggers, so the gate itself must refuse. If it
    // did not, doubling would take the crowd from 14 to 28.
    times->TakeSubject(Toucher({1.25f, 0, 10})->GetTransform(), leader->GetTransform());
    t.Step();
    EXPECT_EQ(Live(), 14);
}

// The crowd running straight through the middle touches both; only the first counts.
TEST_F(GatePair, ACrowdDownTheMiddleTakesOneGateOfThePair)
{
    // Twelve members spread over x -1.1 to 1.1, between gates centred at -1.25 and 1.25, so that
    // both sides get touched.
    for (int i = 0; i < 12; ++i) t.SpawnMember(leader, {-1.1f + 0.2f * i, 0, 1.0f + 0.1f * (i % 3)});
    t.Simulate(0.5f);
    const int before = Live();
    t.Press(540.0f);
    t.Simulate(4.0f);
    EXPECT_TRUE(plus->IsUsed());
    EXPECT_TRUE(times->IsUsed());
    // Both gates report being used, so only the inactive object tells which one was taken.
    const bool plusTaken = !plus->GetGameObject()->ActiveSelf();
    const bool timesTaken = !times->GetGameObject()->ActiveSelf();
    EXPECT_NE(plusTaken, timesTaken);
    // With all 12 still alive the plus gate gives 22 and the doubling gate 24.
    EXPECT_GE(Live(), before + (plusTaken ? 10 : before) - 2);  // a straggler may fall
    EXPECT_LE(Live(), before + (plusTaken ? 10 : before));
}

// Which gate is better depends on the crowd at that moment.
TEST_F(GatePair, TheBetterGateDependsOnTheCrowd)
{
    struct Row {
        int crowd;
        bool plusBetter;
    };
    // The plus gate is worth 10 and the doubling gate as much as the crowd itself, so 9 favours
    // the first, 11 the second, and 10 is a tie.
    for (const Row& r : {Row{6, true}, Row{9, true}, Row{11, false}, Row{40, false}}) {
        EXPECT_EQ(plus->CountFor(r.crowd) > times->CountFor(r.crowd), r.plusBetter) << r.crowd;
    }
    EXPECT_EQ(times->CountFor(10), plus->CountFor(10));
}
