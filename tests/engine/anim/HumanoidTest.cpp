#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidPose.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/SharedPoses.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"

using namespace engine;

namespace {

float Angle(const HumanoidPose& p, HumanoidBone b) { return Quat::Angle(p[b], Quat::Identity()); }

}  // namespace

TEST(HumanoidPose, BlendRunScalesTheStrideFromStandingToFull)
{
    // Phase 0.25: the left leg at its most forward.
    const HumanoidPose still = HumanoidPose::Compute(HumanoidMotion::Run, 0.25f, 0.0f, 0.0f);
    const HumanoidPose half = HumanoidPose::Compute(HumanoidMotion::Run, 0.25f, 0.5f, 0.0f);
    const HumanoidPose full = HumanoidPose::Compute(HumanoidMotion::Run, 0.25f, 1.0f, 0.0f);
    EXPECT_NEAR(Angle(still, HumanoidBone::UpperLegL), 0.0f, 1e-3f);
    EXPECT_NEAR(Angle(half, HumanoidBone::UpperLegL), 22.5f, 0.01f);
    EXPECT_NEAR(Angle(full, HumanoidBone::UpperLegL), 45.0f, 0.01f);
    // The legs swing against each other: the left foot ahead (+z), the right behind.
    const Vector3 down(0, -1, 0);
    EXPECT_GT((full[HumanoidBone::UpperLegL] * down).z, 0.5f);
    EXPECT_LT((full[HumanoidBone::UpperLegR] * down).z, -0.5f);
    EXPECT_LT(HumanoidPose::Rate(HumanoidMotion::Run, 0.0f), HumanoidPose::Rate(HumanoidMotion::Run, 1.0f));
    EXPECT_FLOAT_EQ(HumanoidPose::Rate(HumanoidMotion::Dance, 1.0f), 1.0f);
}

TEST(HumanoidPose, BlendDeadLiftsTheSlumpIntoAFlail)
{
    const HumanoidPose slump = HumanoidPose::Compute(HumanoidMotion::Dead, 0.0f, 0.0f, 0.0f);
    const HumanoidPose flail = HumanoidPose::Compute(HumanoidMotion::Dead, 0.0f, 0.0f, 1.0f);
    EXPECT_LT(slump.hipsOffset.y, flail.hipsOffset.y);  // a still body sinks
    EXPECT_GT(Angle(slump, HumanoidBone::LowerLegL), 60.0f);  // knees folded
    EXPECT_GT(Angle(flail, HumanoidBone::UpperArmL), 60.0f);  // arms thrown out
    // A still body is still: the slump does not depend on the phase.
    const HumanoidPose later = HumanoidPose::Compute(HumanoidMotion::Dead, 0.4f, 0.0f, 0.0f);
    EXPECT_NEAR(Quat::Angle(slump[HumanoidBone::Torso], later[HumanoidBone::Torso]), 0.0f, 1e-3f);
}

// A crowd's strides share their blend's turns from one pose to the next and mirror the left
// side from the right: every pose must keep the bits of turning each bone by its own angles.
TEST(HumanoidPose, SharedStrideTermsKeepEveryBit)
{
    using B = HumanoidBone;
    auto reference = [](float phase, float blendRun) {
        const float a = std::fmin(std::fmax(blendRun, 0.0f), 1.5f);
        const float s = std::sin(2.0f * Mathf::PI * (phase - std::floor(phase)));
        HumanoidPose p;
        p.hipsOffset = Vector3(0.0f, a * (0.03f * std::fabs(s) - 0.02f), 0.0f);
        p[B::Torso] = Quat::Euler(10.0f * a, 8.0f * a * s, 0.0f);
        p[B::Head] = Quat::Euler(-6.0f * a, 0.0f, 0.0f);
        p[B::UpperLegL] = Quat::Euler(-45.0f * a * s, 0.0f, 0.0f);
        p[B::UpperLegR] = Quat::Euler(45.0f * a * s, 0.0f, 0.0f);
        p[B::LowerLegL] = Quat::Euler(a * (10.0f + 60.0f * std::fmax(0.0f, -s)), 0.0f, 0.0f);
        p[B::LowerLegR] = Quat::Euler(a * (10.0f + 60.0f * std::fmax(0.0f, s)), 0.0f, 0.0f);
        p[B::UpperArmL] = Quat::Euler(40.0f * a * s, 0.0f, -8.0f * a);
        p[B::UpperArmR] = Quat::Euler(-40.0f * a * s, 0.0f, 8.0f * a);
        p[B::LowerArmL] = Quat::Euler(-(15.0f + 55.0f * std::fmin(a, 1.0f)), 0.0f, 0.0f);
        p[B::LowerArmR] = p[B::LowerArmL];
        return p;
    };
    StrideTerms shared;
    HumanoidPose pose;
    pose[B::Hips] = Quat::Euler(30, 0, 0);  // written over: the hips of a stride are at rest
    const float blends[] = {2.0f, 1.5f, 2.0f, 0.0f, 0.37f, 0.37f, 1.2f, 2.0f};
    for (int n = 0; n < 400; ++n) {
        const float phase = static_cast<float>(n) * 0.0123f;
        const float blend = blends[n % 8];
        HumanoidPose::Compute(HumanoidMotion::Run, phase, blend, 0.0f, pose, &shared);
        const HumanoidPose expected = reference(phase, blend);
        ASSERT_EQ(std::memcmp(&pose, &expected, sizeof pose), 0) << "phase " << phase << " blend " << blend;
        const HumanoidPose alone = HumanoidPose::Compute(HumanoidMotion::Run, phase, blend, 0.0f);
        ASSERT_EQ(std::memcmp(&alone, &expected, sizeof alone), 0) << "phase " << phase << " blend " << blend;
    }
}

// A shared pose is the pose of the rounded inputs, bit for bit; inputs that round alike, or
// differ only in a blend the motion does not read, share one.
TEST(SharedPoses, KeepOnePosePerRoundedInput)
{
    SharedPoses shared;
    struct Case {
        HumanoidMotion motion;
        float phase, run, dead;      // asked
        float rPhase, rRun, rDead;   // rounded (1/32 of a cycle, 1/16 of a blend)
    };
    const Case cases[] = {
        {HumanoidMotion::Run, 0.26f, 0.97f, 0.3f, 0.25f, 1.0f, 0.0f},
        {HumanoidMotion::Run, 1.27f, 1.0f, 0.9f, 0.25f, 1.0f, 0.0f},   // same place: next cycle, dead blend unread
        {HumanoidMotion::Run, 0.5f, 9.0f, 0.0f, 0.5f, 1.5f, 0.0f},     // run blend capped
        {HumanoidMotion::Dead, 0.1f, 0.4f, 0.52f, 0.09375f, 0.0f, 0.5f},
        {HumanoidMotion::Dead, 0.1f, 1.4f, 0.5f, 0.09375f, 0.0f, 0.5f},  // run blend unread
        {HumanoidMotion::Dance, 0.99f, 0.3f, 0.7f, 0.96875f, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        const HumanoidPose& got = shared.Get(k.motion, k.phase, k.run, k.dead);
        const HumanoidPose expected = HumanoidPose::Compute(k.motion, k.rPhase, k.rRun, k.rDead);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << HumanoidPose::MotionName(k.motion) << " " << k.phase;
    }
    EXPECT_EQ(shared.Size(), 4u);
}

TEST(HumanoidRig, RestPoseStandsOnTheGroundAtItsHeight)
{
    std::array<Matrix4x4, HUMANOID_BONE_COUNT> m{};
    HumanoidRig::SegmentMatrices(HumanoidPose::Rest(), m);
    const auto at = [&](HumanoidBone b, Vector3 p) { return Matrix::MultiplyPoint3x4(m[static_cast<std::size_t>(b)], p); };
    EXPECT_NEAR(at(HumanoidBone::LowerLegL, Vector3(0, -0.5f, 0)).y, 0.0f, 1e-5f);
    EXPECT_NEAR(at(HumanoidBone::LowerLegR, Vector3(0, -0.5f, 0)).y, 0.0f, 1e-5f);
    EXPECT_NEAR(at(HumanoidBone::Head, Vector3(0, 0.5f, 0)).y, HumanoidRig::HEIGHT, 1e-5f);
    EXPECT_LT(at(HumanoidBone::UpperArmL, Vector3(0)).x, 0.0f);  // left is -x

    // Posed: the hips offset moves everything; a bent knee lifts the foot.
    HumanoidPose pose;
    pose.hipsOffset = Vector3(0, -0.1f, 0);
    pose[HumanoidBone::LowerLegL] = Quat::Euler(90, 0, 0);
    HumanoidRig::SegmentMatrices(pose, m);
    EXPECT_NEAR(at(HumanoidBone::Head, Vector3(0, 0.5f, 0)).y, HumanoidRig::HEIGHT - 0.1f, 1e-5f);
    const Vector3 foot = at(HumanoidBone::LowerLegL, Vector3(0, -0.5f, 0));
    EXPECT_NEAR(foot.y, 0.23f - 0.1f, 1e-4f);
    EXPECT_LT(foot.z, -0.2f);  // folded backward
}

TEST(HumanoidAnimator, CrossFadeBlendsTheTwoMotions)
{
    World world;
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("BlendRun", AnimatorParameterType::Float, 1.0f);
    c->AddParameter("BlendDead", AnimatorParameterType::Float, 0.0f);
    AnimatorState run;
    run.name = "Run";
    run.motion = HumanoidMotion::Run;
    c->AddState(run);
    AnimatorState dead;
    dead.name = "Dead";
    dead.motion = HumanoidMotion::Dead;
    c->AddState(dead);
    auto* a = GameObject::Create()->AddComponent<Animator>();
    a->SetController(c);

    a->Play("Run", 0, 0.25f);
    a->CrossFade("Dead", 1.0f, -1, 0.0f, 0.5f);  // start halfway through the fade
    a->Evaluate(0.0f);
    const HumanoidPose expected = HumanoidPose::Blend(HumanoidPose::Compute(HumanoidMotion::Run, 0.25f, 1.0f, 0.0f),
                                                      HumanoidPose::Compute(HumanoidMotion::Dead, 0.0f, 1.0f, 0.0f), 0.5f);
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        EXPECT_NEAR(Quat::Angle(a->GetPose().rotations[i], expected.rotations[i]), 0.0f, 0.01f) << "bone " << i;
    }
    EXPECT_NEAR(a->GetPose().hipsOffset.y, expected.hipsOffset.y, 1e-5f);
    EXPECT_NEAR(a->GetTransitionProgress(), 0.5f, 1e-5f);
}
