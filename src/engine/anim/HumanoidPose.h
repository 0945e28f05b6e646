#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/math/MathTypes.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace engine {

/// Bones of the procedural character, parents before children.
enum class HumanoidBone {
    Hips,       // root of the rig; parent: the character's object
    Torso,      // parent: Hips
    Head,       // parent: Torso
    UpperArmL,  // parent: Torso (left is -x)
    LowerArmL,  // parent: UpperArmL
    UpperArmR,  // parent: Torso
    LowerArmR,  // parent: UpperArmR
    UpperLegL,  // parent: Hips
    LowerLegL,  // parent: UpperLegL
    UpperLegR,  // parent: Hips
    LowerLegR,  // parent: UpperLegR
};
inline constexpr std::size_t HUMANOID_BONE_COUNT = 11;

/// Named motions of the procedural character.
enum class HumanoidMotion { None, Idle, Run, Fight, IdleFight, Dance, Dead };

/// The turns of a running stride that depend on its blend alone, kept for the last blend
/// seen. Most of a running crowd is at the capped blend, so characters posed one after
/// another share them. Posing with or without these gives the same bits.
struct StrideTerms {
    bool valid = false;
    std::uint32_t blend = 0;  // bits of the capped blend
    Quat::HalfTurn torsoLean{};
    Quat::HalfTurn armOutL{};  // the left upper arm's turn about z
    Quaternion head{1, 0, 0, 0};
    Quaternion forearm{1, 0, 0, 0};
    Quaternion knee{1, 0, 0, 0};  // the leg swinging forward, unfolded
};

/// One pose of the procedural character: a local rotation per bone (relative to its parent,
/// identity = the rest pose: standing, arms hanging) and the hips' offset from their rest
/// place, in the character's local space (units of the rig, see HumanoidRig).
struct HumanoidPose {
    Vector3 hipsOffset{0.0f};
    std::array<Quaternion, HUMANOID_BONE_COUNT> rotations{};

    HumanoidPose() { rotations.fill(Quaternion(1, 0, 0, 0)); }

    Quaternion& operator[](HumanoidBone b) { return rotations[static_cast<std::size_t>(b)]; }
    const Quaternion& operator[](HumanoidBone b) const { return rotations[static_cast<std::size_t>(b)]; }

    /// Standing at rest.
    static HumanoidPose Rest() { return HumanoidPose(); }

    /// The pose of motion at phase (cycles; the fraction is used) with the animator's
    /// "BlendRun" and "BlendDead" values:
    /// - Run: a running stride whose swing grows with blendRun from 0 (standing) to 1 (full
    ///   stride and beyond, capped at 1.5);
    /// - Idle: breathing; Fight: alternating punches; IdleFight: guard stance, bobbing;
    ///   Dance: arms up, hips swaying;
    /// - Dead: a limp slump with bent knees and dropped head; blendDead (the body's motion,
    ///   0..1) lifts the slump into a flail of the limbs, so a tumbling body flails and a
    ///   resting one lies still.
    /// None gives the rest pose.
    static HumanoidPose Compute(HumanoidMotion motion, float phase, float blendRun, float blendDead);
    /// The same written into out (a crowd poses thousands of characters a frame), with the
    /// stride terms of the previous pose when given.
    static void Compute(HumanoidMotion motion, float phase, float blendRun, float blendDead, HumanoidPose& out,
                        StrideTerms* terms = nullptr);

    /// Per-bone spherical blend from a to b by t in [0, 1] (clamped); hips offset linearly.
    static HumanoidPose Blend(const HumanoidPose& a, const HumanoidPose& b, float t);

    /// Seconds of one cycle of the motion at playback speed 1. (Inline, as Rate: every
    /// animator of a crowd asks every frame.)
    static float CycleLength(HumanoidMotion motion)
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
    /// Playback rate factor that the motion takes from blendRun (the run cycle speeds up
    /// with the stride, 0.5 at a standstill to 1.5 at full speed); 1 for other motions.
    static float Rate(HumanoidMotion motion, float blendRun)
    {
        if (motion != HumanoidMotion::Run) return 1.0f;
        return 0.5f + Mathf::Clamp01(blendRun);
    }

    /// Parses "Run", "Idle", "Fight", "IdleFight", "Dance", "Dead" (or "None").
    static bool ParseMotion(std::string_view name, HumanoidMotion& motion);
    static const char* MotionName(HumanoidMotion motion);
};

}  // namespace engine
