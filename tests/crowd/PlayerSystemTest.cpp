/*
 * Drives a leader with simulated touches and fixed steps, then checks its position, speed, drag
 * target and state, and the stop, win and lose events that follow. The fixture spawns the leader
 * in a new scene; tests that need it running call Start, which runs one frame before setting
 * State::Move. Drag tests read TargetX, the sideways goal, while movement tests read the
 * transform. The last test ticks the world at 60 frames a second itself, so that frames and
 * physics steps no longer coincide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/Transform.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

namespace {

class Leader : public ::testing::Test {
protected:
    SceneTest t;
    // Must stay below t: members are initialized in declaration order, and this initializer uses
    // the scene.
    PlayerSystem* leader = t.SpawnLeader();

    glm::vec3 Pos() const { return leader->GetTransform()->GetPosition(); }
    void Start()
    {
        t.Step();  // first frame: subscriptions, SpeedRight = 85
        leader->SetState(State::Move);
    }
};

// The counts come before the subscriptions so that they are zero before a handler can run. The
// handlers capture this, so a counter must not be copied or moved while subscribed.
struct EventCounter {
    int stop = 0, win = 0, lose = 0;
    engine::Subscription hs = GameEvents::OnStopGame.Subscribe([this] { ++stop; });
    engine::Subscription hw = GameEvents::OnGameWin.Subscribe([this] { ++win; });
    engine::Subscription hl = GameEvents::OnGameLose.Subscribe([this] { ++lose; });
};

}  // namespace

TEST_F(Leader, DoesNotMoveBeforeTheStartWhateverTheFinger)
{
    t.Step();
    t.Press(540);
    t.Step(10);
    t.MoveTo(900);
    t.Step(10);
    EXPECT_EQ(Pos(), glm::vec3(0.0f));
}

TEST_F(Leader, HoldingAdvancesWithTheRampAndReleaseStopsAtOnce)
{
    Start();
    t.Press(540);
    t.Step();
    const float speedPoint = leader->Settings()->SpeedPoint();
    // The frame of the press keeps the speed at SpeedPoint and moves nothing forward.
    EXPECT_FLOAT_EQ(leader->Speed(), speedPoint);
    EXPECT_FLOAT_EQ(Pos().z, 0.0f);
    t.Step();
    // The baseline for the ramp: at constant speed the next 50 steps would cover 50 times this
    // distance, so covering more shows that the speed rose.
    const float firstStep = Pos().z;
    t.Step(50);
    EXPECT_GT(Pos().z - firstStep, 50 * firstStep);  // the ramp speeds it up
    EXPECT_GT(leader->Speed(), speedPoint);
    EXPECT_LE(leader->Speed(), 3.0f * speedPoint);
    t.Release();
    t.Step();
    const float zStop = Pos().z;
    t.Step(20);
    EXPECT_NEAR(Pos().z, zStop, 1e-4f);
    EXPECT_FLOAT_EQ(leader->Speed(), leader->Settings()->SpeedPoint());
    EXPECT_NEAR(Pos().x, 0.0f, 1e-5f);
}

TEST_F(Leader, SteadyDragMovesTheTargetBySideSpeedPerScreenWidth)
{
    Start();
    t.Press(100);
    t.Step();
    // 20 px per step on a 1080 px screen with SideSpeed 10: 0.185 units per step.
    float x = 100;
    float previous = leader->TargetX();
    for (int i = 0; i < 5; ++i) {
        x += 20;
        t.MoveTo(x);
        t.Step();
        EXPECT_NEAR(leader->TargetX() - previous, 20.0f * 10.0f / 1080.0f, 1e-4f);
        previous = leader->TargetX();
    }
    // The first five steps brought the target to about 0.93. Twenty more would add 3.7 and reach
    // about 4.6, far enough to run into the limit.
    for (int i = 0; i < 20; ++i) {
        x += 20;
        t.MoveTo(x);
        t.Step();
    }
    EXPECT_FLOAT_EQ(leader->TargetX(), 1.8f);  // clamped to ClampX
}

TEST_F(Leader, DragCapIs85OnTheFirstDragAnd25AfterARelease)
{
    Start();
    t.Press(100);
    t.Step();
    t.MoveTo(400);  // 300 px in one step
    t.Step();
    // Uncapped, 300 px would ask for 2.78 and end at the 1.8 clamp. Capped at 85 px it gives
    // 0.787, below the clamp, so this measures the cap alone.
    EXPECT_NEAR(leader->TargetX(), 85.0f * 10.0f / 1080.0f, 1e-4f);
    t.Release();
    t.Step();
    const float afterRelease = leader->TargetX();
    t.Press(400);
    t.Step();
    t.MoveTo(100);
    t.Step();
    // Dragging left lowers the target by 25 * 10 / 1080 = 0.231, which keeps it well inside the
    // clamp.
    EXPECT_NEAR(leader->TargetX(), afterRelease - 25.0f * 10.0f / 1080.0f, 1e-3f);
}

TEST_F(Leader, TwoFingersFreezeIt)
{
    Start();
    t.Press(540);
    t.Step(10);
    t.Touches(2);
    t.Step();
    const glm::vec3 frozen = Pos();
    t.MoveTo(900);
    t.Step(20);
    EXPECT_EQ(Pos(), frozen);
    t.Touches(1);
    t.Step(5);
    // Only forward progress is compared, because the finger moved to 900 during the freeze and x
    // may change.
    EXPECT_GT(Pos().z, frozen.z);
}

TEST_F(Leader, FinishRaisesStopAtOnceAndWinThreeSecondsLaterOnlyOnce)
{
    EventCounter events;
    t.Spawn("templates/track/finish.json", {0, 0, 3});
    Start();
    t.Press(540);
    // Running to z = 3 uses up part of these 3 s, so the stop has been raised while the win is
    // still pending.
    t.Simulate(3.0f);
    ASSERT_EQ(leader->GetState(), State::Win);
    EXPECT_EQ(events.stop, 1);
    EXPECT_EQ(events.win, 0);
    // Leave and enter again: ignored in Win.
    leader->GetTransform()->SetPosition({0, 0, -5});
    t.Step(5);
    leader->GetTransform()->SetPosition({0, 0, 3});
    // Longer than a delay counted afresh from the second entry, so a repeated win would show in
    // the count.
    t.Simulate(3.5f);
    EXPECT_EQ(events.stop, 1);
    EXPECT_EQ(events.win, 1);
}

TEST_F(Leader, LastDeathLosesThreeSecondsLaterAndRemovesTheDeadOneSecondAfter)
{
    EventCounter events;
    t.Spawn("templates/track/road.json");
    Player* a = t.SpawnMember(leader, {0.5f, 0, 2});
    Player* b = t.SpawnMember(leader, {-0.5f, 0, 2});
    Start();
    leader->SetState(State::Fight);
    engine::Ref<Player> ra(a), rb(b);
    a->Dead();
    EXPECT_EQ(GameManager::PlayersGame.size(), 1u);
    b->Dead();
    EXPECT_TRUE(GameManager::PlayersGame.empty());
    EXPECT_EQ(leader->GetState(), State::Normal);
    EXPECT_EQ(leader->DeathPlayerList().size(), 2u);
    // The waits bracket both delays: 2.9 s is short of the loss, 3.1 s is past it with the dead
    // still present, and 4.2 s is past their removal at 4 s.
    t.Simulate(2.9f);
    EXPECT_EQ(events.lose, 0);
    t.Simulate(0.2f);
    EXPECT_EQ(events.lose, 1);
    EXPECT_TRUE(ra && rb);
    t.Simulate(1.1f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

TEST_F(Leader, DeathWhileNormalIsIgnored)
{
    t.Spawn("templates/track/road.json");
    Player* a = t.SpawnMember(leader, {0, 0, 2});
    t.Step();
    a->Dead();
    EXPECT_EQ(GameManager::PlayersGame.size(), 1u);
    EXPECT_TRUE(leader->DeathPlayerList().empty());
}

TEST(LeaderAtSixtyFrames, APressInAnyFrameOfTheCycleStartsTheDragWithoutASidewaysJump)
{
    // The usual start: a tap, then press and hold elsewhere. At 60 frames a second one frame
    // in six runs no physics step; wherever the hold's press falls, the first held step must
    // measure the drag from the press, not from where the tap let go.
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(phase);
        SceneTest t;
        PlayerSystem* leader = t.SpawnLeader();
        const auto frame = [&t](int n) {
            for (int i = 0; i < n; ++i) t.world.Tick(1.0f / 60.0f);
        };
        frame(1);
        leader->SetState(State::Move);
        t.Press(300);
        frame(2);
        t.Release();
        // Each pass presses one frame later than the last, so six passes cover the whole six-frame
        // cycle.
        frame(6 + phase);
        t.Press(700);
        frame(2);
        // Measured from the tap at 300, the drag would be 400 px, and even the 25 px cap would
        // move the target by 0.23.
        EXPECT_NEAR(leader->TargetX(), 0.0f, 1e-6f);
        frame(30);
        EXPECT_NEAR(leader->TargetX(), 0.0f, 1e-6f);
        EXPECT_NEAR(leader->GetTransform()->GetPosition().x, 0.0f, 1e-6f);
        EXPECT_GT(leader->GetTransform()->GetPosition().z, 0.3f);
    }
}
