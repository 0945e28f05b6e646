/*
 * Checks how an Animator plays keyframed clips onto child transforms, using a controller built in
 * code, and how the curves are sampled on their own. The fixture builds a small hierarchy, starts
 * "Play" and steps the world in fixed frames, so expected positions follow from the frame count.
 * Build has to run before a fixture test touches its pointers or steps time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/KeyframeCurve.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"

using namespace engine;

namespace {

// Sixty frames make one second, the length of the test clip, so 30 frames are normalised time 0.5.
constexpr float FRAME = 1.0f / 60.0f;

// A hazard: "Play" slides the child "Arm/Glove" from x 0 to 2 in 1 s and turns it a quarter
// about y; "Idle" (trigger) returns it to rest.
std::shared_ptr<AnimatorController> HazardController(bool loop)
{
    auto clip = std::make_shared<TransformClip>();
    clip->name = "punch";
    clip->length = 1.0f;
    clip->loop = loop;
    // x is twice the clip time: 0.25 s gives 0.5.
    clip->curves.push_back({"Arm/Glove", ClipProperty::Position, Vector3Curve({{0, Vector3(0)}, {1, Vector3(2, 0, 0)}})});
    clip->curves.push_back({"Arm/Glove", ClipProperty::Rotation, Vector3Curve({{0, Vector3(0)}, {1, Vector3(0, 90, 0)}})});
    // Not declared as a parameter below, yet tests read it from the Animator with GetFloat.
    clip->floats.push_back({"glow", FloatCurve({{0, 0.0f}, {1, 1.0f}})});

    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Idle", AnimatorParameterType::Trigger);
    AnimatorState idle;
    // Idle has no clip, so nothing drives the glove there and it returns to rest.
    idle.name = "Idle";
    c->AddState(idle);
    AnimatorState play;
    play.name = "Play";
    play.clip = clip;
    play.loop = loop;
    c->AddState(play);
    // "*" lets the transition start from Play without naming it. The returned index ties the
    // trigger condition to this transition.
    const int t = c->AddTransition("*", "Idle", 0.5f);
    c->AddCondition(t, "Idle", AnimatorConditionMode::If);
    return c;
}

class ClipFixture : public ::testing::Test {
protected:
    void Build(bool loop)
    {
        // The root shares its name with the grandchild, so "Arm/Glove" has to be resolved as a
        // path below the root, not by the last name alone.
        hazard = GameObject::Create("Glove");
        GameObject* arm = GameObject::Create("Arm", hazard->GetTransform());
        glove = GameObject::Create("Glove", arm->GetTransform())->GetTransform();
        glove->SetLocalPosition(Vector3(0, 1, 0));  // rest: only animated channels change
        animator = hazard->AddComponent<Animator>();
        animator->SetController(HazardController(loop));
        animator->Play("Play", 0, 0.0f);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.Tick(FRAME);
    }

    World world;
    // The fixture does not delete these; they stay null until Build runs.
    GameObject* hazard = nullptr;
    Transform* glove = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(ClipFixture, ClipMovesItsChildAndLoops)
{
    Build(true);
    const auto v0 = glove->Version();
    Frames(30);
    EXPECT_NEAR(glove->GetLocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(glove->GetLocalPosition().y, 0.0f, 1e-6f);  // the clip owns the whole position
    EXPECT_NEAR(Quat::Angle(glove->GetLocalRotation(), Quat::Euler(0, 45, 0)), 0.0f, 0.01f);
    EXPECT_NE(glove->Version(), v0);  // physics sees the move
    EXPECT_NEAR(animator->GetFloat("glow"), 0.5f, 1e-4f);

    Frames(45);  // 1.25 s: a quarter into the second loop
    // Normalised time keeps counting across loops, giving 1.25 and not 0.25, while the curve is
    // sampled at 0.25.
    EXPECT_NEAR(animator->GetNormalizedTime(), 1.25f, 1e-4f);
    EXPECT_NEAR(glove->GetLocalPosition().x, 0.5f, 1e-3f);
}

TEST_F(ClipFixture, OnceClipHoldsItsLastFrame)
{
    Build(false);
    // 1.5 s, half a second past the end of the clip.
    Frames(90);
    EXPECT_NEAR(glove->GetLocalPosition().x, 2.0f, 1e-5f);
    const auto v = glove->Version();
    Frames(5);
    EXPECT_EQ(glove->Version(), v);  // held values are not written again
}

TEST_F(ClipFixture, StateWithoutTheClipFadesBackToRest)
{
    Build(true);
    Frames(30);  // x = 1 at normalised 0.5
    animator->SetTrigger("Idle");
    Frames(1);   // the fade starts: 0.5 of Play's 1 s
    ASSERT_TRUE(animator->IsInTransition());
    const float start = glove->GetLocalPosition().x;
    Frames(15);  // halfway through the fade
    // Play keeps advancing while it fades out: 46 frames put its x at about 1.533, and halfway to
    // the rest x of 0 leaves about 0.767.
    const float clipX = 2.0f * (31.0f / 60.0f + 15.0f / 60.0f);
    const float expected = clipX + (0.0f - clipX) * (15.0f / 30.0f);
    EXPECT_NEAR(glove->GetLocalPosition().x, expected, 0.02f);
    EXPECT_GT(start, glove->GetLocalPosition().x);
    // 35 frames after the fade began, more than its 30, so the pose must be exactly at rest,
    // including the y of 1 that the clip had overridden.
    Frames(20);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(glove->GetLocalPosition(), Vector3(0, 1, 0));
    EXPECT_NEAR(Quat::Angle(glove->GetLocalRotation(), Quat::Identity()), 0.0f, 1e-3f);
}

TEST(AnimatorBinding, MissingChildIsReportedAndSkipped)
{
    World world;
    LogCapture log;
    // This object has no children, so both transform curves lack a target; the state's time must
    // still advance.
    auto* a = GameObject::Create("Saw")->AddComponent<Animator>();
    a->SetController(HazardController(true));
    a->Play("Play");
    world.Tick(FRAME);
    EXPECT_TRUE(log.Contains(LogType::Warning, "missing child 'Arm/Glove'"));
    EXPECT_NEAR(a->GetNormalizedTime(), 1.0f / 60.0f, 1e-6f);
}

TEST(KeyframeCurve, InterpolationModes)
{
    const std::vector<Keyframe<float>> keys = {{0, 0.0f}, {1, 1.0f}, {2, 2.0f}};
    struct Row {
        CurveInterpolation mode;
        float time;
        float expected;
    };
    // Times outside the keys take the nearest end value: -1 gives 0 and 5 gives 2. Step holds the
    // earlier key until the next key's time is reached, so 0.99 gives 0 and 1.0 gives 1.
    const Row rows[] = {
        {CurveInterpolation::Linear, 0.5f, 0.5f},  {CurveInterpolation::Linear, 1.5f, 1.5f},
        // Flat at the first key, slope 1 at the middle key: h01 - h11 at u = 0.5.
        {CurveInterpolation::Smooth, 0.5f, 0.375f}, {CurveInterpolation::Smooth, 1.0f, 1.0f},
        {CurveInterpolation::Step, 0.99f, 0.0f},    {CurveInterpolation::Step, 1.0f, 1.0f},
        {CurveInterpolation::Linear, -1.0f, 0.0f},  {CurveInterpolation::Smooth, 5.0f, 2.0f},
    };
    for (const Row& r : rows) {
        FloatCurve c(keys, r.mode);
        EXPECT_NEAR(c.Evaluate(r.time), r.expected, 1e-5f) << "mode " << static_cast<int>(r.mode) << " t " << r.time;
    }
    // Keys given out of order are still read in time order: halfway from 0 to 4 is 2. A curve
    // without keys evaluates to 0.
    FloatCurve unsorted({{2, 4.0f}, {0, 0.0f}});
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(FloatCurve().Evaluate(1.0f), 0.0f);
}
