/*
 * Tests the members of the crowd around a leader: how they grow when spawned, chase the leader,
 * fall off the road, die at hazards and are reused. The fixture spawns a straight level and then
 * the leader; tests add members, set the leader to State::Move and press a finger to make the
 * crowd run. Deaths are followed through the member's own state, the leader's death list and
 * GameManager::PlayersGame. The closing test counts event calls to pin how often a step reads the
 * leader's forward movement.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/anim/Animator.h"
#include "fight/Fight.h"
#include "fight/FightManager.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "hazards/IObstacle.h"
#include "support/SceneTest.h"

namespace {

// A hazard stand-in: a solid or trigger box that deals one point of damage per hit.
class TestHazard : public engine::Component, public IObstacle {
public:
    int hits = 0;
    int Damage() override
    {
        // Counting the calls lets a test compare the damage dealt with the number of members
        // listed dead.
        ++hits;
        return 1;
    }
};

engine::GameObject* MakeHazard(const glm::vec3& position, bool trigger)
{
    engine::GameObject* g = engine::GameObject::Create("Hazard");
    g->GetTransform()->SetPosition(position);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 2, 1});
    box->SetTrigger(trigger);
    g->AddComponent<TestHazard>();
    return g;
}

class Members : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = nullptr;
    void SetUp() override
    {
        t.Spawn("levels/test_straight.json");
        leader = t.SpawnLeader();
    }
};

}  // namespace

TEST_F(Members, GrowToSixTenthsOfStartScaleIn0p3Seconds)
{
    Player* p = t.SpawnMember(leader, {0, 0, 1});
    EXPECT_EQ(p->RigRoot()->GetLocalScale(), glm::vec3(0.0f));
    t.Step(5);  // 0.1 s
    // A third of the way through the growth: 0.6 * 0.1 / 0.3 = 0.2, so the scale rises linearly
    // from zero.
    EXPECT_NEAR(p->RigRoot()->GetLocalScale().x, 0.2f, 1e-5f);
    t.Simulate(0.3f);
    // By now 0.4 s have passed, so this also shows that growth stops at its end value.
    EXPECT_NEAR(p->RigRoot()->GetLocalScale().y, 0.6f, 1e-6f);
    EXPECT_EQ(p->GetState(), State::Move);
    EXPECT_FLOAT_EQ(p->ActiveTime(), 1.0f);  // created running: no join fade
}

TEST_F(Members, ChaseTheLeaderWhileItSteers)
{
    // The member starts 2.12 units from the leader (1.5 aside and 1.5 behind), so ending within
    // 1.5 shows that it closed the gap instead of just keeping pace.
    Player* p = t.SpawnMember(leader, {1.5f, 0, -1.5f});
    t.Step();
    leader->SetState(State::Move);
    t.Press(540);
    t.Simulate(3.0f);
    const glm::vec3 lp = leader->GetTransform()->GetPosition();
    const glm::vec3 mp = p->GetPosition();
    EXPECT_GT(lp.z, 10.0f);
    EXPECT_LT(glm::distance(glm::vec2(lp.x, lp.z), glm::vec2(mp.x, mp.z)), 1.5f);
    EXPECT_EQ(p->GetState(), State::Move);
    // Released: pulled for 0.1 s more, then coasting under drag 15.
    t.Release();
    t.Simulate(1.0f);
    EXPECT_LT(glm::length(p->GetRigidbody()->GetVelocity()), 0.2f);
}

TEST_F(Members, FallOffTheEdgeAndDieHalfASecondLaterListedOnce)
{
    t.Step();
    leader->SetState(State::Move);
    Player* p = t.SpawnMember(leader, {3.2f, 0.0f, 2});  // beside the road
    engine::Ref<Player> ref(p);
    t.Step(2);
    EXPECT_EQ(p->GetState(), State::Fall);
    // With the two steps above this makes 0.48 s, just short of the half second; the next 0.1 s
    // passes it.
    t.Simulate(0.44f);
    EXPECT_EQ(p->GetState(), State::Fall);
    t.Simulate(0.1f);
    EXPECT_EQ(p->GetState(), State::Dead);
    ASSERT_EQ(leader->DeathPlayerList().size(), 1u);
    // The member keeps falling after its death, and that must not list it a second time.
    t.Simulate(1.0f);
    EXPECT_EQ(leader->DeathPlayerList().size(), 1u);
    EXPECT_GT(p->DeadTime(), 0.29f);  // the death fade ran
}

// Fallen off, a member sinks out of sight after its fade and is retired: inactive, so no
// body, no animation, nothing drawn. The next member made is that object again, fresh.
TEST_F(Members, FallenAreRetiredAfterTheirFadeAndReusedForTheNextMember)
{
    t.Step();
    leader->SetState(State::Move);
    Player* p = t.SpawnMember(leader, {3.2f, 0.0f, 2});  // beside the road
    // Half a second of falling, 0.3 s of fade and one second more: the member is dead and fully
    // faded, yet the end of the fade alone does not retire it.
    t.Simulate(0.5f + 0.3f + 1.0f);
    EXPECT_EQ(p->GetState(), State::Dead);
    EXPECT_FALSE(p->IsRetired());  // still falling in sight
    t.Simulate(0.6f);
    ASSERT_TRUE(p->IsPooled());
    EXPECT_FALSE(p->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(p->GetRigidbody()->IsActiveAndEnabled());
    EXPECT_FALSE(p->GetAnimator()->IsActiveAndEnabled());
    // Retiring leaves the entry on the death list; it is gone only once the member has been
    // reused, as checked below.
    EXPECT_EQ(leader->DeathPlayerList().size(), 1u);

    Player* q = t.SpawnMember(leader, {0.5f, 0.0f, 1});
    ASSERT_EQ(q, p);
    Player* fresh = t.SpawnMember(leader, {-0.5f, 0.0f, 1});  // the pool is empty again
    ASSERT_NE(fresh, q);
    EXPECT_TRUE(leader->DeathPlayerList().empty());
    EXPECT_FALSE(q->IsRetired());
    EXPECT_TRUE(q->GetRigidbody()->IsActiveAndEnabled());
    EXPECT_TRUE(q->GetAnimator()->IsActiveAndEnabled());
    // Counts entries instead of looking for one, since a reused member that registers again while
    // still listed would appear twice.
    int listed = 0;
    for (const auto& f : FightManager::instance->playerFight) listed += f.Get() == q->GetComponent<Fight>() ? 1 : 0;
    EXPECT_EQ(listed, 1);
    t.Step();
    // The newly made member is the yardstick: from here on the reused one must match it in
    // animation, scale, following and height.
    EXPECT_EQ(q->GetAnimator()->GetCurrentStateName(), fresh->GetAnimator()->GetCurrentStateName());
    EXPECT_EQ(q->GetAnimator()->GetNextStateName(), fresh->GetAnimator()->GetNextStateName());
    t.Press(540);
    t.Simulate(2.0f);
    const glm::vec3 lp = leader->GetTransform()->GetPosition();
    for (Player* m : {q, fresh}) {
        EXPECT_EQ(m->GetState(), State::Move);
        EXPECT_NEAR(m->RigRoot()->GetLocalScale().y, 0.6f, 1e-6f);
        EXPECT_LT(glm::distance(glm::vec2(lp.x, lp.z), glm::vec2(m->GetPosition().x, m->GetPosition().z)), 1.5f);
    }
    EXPECT_NEAR(q->GetPosition().y, fresh->GetPosition().y, 0.02f);  // standing on the road as well
}

TEST_F(Members, DieAtTheFirstHitOfSolidAndTriggerHazards)
{
    for (bool trigger : {false, true}) {
        // Each kind of hazard gets its own scene and leader, so the hits and the death list start
        // empty; the fixture's leader takes no part.
        SceneTest s;
        s.Spawn("levels/test_straight.json");
        PlayerSystem* l = s.SpawnLeader();
        engine::GameObject* hazard = MakeHazard({0, 1, 3}, trigger);
        Player* a = s.SpawnMember(l, {0, 0, 1});
        s.SpawnMember(l, {1.0f, 0, 1});
        s.Step();
        l->SetState(State::Move);
        s.Press(540);
        s.Simulate(2.0f);
        const char* kind = trigger ? "trigger" : "solid";
        EXPECT_EQ(a->GetState(), State::Dead) << kind;
        // Contacts go on for many steps; each member takes one hit and is listed dead once.
        const int hits = hazard->GetComponent<TestHazard>()->hits;
        EXPECT_GE(hits, 1) << kind;
        // The second member starts to one side and may or may not touch the hazard, so deaths are
        // compared with hits and not with a fixed number.
        EXPECT_EQ(static_cast<int>(l->DeathPlayerList().size()), hits) << kind;
    }
}

TEST_F(Members, FiftyMembersFollowADraggedFingerToTheFinish)
{
    int wins = 0;
    engine::Subscription handle = GameEvents::OnGameWin.Subscribe([&] { ++wins; });
    for (int i = 0; i < 50; ++i) {
        // Scatters the members up to 2 units from the centre; the random height is dropped so that
        // they all start at y = 0.
        glm::vec3 r = engine::Random::InsideUnitSphere() * 2.0f;
        t.SpawnMember(leader, {r.x, 0.0f, r.z});
    }
    t.Step();
    leader->SetState(State::Move);
    t.Press(540);
    // Drag left and right for 10 s: 2 s sweeps across a third of the screen.
    float x = 540;
    for (int frame = 0; frame < 500; ++frame) {
        // Even sweeps go left and odd ones right. A sweep is 100 steps of 3.6 px, or 360 px, so x
        // swings between 540 and 180 and, after five sweeps, ends at 180.
        const float dir = ((frame / 100) % 2 == 0) ? -1.0f : 1.0f;
        x += dir * 3.6f;
        t.MoveTo(x);
        t.Step();
    }
    t.Release();
    const glm::vec3 lp = leader->GetTransform()->GetPosition();
    int alive = 0, dead = 0, far = 0;
    for (const auto& ref : GameManager::PlayersGame) {
        Player* p = ref.Get();
        ASSERT_NE(p, nullptr);
        ++alive;
        if (glm::distance(glm::vec2(p->GetPosition().x, p->GetPosition().z), glm::vec2(lp.x, lp.z)) > 3.0f) ++far;
        EXPECT_LE(std::abs(p->GetPosition().x), 2.5f + 0.3f);
    }
    for (const auto& ref : leader->DeathPlayerList()) {
        // An entry whose object is gone is skipped, which would leave the total below short of 50.
        if (!ref) continue;
        ++dead;
        EXPECT_EQ(ref->GetState(), State::Dead);
    }
    // Lifting the finger stops the leader, so the finish has to be reached during the drag; this
    // wait lets the three-second win delay run out.
    t.Simulate(4.0f);
    std::printf("[ scenario ] alive=%d dead=%d far=%d leader=(%.2f, %.2f) wins=%d\n", alive, dead, far, lp.x, lp.z, wins);
    EXPECT_EQ(alive + dead, 50);
    EXPECT_EQ(far, 0);
    EXPECT_GT(alive, 25);
    EXPECT_EQ(leader->GetState(), State::Win);
    EXPECT_EQ(wins, 1);
    // The handler refers to the local wins, so the subscription is ended while that variable still
    // exists.
    handle.Reset();
}

TEST_F(Members, ReadTheForwardStepTwicePerStepWhilePulledAndOnceWhenIdle)
{
    Player* a = t.SpawnMember(leader, {0.5f, 0, 1});
    t.SpawnMember(leader, {-0.5f, 0, 1});
    t.Step();
    leader->SetState(State::Move);
    int reads = 0;
    // Each call of this handler is taken as one read of the forward step, although the state
    // itself stays the same. A real state change would add to the count, so only steady steps are
    // measured.
    leader->OnStateChanged.Add([&](void*, State) { ++reads; });
    t.Press(540);
    t.Step(3);
    // Drops the calls made while the press took effect, leaving exactly one step to count.
    reads = 0;
    t.Step();
    EXPECT_EQ(reads, 1 + 2 * 2);  // the leader's steering, then two reads per pulled member
    t.Release();
    t.Simulate(0.2f);  // past the 0.1 s grace
    reads = 0;
    t.Step();
    // The leader still reads once, and each of the two idle members once: 3 in all.
    EXPECT_EQ(reads, 1 + 2 * 1);
    // The leader is still in Move, so this death is not ignored and one living member remains.
    a->Dead();
    reads = 0;
    t.Step();
    EXPECT_EQ(reads, 1 + 1);  // dead members do not read it
}
