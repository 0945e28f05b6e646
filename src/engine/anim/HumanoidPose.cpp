#include "engine/anim/HumanoidPose.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace engine {

// Angle conventions of the rig (Quat::Euler degrees, limbs hanging along -y at rest):
// +x swings a hanging limb backward (foot toward -z) and leans an upright segment forward;
// +z swings a hanging limb toward +x, so the left arm (at -x) rises outward with -z and the
// right arm with +z.

namespace {

constexpr float TAU = 2.0f * Mathf::PI;

using B = HumanoidBone;

void Set(HumanoidPose& p, B bone, float x, float y = 0.0f, float z = 0.0f) { p[bone] = Quat::Euler(x, y, z); }

float Fraction(float phase) { return phase - std::floor(phase); }

HumanoidPose Run(float w, float blendRun)
{
    const float a = Mathf::Clamp(blendRun, 0.0f, 1.5f);
    const float s = std::sin(w);
    HumanoidPose p;
    p.hipsOffset = Vector3(0.0f, a * (0.03f * std::fabs(s) - 0.02f), 0.0f);
    Set(p, B::Torso, 10.0f * a, 8.0f * a * s);
    Set(p, B::Head, -6.0f * a);
    Set(p, B::UpperLegL, -45.0f * a * s);
    Set(p, B::UpperLegR, 45.0f * a * s);
    // The leg swinging back folds at the knee, as a runner's recovering leg does.
    Set(p, B::LowerLegL, a * (10.0f + 60.0f * std::max(0.0f, -s)));
    Set(p, B::LowerLegR, a * (10.0f + 60.0f * std::max(0.0f, s)));
    Set(p, B::UpperArmL, 40.0f * a * s, 0.0f, -8.0f * a);
    Set(p, B::UpperArmR, -40.0f * a * s, 0.0f, 8.0f * a);
    Set(p, B::LowerArmL, -(15.0f + 55.0f * std::min(a, 1.0f)));
    Set(p, B::LowerArmR, -(15.0f + 55.0f * std::min(a, 1.0f)));
    return p;
}

HumanoidPose Idle(float w)
{
    const float s = std::sin(w);
    HumanoidPose p;
    p.hipsOffset = Vector3(0.0f, -0.004f * (0.5f + 0.5f * s), 0.0f);
    Set(p, B::Torso, 2.0f + 1.5f * s);
    Set(p, B::Head, -1.5f * s);
    Set(p, B::UpperArmL, 2.0f * s, 0.0f, -(4.0f + 2.0f * s));
    Set(p, B::UpperArmR, 2.0f * s, 0.0f, 4.0f + 2.0f * s);
    Set(p, B::LowerArmL, -10.0f);
    Set(p, B::LowerArmR, -10.0f);
    return p;
}

void Stance(HumanoidPose& p, float bob)
{
    p.hipsOffset = Vector3(0.0f, -0.03f - 0.015f * bob, 0.0f);
    Set(p, B::UpperLegL, -18.0f - 6.0f * bob, 0.0f, -4.0f);
    Set(p, B::LowerLegL, 22.0f + 10.0f * bob);
    Set(p, B::UpperLegR, 8.0f - 6.0f * bob, 0.0f, 4.0f);
    Set(p, B::LowerLegR, 18.0f + 10.0f * bob);
}

// 0 -> guard, 1 -> arm fully out.
void Arm(HumanoidPose& p, B upper, B lower, float punch, float side)
{
    Set(p, upper, Mathf::LerpUnclamped(-55.0f, -90.0f, punch), 0.0f, side * Mathf::LerpUnclamped(12.0f, 4.0f, punch));
    Set(p, lower, Mathf::LerpUnclamped(-100.0f, -5.0f, punch));
}

HumanoidPose Fight(float phase)
{
    const float f = Fraction(phase);
    // Left jab in the first half of the cycle, right in the second.
    const float left = f < 0.5f ? std::sin(Mathf::PI * f * 2.0f) : 0.0f;
    const float right = f >= 0.5f ? std::sin(Mathf::PI * (f - 0.5f) * 2.0f) : 0.0f;
    HumanoidPose p;
    Stance(p, 0.5f);
    Set(p, B::Torso, 8.0f, 18.0f * (left - right));
    Set(p, B::Head, -4.0f, -10.0f * (left - right));
    Arm(p, B::UpperArmL, B::LowerArmL, left, -1.0f);
    Arm(p, B::UpperArmR, B::LowerArmR, right, 1.0f);
    return p;
}

HumanoidPose IdleFight(float w)
{
    const float bob = 0.5f + 0.5f * std::sin(w);
    HumanoidPose p;
    Stance(p, bob);
    Set(p, B::Torso, 8.0f + 2.0f * bob, 6.0f * std::sin(w * 0.5f));
    Set(p, B::Head, -5.0f);
    Arm(p, B::UpperArmL, B::LowerArmL, 0.05f * bob, -1.0f);
    Arm(p, B::UpperArmR, B::LowerArmR, 0.05f * (1.0f - bob), 1.0f);
    return p;
}

HumanoidPose Dance(float w)
{
    const float s = std::sin(w);
    const float bounce = 0.5f + 0.5f * std::cos(2.0f * w);
    HumanoidPose p;
    p.hipsOffset = Vector3(0.04f * s, -0.03f * bounce, 0.0f);
    Set(p, B::Torso, 0.0f, 10.0f * s, -8.0f * s);
    Set(p, B::Head, -4.0f, 0.0f, 6.0f * s);
    Set(p, B::UpperArmL, -10.0f, 0.0f, -(150.0f + 15.0f * s));
    Set(p, B::UpperArmR, -10.0f, 0.0f, 150.0f - 15.0f * s);
    Set(p, B::LowerArmL, -20.0f - 15.0f * s);
    Set(p, B::LowerArmR, -20.0f + 15.0f * s);
    Set(p, B::UpperLegL, -12.0f * bounce, 0.0f, -4.0f);
    Set(p, B::UpperLegR, -12.0f * bounce, 0.0f, 4.0f);
    Set(p, B::LowerLegL, 24.0f * bounce);
    Set(p, B::LowerLegR, 24.0f * bounce);
    return p;
}

HumanoidPose Dead(float w, float blendDead)
{
    HumanoidPose slump;
    slump.hipsOffset = Vector3(0.0f, -0.25f, -0.05f);
    Set(slump, B::Torso, 40.0f, 0.0f, 6.0f);
    Set(slump, B::Head, 35.0f, 10.0f, 8.0f);
    Set(slump, B::UpperLegL, -75.0f, 0.0f, -8.0f);
    Set(slump, B::UpperLegR, -70.0f, 0.0f, 10.0f);
    Set(slump, B::LowerLegL, 95.0f);
    Set(slump, B::LowerLegR, 90.0f);
    Set(slump, B::UpperArmL, -25.0f, 0.0f, -15.0f);
    Set(slump, B::UpperArmR, -20.0f, 0.0f, 18.0f);
    Set(slump, B::LowerArmL, -15.0f);
    Set(slump, B::LowerArmR, -10.0f);

    const float s = std::sin(w);
    const float c = std::cos(w);
    HumanoidPose flail;
    flail.hipsOffset = Vector3(0.0f, -0.02f, 0.0f);
    Set(flail, B::Torso, -10.0f + 6.0f * s);
    Set(flail, B::Head, -15.0f + 10.0f * c);
    Set(flail, B::UpperArmL, 30.0f * c, 0.0f, -(95.0f + 40.0f * s));
    Set(flail, B::UpperArmR, -30.0f * c, 0.0f, 95.0f - 40.0f * s);
    Set(flail, B::LowerArmL, -30.0f - 25.0f * s);
    Set(flail, B::LowerArmR, -30.0f + 25.0f * s);
    Set(flail, B::UpperLegL, -30.0f * s, 0.0f, -12.0f);
    Set(flail, B::UpperLegR, 30.0f * s, 0.0f, 12.0f);
    Set(flail, B::LowerLegL, 35.0f + 25.0f * c);
    Set(flail, B::LowerLegR, 35.0f - 25.0f * c);
    return HumanoidPose::Blend(slump, flail, Mathf::Clamp01(blendDead));
}

}  // namespace

HumanoidPose HumanoidPose::Compute(HumanoidMotion motion, float phase, float blendRun, float blendDead)
{
    const float w = TAU * Fraction(phase);
    switch (motion) {
    case HumanoidMotion::None: return Rest();
    case HumanoidMotion::Idle: return Idle(w);
    case HumanoidMotion::Run: return Run(w, blendRun);
    case HumanoidMotion::Fight: return Fight(phase);
    case HumanoidMotion::IdleFight: return IdleFight(w);
    case HumanoidMotion::Dance: return Dance(w);
    case HumanoidMotion::Dead: return Dead(w, blendDead);
    }
    return Rest();
}

HumanoidPose HumanoidPose::Blend(const HumanoidPose& a, const HumanoidPose& b, float t)
{
    t = Mathf::Clamp01(t);
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    HumanoidPose out;
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) out.rotations[i] = Quat::Slerp(a.rotations[i], b.rotations[i], t);
    return out;
}

float HumanoidPose::CycleLength(HumanoidMotion motion)
{
    switch (motion) {
    case HumanoidMotion::None: return 1.0f;
    case HumanoidMotion::Idle: return 2.5f;
    case HumanoidMotion::Run: return 0.6f;
    case HumanoidMotion::Fight: return 0.6f;
    case HumanoidMotion::IdleFight: return 1.0f;
    case HumanoidMotion::Dance: return 1.0f;
    case HumanoidMotion::Dead: return 1.2f;
    }
    return 1.0f;
}

float HumanoidPose::Rate(HumanoidMotion motion, float blendRun)
{
    if (motion != HumanoidMotion::Run) return 1.0f;
    return 0.5f + Mathf::Clamp01(blendRun);
}

bool HumanoidPose::ParseMotion(std::string_view name, HumanoidMotion& motion)
{
    static constexpr HumanoidMotion ALL[] = {HumanoidMotion::None,      HumanoidMotion::Idle,  HumanoidMotion::Run,
                                             HumanoidMotion::Fight,     HumanoidMotion::IdleFight,
                                             HumanoidMotion::Dance,     HumanoidMotion::Dead};
    for (HumanoidMotion m : ALL) {
        if (name == MotionName(m)) {
            motion = m;
            return true;
        }
    }
    return false;
}

const char* HumanoidPose::MotionName(HumanoidMotion motion)
{
    switch (motion) {
    case HumanoidMotion::None: return "None";
    case HumanoidMotion::Idle: return "Idle";
    case HumanoidMotion::Run: return "Run";
    case HumanoidMotion::Fight: return "Fight";
    case HumanoidMotion::IdleFight: return "IdleFight";
    case HumanoidMotion::Dance: return "Dance";
    case HumanoidMotion::Dead: return "Dead";
    }
    return "None";
}

}  // namespace engine
