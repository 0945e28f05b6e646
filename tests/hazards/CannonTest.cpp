#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/GameEvents.h"
#include "hazards/Cannon.h"
#include "support/SceneTest.h"

namespace {

// A cannon from its template, beside nothing: its balls fly into empty space.
struct CannonRig {
    SceneTest t;
    Cannon* cannon = nullptr;
    const engine::Transform* muzzle = nullptr;
    std::vector<float> shotTimes;  // game time of each shot, seen after the frame

    explicit CannonRig(float delayStart = 0.0f, float period = 0.5f)
    {
        engine::GameObject* g = t.Spawn("templates/hazards/cannon.json", {0, 10, 0});
        cannon = g->GetComponent<Cannon>();
        cannon->DelayStart(delayStart);
        cannon->period = period;
        muzzle = cannon->emitter.Get();
    }
    /// Steps one frame; true when a shot was fired in it.
    bool Frame()
    {
        const int before = cannon->n;
        t.Step();
        if (cannon->n == before) return false;
        shotTimes.push_back(static_cast<float>(engine::Time::GetTime()));
        return true;
    }
    void RunUntilShots(int shots)
    {
        for (int i = 0; i < 2000 && cannon->n < shots; ++i) Frame();
        ASSERT_EQ(cannon->n, shots);
    }
};

}  // namespace

TEST(CannonShots, TheFifthShotTakesTheFirstBallBackAtExactlyInitialSpeed)
{
    CannonRig rig;
    rig.RunUntilShots(4);
    ASSERT_EQ(rig.cannon->queue1.size(), 4u);
    engine::Rigidbody* first = rig.cannon->queue1.front().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->GetPosition().y, rig.muzzle->GetPosition().y - 1.0f);  // far down its arc by now

    rig.RunUntilShots(5);
    EXPECT_EQ(rig.cannon->rb.Get(), first);
    EXPECT_EQ(rig.cannon->queue1.back().Get(), first);
    EXPECT_EQ(rig.cannon->queue2.back().Get(), first->GetGameObject()->GetComponent<engine::TrailRenderer>());
    const glm::vec3 expected = rig.muzzle->Forward() * rig.cannon->initialSpeed;
    const glm::vec3 v = first->GetVelocity();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], expected[i], 1e-5f);
    EXPECT_NEAR(glm::distance(first->GetPosition(), rig.muzzle->GetPosition()), 0.0f, 1e-5f);

    // Shots six to eight take the other balls in order; no ball is ever made again.
    rig.RunUntilShots(8);
    EXPECT_EQ(rig.cannon->queue1.size(), 4u);
    EXPECT_EQ(rig.cannon->queue1.front().Get(), first);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.cannon->queue2[i].Get(),
                  rig.cannon->queue1[i]->GetGameObject()->GetComponent<engine::TrailRenderer>());
    }
}

TEST(CannonShots, TrailIsHiddenForATenthOfASecondThenLastsFourTenths)
{
    CannonRig rig;
    rig.RunUntilShots(1);
    engine::TrailRenderer* trail = rig.cannon->tr.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->GetTime(), -1.0f);
    EXPECT_FALSE(trail->IsTrailVisible());
    rig.t.Step(4);  // 0.08 s
    EXPECT_FLOAT_EQ(trail->GetTime(), -1.0f);
    rig.t.Step(2);
    EXPECT_FLOAT_EQ(trail->GetTime(), 0.4f);
    EXPECT_TRUE(trail->IsTrailVisible());
}

TEST(CannonShots, DelayedCannonFiresFirstAfterItsDelayThenEveryCycle)
{
    CannonRig rig(1.0f, 0.5f);
    rig.t.Step();
    const float start = static_cast<float>(engine::Time::GetTime());
    rig.RunUntilShots(4);
    // Each wait may end up to a frame late.
    const float slack = 3 * SceneTest::FRAME + 1e-3f;
    EXPECT_NEAR(rig.shotTimes[0] - start, 1.0f, slack);
    for (std::size_t i = 1; i < rig.shotTimes.size(); ++i) {
        EXPECT_NEAR(rig.shotTimes[i] - rig.shotTimes[i - 1], 1.6f, slack);
    }
}

TEST(CannonShots, StopEndsTheShootingAndRestartResumesWithTheSameBalls)
{
    CannonRig rig;
    rig.RunUntilShots(2);
    GameEvents::OnStopGame.Invoke();
    rig.t.Simulate(3.0f);
    EXPECT_EQ(rig.cannon->n, 2);
    EXPECT_EQ(rig.cannon->queue1.size(), 2u);

    GameEvents::OnRestartGame.Invoke();
    rig.RunUntilShots(6);
    EXPECT_EQ(rig.cannon->queue1.size(), 4u);
}

// Each ball also gets the cannon's own downward force: (0, -gravity, 0) over the step, so its
// extra acceleration is gravity over its mass, on top of the world's.
TEST(CannonShots, BallsFallUnderTheWorldsGravityPlusTheCannonsForce)
{
    CannonRig rig;
    rig.RunUntilShots(5);  // a reused ball, long in the physics world
    engine::Rigidbody* ball = rig.cannon->rb.Get();
    const float vy0 = ball->GetVelocity().y;
    const int steps = 10;
    rig.t.Step(steps);
    const float accel = engine::Physics::GetGravity().y - rig.cannon->gravity / ball->GetMass();
    EXPECT_NEAR(ball->GetVelocity().y, vy0 + accel * steps * engine::Time::FixedDeltaTime(), 1e-3f);
}
