#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "crowd/Player.h"
#include "crowd/PlayerSubject.h"
#include "crowd/PlayerSystem.h"
#include "crowd/PortalObstacle.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

using engine::GameObject;

namespace {

// Runs an action once, late in the next frame (after the frame's timers have ticked).
class LateCall : public engine::Component {
public:
    std::function<void()> action;
    void LateUpdate() override
    {
        if (!action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// A leader on the straight test road, the game manager with the authored crowd tuning,
// and the run started, so that the leader drops dead members from the live list.
class Gates : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = nullptr;
    std::shared_ptr<Brisklane::PlayerSettings> settings =
        engine::Assets::Load<Brisklane::PlayerSettings>("settings/player_settings.json");

    void SetUp() override
    {
        // Only its tuning is needed: kept from starting a run of its own.
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->PlayerSettings(settings);
        gm->SetEnabled(false);
        t.Spawn("levels/test_straight.json");
        leader = t.SpawnLeader();
        t.Step();
        leader->SetState(State::Move);
    }

    PortalObstacle* Gate(const char* path, int addPlayer, const glm::vec3& at = {0, 0, 10})
    {
        GameObject* g = t.Spawn(path, at);
        auto* gate = g->GetComponent<PortalObstacle>();
        gate->AddPlayer(addPlayer);
        return gate;
    }
    int Live() const { return static_cast<int>(GameManager::PlayersGame.size()); }
    // The leader's flash effects are parented to it.
    int Flashes() const { return leader->GetTransform()->ChildCount(); }
    GameObject* Marker(const glm::vec3& at)
    {
        GameObject* g = GameObject::Create("Toucher");
        g->GetTransform()->SetPosition(at);
        return g;
    }
};

}  // namespace

TEST_F(Gates, TimesThreeWithFourLiveMembersAddsEightOnTheNextFrame)
{
    std::vector<Player*> members;
    for (int i = 0; i < 6; ++i) members.push_back(t.SpawnMember(leader, {-1.0f + 0.4f * i, 0, 2}));
    members[4]->Dead();
    members[5]->Dead();
    t.Spawn("templates/pickups/sleeping_group.json", {0, 0, 15})->GetComponent<PlayerSubject>()->CountPlayer(3);
    t.Step();
    ASSERT_EQ(Live(), 4);  // the dead have left the list; the sleepers never joined it

    PortalObstacle* gate = Gate("templates/pickups/gate_multiply.json", 3);
    t.Step();
    gate->TakeSubject(members[0]->GetTransform(), leader->GetTransform());
    EXPECT_EQ(Live(), 4);  // nothing is made inside the contact
    EXPECT_FALSE(gate->GetGameObject()->ActiveSelf());
    t.Step();
    ASSERT_EQ(Live(), 12);
    for (int i = 4; i < 12; ++i) {
        Player* p = GameManager::PlayersGame[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetState(), State::Move);
        EXPECT_FLOAT_EQ(p->ActiveTime(), 1.0f);  // fully visible at once
        // Around the member that touched the gate, at the crowd's spacing, clear of the others.
        EXPECT_LT(glm::distance(p->GetPosition(), members[0]->GetPosition()), 1.2f);
        for (int j = 0; j < 12; ++j) {
            if (j == i) continue;
            EXPECT_GT(glm::distance(p->GetPosition(), GameManager::PlayersGame[static_cast<std::size_t>(j)]->GetPosition()),
                      0.29f);
        }
    }
    t.Simulate(0.5f);
    EXPECT_EQ(Live(), 12);
}

TEST_F(Gates, PlusFiveAddsFiveWhateverTheCrowd)
{
    for (int crowd : {0, 1, 7}) {
        SCOPED_TRACE(crowd);
        GameManager::PlayersGame.clear();
        for (int i = 0; i < crowd; ++i) t.SpawnMember(leader, {-1.2f + 0.4f * i, 0, 2});
        PortalObstacle* gate = Gate("templates/pickups/gate_plus.json", 5);
        t.Step();
        gate->TakeSubject(Marker({0, 0, 9})->GetTransform(), leader->GetTransform());
        t.Step();
        EXPECT_EQ(Live(), crowd + 5);
    }
}

TEST_F(Gates, LabelsReadThePlusOrTheLowerCaseXThenTheNumber)
{
    PortalObstacle* times = Gate("templates/pickups/gate_multiply.json", 2);
    PortalObstacle* plus = Gate("templates/pickups/gate_plus.json", 10, {0, 0, 14});
    t.Step();
    EXPECT_EQ(times->GetGameObject()->GetComponentInChildren<engine::TextMesh>()->GetText(), "x2");
    EXPECT_EQ(plus->GetGameObject()->GetComponentInChildren<engine::TextMesh>()->GetText(), "+10");
    EXPECT_EQ(PortalObstacle::Label(true, 0), "+0");
}

TEST_F(Gates, GatesThatAddNothingStillFlashTheLeaderAndSwitchOff)
{
    struct Row {
        const char* path;
        int addPlayer;
    };
    const Row rows[] = {{"templates/pickups/gate_plus.json", 0},
                        {"templates/pickups/gate_plus.json", -3},
                        {"templates/pickups/gate_multiply.json", 1},
                        {"templates/pickups/gate_multiply.json", 0}};
    for (int i = 0; i < 3; ++i) t.SpawnMember(leader, {-0.5f + 0.5f * i, 0, 2});
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path << " " << row.addPlayer);
        PortalObstacle* gate = Gate(row.path, row.addPlayer);
        t.Step();
        const int flashes = Flashes();
        gate->TakeSubject(Marker({0, 0, 9})->GetTransform(), leader->GetTransform());
        EXPECT_EQ(Flashes(), flashes + 1);
        t.Step(2);
        EXPECT_EQ(Live(), 3);
        EXPECT_FALSE(gate->GetGameObject()->ActiveSelf());
        std::vector<engine::Collider*> colliders;
        gate->GetGameObject()->GetComponents<engine::Collider>(colliders);
        ASSERT_EQ(colliders.size(), 2u);
        for (const engine::Collider* c : colliders) EXPECT_FALSE(c->IsEnabled());
    }
}

TEST_F(Gates, SpawnsBesideTheEdgeLandOnTheClampNeverBeyond)
{
    for (float side : {1.0f, -1.0f}) {
        GameManager::PlayersGame.clear();
        PortalObstacle* gate = Gate("templates/pickups/gate_plus.json", 6);
        t.Step();
        gate->TakeSubject(Marker({2.4f * side, 0, 9})->GetTransform(), leader->GetTransform());
        t.Step();
        ASSERT_EQ(Live(), 6);
        EXPECT_FLOAT_EQ(GameManager::PlayersGame[0]->GetPosition().x, settings->ClampX() * side);
        for (const auto& ref : GameManager::PlayersGame) {
            EXPECT_LE(std::fabs(ref->GetPosition().x), settings->ClampX());
            EXPECT_NEAR(ref->GetPosition().z, 9.0f, 0.8f);
        }
    }
}

TEST_F(Gates, SpawnIsSkippedWhenTheTouchingMemberIsGone)
{
    PortalObstacle* gate = Gate("templates/pickups/gate_plus.json", 4);
    t.Step();
    GameObject* toucher = Marker({0, 0, 9});
    // Touched, then the member is destroyed at the end of the same frame: the spawns come later.
    toucher->AddComponent<LateCall>()->action = [&] {
        gate->TakeSubject(toucher->GetTransform(), leader->GetTransform());
        engine::Object::Destroy(toucher);
    };
    t.Step(3);
    EXPECT_EQ(Live(), 0);
}

// Six members enter the gate's two trigger volumes in one physics step: it fires once.
TEST_F(Gates, AGateSpanningTwoCollidersFiresOnceForACrowdCrossingInOneStep)
{
    std::vector<Player*> members;
    for (int i = 0; i < 6; ++i) members.push_back(t.SpawnMember(leader, {-1.0f + 0.4f * i, 0, 2}));
    PortalObstacle* gate = Gate("templates/pickups/gate_plus.json", 5);
    t.Simulate(0.4f);  // grown to full size
    const int flashes = Flashes();
    for (Player* p : members) {
        const glm::vec3 at = p->GetPosition();
        p->GetRigidbody()->SetPosition({at.x, at.y, 10.0f});
        p->GetRigidbody()->SetVelocity(glm::vec3(0.0f));
    }
    t.Step();
    EXPECT_FALSE(gate->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Flashes(), flashes + 1);
    t.Step();
    EXPECT_EQ(Live(), 6 + 5);
}

// A crowd doubled at once: the new members start at the crowd's spacing, on the road, in
// one frame, and none of them is flung away.
TEST_F(Gates, ADoubledCrowdGrowsAtItsSpacingAndKeepsEveryMember)
{
    const int crowd = 240;
    t.Spawn("templates/track/road.json", {0, -0.5f, -15});  // room behind: the road now starts at z = -25
    for (int i = 0; i < crowd; ++i) t.SpawnMember(leader, {-1.6f + 0.4f * (i % 9), 0, 8.0f - 0.4f * (i / 9)});
    PortalObstacle* gate = Gate("templates/pickups/gate_multiply.json", 2);
    t.Simulate(0.4f);  // grown
    gate->TakeSubject(GameManager::PlayersGame[4]->GetTransform(), leader->GetTransform());
    t.Step();
    ASSERT_EQ(Live(), 2 * crowd);
    std::vector<glm::vec3> made;
    for (int i = crowd; i < 2 * crowd; ++i) made.push_back(GameManager::PlayersGame[static_cast<std::size_t>(i)]->GetPosition());
    float nearest = 1e9f;
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_LE(std::fabs(made[i].x), settings->ClampX());
        EXPECT_GT(made[i].z, -25.0f);
        for (std::size_t j = i + 1; j < made.size(); ++j) nearest = std::min(nearest, glm::distance(made[i], made[j]));
    }
    EXPECT_GT(nearest, 0.39f);
    float fastest = 0.0f;
    for (int step = 0; step < 50; ++step) {
        t.Step();
        for (const auto& ref : GameManager::PlayersGame) {
            const glm::vec3 v = ref->GetRigidbody()->GetVelocity();
            fastest = std::max(fastest, std::sqrt(v.x * v.x + v.z * v.z));
        }
    }
    EXPECT_EQ(Live(), 2 * crowd);
    EXPECT_LT(fastest, 5.0f);
}
