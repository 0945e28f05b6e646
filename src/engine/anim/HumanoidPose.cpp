/*
 * Builds character poses from sines of the motion's phase instead of stored clips. Compute wraps
 * the phase to one cycle, turns it into an angle w and hands over to the builder of the motion.
 * Builders that return a pose start from the rest pose, so a bone they leave out stays at
 * identity. Run instead writes into the caller's pose and may reuse terms left by an earlier call,
 * so it must overwrite everything itself. Dead makes two poses and mixes them with Blend.
 */
#include "engine/anim/HumanoidPose.h"

#include <bit>
#include <cmath>
#include <cstdint>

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

// Using floor rather than truncation wraps negative phases too: -0.25 gives 0.75. A tiny negative
// phase can round up to exactly 1.
float Fraction(float phase) { return phase - std::floor(phase); }

constexpr Quat::HalfTurn REST_TURN{1.0f, 0.0f};

// Quat::Half(-degrees) from t = Quat::Half(degrees): sine is odd and cosine even, to the bit,
// over the angles a stride reaches (every float half angle up to 2 radians was checked).
Quat::HalfTurn Mirrored(const Quat::HalfTurn& t, float degrees)
{
    // Flipping the sign of a NaN need not give the bits that Half would, so a non-finite sine is
    // worked out afresh.
    return std::isfinite(t.s) ? Quat::HalfTurn{t.c, -t.s} : Quat::Half(-degrees);
}

// Every bone but the hips is set.
void Run(HumanoidPose& p, float w, float blendRun, StrideTerms& k)
{
    // The pose may still hold an earlier motion, so the hips are reset here instead of relying on
    // the constructor.
    p[B::Hips] = Quaternion(1, 0, 0, 0);
    const float a = Mathf::Clamp(blendRun, 0.0f, 1.5f);
    const float s = std::sin(w);
    // Comparing bits tells -0 from +0, which == would not, so terms are reused only for exactly
    // the blend that made them.
    if (!k.valid || k.blend != std::bit_cast<std::uint32_t>(a)) {
        k.valid = true;
        k.blend = std::bit_cast<std::uint32_t>(a);
        k.torsoLean = Quat::Half(10.0f * a);
        k.armOutL = Quat::Half(-8.0f * a);
        k.head = Quat::Euler(-6.0f * a, 0.0f, 0.0f);
        // The elbow bend stops growing at blend 1: 15 degrees at 0, 42.5 at 0.5, 70 from 1 up.
        k.forearm = Quat::Euler(-(15.0f + 55.0f * std::min(a, 1.0f)), 0.0f, 0.0f);
        // Same formula as the folded knee below with a fold of 0; keep the two in step or the knee
        // jumps when the fold starts.
        k.knee = Quat::Euler(a * (10.0f + 60.0f * 0.0f), 0.0f, 0.0f);
    }
    // The absolute sine lifts the hips twice per cycle, once per step: at blend 1 from -0.02 with
    // the legs together to +0.01 at full swing.
    p.hipsOffset = Vector3(0.0f, a * (0.03f * std::fabs(s) - 0.02f), 0.0f);
    p[B::Torso] = Quat::Euler(k.torsoLean, Quat::Half(8.0f * a * s), REST_TURN);
    p[B::Head] = k.head;
    // Left and right swing by opposite angles: -45 a s is -(45 a s) to the bit.
    const float legSwing = 45.0f * a * s;
    const Quat::HalfTurn legR = Quat::Half(legSwing);
    p[B::UpperLegL] = Quat::Euler(Mirrored(legR, legSwing), REST_TURN, REST_TURN);
    p[B::UpperLegR] = Quat::Euler(legR, REST_TURN, REST_TURN);
    // The leg swinging back folds at the knee, as a runner's recovering leg does; the other
    // one is unfolded (std::max gives its 0 then).
    const float foldL = std::max(0.0f, -s);
    const float foldR = std::max(0.0f, s);
    // With a = 1 and s = 1 the right leg is back at +45 and its knee folds to 70 degrees, while
    // the left leg is forward with its knee at 10.
    p[B::LowerLegL] = foldL > 0.0f ? Quat::Euler(a * (10.0f + 60.0f * foldL), 0.0f, 0.0f) : k.knee;
    p[B::LowerLegR] = foldR > 0.0f ? Quat::Euler(a * (10.0f + 60.0f * foldR), 0.0f, 0.0f) : k.knee;
    const float armSwing = 40.0f * a * s;
    // The left arm takes the sign of the right leg, so opposite limbs swing together.
    const Quat::HalfTurn armL = Quat::Half(armSwing);
    p[B::UpperArmL] = Quat::Euler(armL, REST_TURN, k.armOutL);
    p[B::UpperArmR] = Quat::Euler(Mirrored(armL, armSwing), REST_TURN, Mirrored(k.armOutL, -8.0f * a));
    p[B::LowerArmL] = k.forearm;
    p[B::LowerArmR] = k.forearm;
}

HumanoidPose Idle(float w)
{
    const float s = std::sin(w);
    HumanoidPose p;
    p.hipsOffset = Vector3(0.0f, -0.004f * (0.5f + 0.5f * s), 0.0f);
    Set(p, B::Torso, 2.0f + 1.5f * s);
    // Cancels the torso's sway, which the head inherits as its child: the head keeps a steady 2
    // degree lean.
    Set(p, B::Head, -1.5f * s);
    Set(p, B::UpperArmL, 2.0f * s, 0.0f, -(4.0f + 2.0f * s));
    Set(p, B::UpperArmR, 2.0f * s, 0.0f, 4.0f + 2.0f * s);
    Set(p, B::LowerArmL, -10.0f);
    Set(p, B::LowerArmR, -10.0f);
    return p;
}

// Sets only the hips offset and the legs; callers add torso, head and arms. A bob of 0 to 1 lowers
// the hips from -0.03 to -0.045 while both knees bend 10 degrees further.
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
    // The side is -1 for the left arm and 1 for the right, so that both spread outward. Half a
    // punch gives -72.5 at the shoulder and, below, -52.5 at the elbow.
    Set(p, upper, Mathf::LerpUnclamped(-55.0f, -90.0f, punch), 0.0f, side * Mathf::LerpUnclamped(12.0f, 4.0f, punch));
    Set(p, lower, Mathf::LerpUnclamped(-100.0f, -5.0f, punch));
}

HumanoidPose Fight(float phase)
{
    const float f = Fraction(phase);
    // Left jab in the first half of the cycle, right in the second.
    const float left = f < 0.5f ? std::sin(Mathf::PI * f * 2.0f) : 0.0f;
    // Both punches are 0 where the halves meet, so the switch of arms does not jump. The left
    // peaks at f = 0.25, the right at 0.75.
    const float right = f >= 0.5f ? std::sin(Mathf::PI * (f - 0.5f) * 2.0f) : 0.0f;
    HumanoidPose p;
    Stance(p, 0.5f);
    // Brings the punching shoulder forward; the head then turns back by 10 of the 18 degrees to
    // keep looking ahead.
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
    // Half of w runs from 0 to pi over a cycle, so this sine starts and ends at 0 and the yaw
    // stays continuous when the phase wraps.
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
    // The sway term has the same sign about z for both arms, so they lean to one side together: at
    // s = 1 they are at -165 and 135.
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
    // At blend 0 Blend returns the slump itself, which does not depend on w, so a resting body
    // stays still while its phase runs on.
    return HumanoidPose::Blend(slump, flail, Mathf::Clamp01(blendDead));
}

}  // namespace

HumanoidPose HumanoidPose::Compute(HumanoidMotion motion, float phase, float blendRun, float blendDead)
{
    HumanoidPose pose;
    Compute(motion, phase, blendRun, blendDead, pose);
    return pose;
}

void HumanoidPose::Compute(HumanoidMotion motion, float phase, float blendRun, float blendDead, HumanoidPose& out,
                           StrideTerms* terms)
{
    const float w = TAU * Fraction(phase);
    switch (motion) {
    case HumanoidMotion::None: out = Rest(); return;
    case HumanoidMotion::Idle: out = Idle(w); return;
    case HumanoidMotion::Run: {
        StrideTerms fresh;
        // Without the caller's terms a fresh set, marked invalid, makes Run compute them all.
        // Other motions leave the caller's terms alone.
        Run(out, w, blendRun, terms != nullptr ? *terms : fresh);
        return;
    }
    case HumanoidMotion::Fight: out = Fight(phase); return;
    case HumanoidMotion::IdleFight: out = IdleFight(w); return;
    case HumanoidMotion::Dance: out = Dance(w); return;
    case HumanoidMotion::Dead: out = Dead(w, blendDead); return;
    }
    // Reached only by a value outside the enum.
    out = Rest();
}

HumanoidPose HumanoidPose::Blend(const HumanoidPose& a, const HumanoidPose& b, float t)
{
    t = Mathf::Clamp01(t);
    // The ends are returned as exact copies, without rounding from the blend.
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    HumanoidPose out;
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) out.rotations[i] = Quat::Slerp(a.rotations[i], b.rotations[i], t);
    return out;
}

bool HumanoidPose::ParseMotion(std::string_view name, HumanoidMotion& motion)
{
    // A new motion must be added both here and in MotionName, or its name will not parse. Matching
    // is case-sensitive, and motion is left unchanged when nothing matches.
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
