/*
 * Drives enemies through growing in, following a target, falling, dying and being struck by
 * hazards, and checks what can be seen or measured after a counted number of physics steps. Put()
 * creates the enemy and stores its parts in the fixture's members, so a test calls it before
 * reading any of them. The tests advance time themselves through t.Step and t.Simulate, so the
 * expected values follow from steps of 0.02 s. Each state change is then read back from the
 * renderer, the ragdoll, the rigid body and the animator.
 */
#include <gtest/gtest.h>

#include "FightScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "fight/PunchFX.h"
#include "hazards/IVelocityInterface.h"
#include "utils/FunctionTimer.h"

namespace {

// A moving hazard's velocity report.
class TestVelocity : public engine::Component, public IVelocityInterface {
public:
    // Public so that a test can choose the reported velocity independently of how the rigid body
    // really moves.
    glm::vec3 value{0, 10, 0};
    glm::vec3 velocity() const override { return value; }
    void velocity(const glm::vec3& v) override { value = v; }
};

// The pointers describe the enemy from the latest Put(). A second call re-points them all, while
// the earlier enemy stays in the scene.
class Enemies : public FightScene {
protected:
    CharacterAnim* e = nullptr;
    engine::SkinnedMeshRenderer* body = nullptr;
    engine::ParticleSystem* deadFX = nullptr;
    engine::GameObject* ragdoll = nullptr;
    engine::GameObject* character = nullptr;
    engine::Rigidbody* rb = nullptr;

    // With withPost false the enemy starts without a target. The child names must match the enemy
    // template, because each lookup result is used directly.
    void Put(const glm::vec3& position = {0, 0, 2}, bool withPost = true)
    {
        e = Enemy(position, withPost);
        engine::Transform* t = e->GetTransform();
        body = t->Find("Character")->GetGameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        deadFX = t->Find("DeadFX")->GetGameObject()->GetComponent<engine::ParticleSystem>();
        ragdoll = t->Find("Ragdoll")->GetGameObject();
        character = t->Find("Character")->GetGameObject();
        rb = e->GetComponent<engine::Rigidbody>();
    }
    // Reads the value in effect on the renderer, not the material's own: just after a death the
    // material already holds 1 while this one is still climbing.
    float Fade() const { return body->ResolveFloat("_Dead"); }
    // The list is static and not tied to one enemy, so compare a count before and after an action
    // instead of expecting an absolute number.
    static std::size_t Timers() { return Brisklane::FunctionTimer::PendingTimers().size(); }
};

}  // namespace

TEST_F(Enemies, WithoutATargetStaysAtScaleZeroAndInPlace)
{
    Put({1, 0, 2}, false);
    // One second is far longer than the 0.12 s growth, so a scale of zero means that growth never
    // began.
    t.Simulate(1.0f);
    EXPECT_EQ(e->GetTransform()->GetLocalScale(), glm::vec3(0.0f));
    EXPECT_NEAR(e->GetTransform()->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(e->GetTransform()->GetPosition().z, 2.0f, 1e-4f);
    EXPECT_EQ(Heading(e->Anim()), "Run");
}

TEST_F(Enemies, WithATargetPopsInOverTwelveHundredthsAndFollowsIt)
{
    Put({0, 0, 2}, false);
    engine::GameObject* point = engine::GameObject::Create("Point");
    // The target sits exactly where the enemy stands, so the growth is measured without any
    // movement.
    point->GetTransform()->SetPosition({0, 0, 2});
    e->Target(point->GetTransform());
    t.Step(3);  // 3 physics steps of 0.02 s
    // Three steps are 0.06 s, half of the 0.12 s growth, so the scale is half of the full 0.6.
    EXPECT_NEAR(e->GetTransform()->GetLocalScale().x, 0.3f, 1e-5f);
    t.Step(3);
    EXPECT_NEAR(e->GetTransform()->GetLocalScale().y, 0.6f, 1e-5f);
    t.Step(10);
    EXPECT_NEAR(e->CharacterRadius(), 0.6f, 1e-6f);
    point->GetTransform()->SetPosition({1.5f, 3.0f, 4.0f});  // height is not followed
    t.Simulate(1.0f);
    const glm::vec3 p = e->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, 1.5f, 0.05f);
    EXPECT_NEAR(p.z, 4.0f, 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(rb->GetDrag(), 20.0f);
}

TEST_F(Enemies, DeathShowsTheEffectFadesAndHidesTheRagdollHalfASecondLater)
{
    Put();
    // Lets the 0.12 s growth finish before the death.
    t.Simulate(0.3f);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    e->Dead();
    EXPECT_TRUE(e->IsDead());
    EXPECT_FLOAT_EQ(body->GetMaterial().GetFloat("_Dead"), 1.0f);
    EXPECT_TRUE(deadFX->IsEmitting());
    EXPECT_TRUE(ragdoll->ActiveSelf());
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_FALSE(rb->GetFreezeRotation());
    EXPECT_EQ(Heading(e->Anim()), "Dead");
    t.Step(5);  // 0.1 s of the 0.3 s fade
    EXPECT_NEAR(body->ResolveFloat("_Dead", -1.0f), 0.1f / 0.3f, 1e-3f);
    t.Simulate(0.3f);
    // The fade is over by 0.4 s. The tolerance leaves room for a last value one step short of the
    // end: 0.02 / 0.3 is about 0.067.
    EXPECT_NEAR(body->ResolveFloat("_Dead", -1.0f), 1.0f, 0.07f);
    EXPECT_TRUE(ragdoll->ActiveSelf());
    // Brings the time since death to 0.52 s, just past the half second after which the ragdoll is
    // hidden.
    t.Simulate(0.12f);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_FLOAT_EQ(rb->GetDrag(), 0.0f);
}

TEST_F(Enemies, KnockedOutWhileFightingSkipsTheFlashButStillFades)
{
    Put();
    t.Simulate(0.3f);
    // Must be set before Dead(), which behaves differently for a fighting enemy and clears the
    // flag itself.
    e->isFight = true;
    e->Dead();
    EXPECT_FALSE(e->IsFight());
    EXPECT_FLOAT_EQ(body->GetMaterial().GetFloat("_Dead"), 0.0f);
    EXPECT_FALSE(deadFX->IsEmitting());
    t.Simulate(0.4f);
    EXPECT_GT(body->ResolveFloat("_Dead"), 0.9f);
}

TEST_F(Enemies, ASecondDeathChangesNothingButSchedulesAnotherHide)
{
    Put();
    t.Simulate(0.3f);
    e->Dead();
    // Taken after the first death, so its pending hide is already counted and only the second call
    // can add one.
    const std::size_t timers = Timers();
    // At 0.2 s the fade is about two thirds done and the first hide, due at 0.5 s, is still
    // pending.
    t.Simulate(0.2f);
    const float fade = Fade();
    // Stopped by hand, so emission seen after the second Dead() could only come from a new start.
    deadFX->Stop();
    e->Dead();
    EXPECT_EQ(Timers(), timers + 1);
    EXPECT_FALSE(deadFX->IsEmitting());  // no second effect
    EXPECT_FLOAT_EQ(Fade(), fade);       // the fade was not restarted
}

TEST_F(Enemies, FallAndDeathInEitherOrder)
{
    // Fall, then Dead: the death steps still run.
    Put({0, 0, 2});
    t.Simulate(0.3f);
    e->Fall();
    EXPECT_TRUE(e->IsFail());
    EXPECT_TRUE(ragdoll->ActiveSelf());
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_FALSE(rb->GetFreezeRotation());
    EXPECT_EQ(Heading(e->Anim()), "Dead");
    // Twice the half second a death takes to hide the ragdoll, which shows that a fall schedules
    // no hide.
    t.Simulate(1.0f);
    EXPECT_FALSE(body->HasPropertyBlock());  // a fall alone gets no fade
    EXPECT_TRUE(ragdoll->ActiveSelf());      // and its ragdoll stays
    e->Dead();
    EXPECT_TRUE(e->IsDead());
    t.Simulate(0.6f);
    EXPECT_GT(Fade(), 0.9f);
    EXPECT_FALSE(ragdoll->ActiveSelf());

    // Dead, then Fall: nothing.
    CharacterAnim* first = e;
    // The first enemy has already fallen and died, so the opposite order needs a fresh one.
    Put({2, 0, 2});
    ASSERT_NE(first, e);
    t.Simulate(0.3f);
    e->Dead();
    // Waits until the ragdoll is hidden, so a Fall() that still acted would show it again.
    t.Simulate(0.6f);
    e->Fall();
    EXPECT_FALSE(e->IsFail());
    EXPECT_FALSE(ragdoll->ActiveSelf());
}

TEST_F(Enemies, TheGroundSensorMakesAnEnemyFallOffTheEdge)
{
    Put({14, 0, 2});  // the floor ends at x = 15
    t.Simulate(1.0f);
    EXPECT_FALSE(e->IsFail());
    // Moves the followed transform 1.5 units past the edge, so the enemy walks off by itself.
    e->Target()->SetPosition({16.5f, 0, 2});
    for (int i = 0; i < 50 && !e->IsFail(); ++i) t.Step();
    EXPECT_TRUE(e->IsFail());
    EXPECT_FALSE(e->IsDead());
    EXPECT_GT(e->GetTransform()->GetPosition().x, 15.0f);
}

TEST_F(Enemies, OnlyAHitByAMovingHazardKills)
{
    for (bool reports : {false, true}) {
        SCOPED_TRACE(reports ? "hazard with velocity" : "plain body");
        // The two runs share one scene. Lanes six units apart keep the first ball away from the
        // second enemy.
        Put({reports ? 3.0f : -3.0f, 0, 2});
        t.Simulate(0.3f);
        engine::GameObject* ball = engine::GameObject::Create("Ball");
        ball->GetTransform()->SetPosition(e->GetTransform()->GetPosition() + glm::vec3(0, 0.5f, -1.5f));
        ball->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        auto* ballBody = ball->AddComponent<engine::Rigidbody>();
        ballBody->SetUseGravity(false);
        // At 8 units per second the 1.5 unit gap closes in about 0.19 s, well inside the 0.5 s
        // simulated below.
        ballBody->SetVelocity({0, 0, 8});
        // The only difference between the two balls: both hit at the same speed, so the velocity
        // report decides the outcome.
        if (reports) ball->AddComponent<TestVelocity>();
        t.Simulate(0.5f);
        EXPECT_EQ(e->IsDead(), reports);
        EXPECT_EQ(ragdoll->ActiveSelf(), reports);
        EXPECT_EQ(character->ActiveSelf(), !reports);
    }
}

TEST_F(Enemies, AHazardHitThrowsTheBodyByTheHazardsVelocity)
{
    Put();
    t.Simulate(0.3f);
    engine::GameObject* glove = engine::GameObject::Create("Glove");
    glove->GetTransform()->SetPosition(e->GetTransform()->GetPosition() + glm::vec3(0, 0.5f, -1.0f));
    glove->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    auto* gloveBody = glove->AddComponent<engine::Rigidbody>();
    gloveBody->SetUseGravity(false);
    gloveBody->SetVelocity({0, 0, 6});
    // The glove flies forward at 6 but reports 12 upward, so the body's upward speed tells which
    // of the two was used.
    glove->AddComponent<TestVelocity>()->value = {0, 12, 0};
    // Stops at the step of the hit, before gravity can eat into the thrown speed.
    for (int i = 0; i < 50 && !e->IsDead(); ++i) t.Step();
    ASSERT_TRUE(e->IsDead());
    EXPECT_GT(rb->GetVelocity().y, 10.0f);  // the reported 12 up, less a step of gravity
}

TEST_F(Enemies, PunchFXPlaysOnlyWhileFighting)
{
    Put();
    t.Simulate(0.3f);
    auto* punch = e->GetComponent<PunchFX>();
    ASSERT_NE(punch, nullptr);
    ASSERT_TRUE(punch->punch_FX);
    punch->Punch();
    EXPECT_FALSE(punch->punch_FX->IsEmitting());
    e->isFight = true;
    punch->Punch();
    EXPECT_TRUE(punch->punch_FX->IsEmitting());

    // In the "Fight" motion the jabs call it by themselves.
    punch->punch_FX->Stop();
    // Removes what the direct call above started, so it is not counted as a jab.
    punch->punch_FX->Clear();
    e->Anim()->Play("Fight", 0, 0.0f);
    int plays = 0;
    bool wasEmitting = false;
    for (int i = 0; i < 30; ++i) {  // 0.6 s: one cycle, two jabs
        t.Step();
        const bool emitting = punch->punch_FX->IsEmitting();
        // Counts only the change from silent to emitting, so an effect that lasts several steps
        // counts once.
        if (emitting && !wasEmitting) ++plays;
        wasEmitting = emitting;
        // Ends the effect early so that the next jab produces a new start. wasEmitting keeps the
        // value read before this stop, so a silent step has to come in between.
        if (emitting) punch->punch_FX->Stop();
    }
    EXPECT_EQ(plays, 2);
}
