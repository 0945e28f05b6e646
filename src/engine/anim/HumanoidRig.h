#pragma once

#include <array>

#include "engine/anim/HumanoidPose.h"

namespace engine {

/// Fixed layout of the procedural character. The rig stands on y = 0 in the character's
/// local space, faces +z and is HEIGHT units tall; templates scale its object to size.
class HumanoidRig {
public:
    HumanoidRig() = delete;

    static constexpr float HEIGHT = 1.02f;

    struct BoneInfo {
        /// Parent bone index, or -1 for the hips (parent: the character's object).
        int parent = -1;
        /// Rest position of the joint in the parent's joint frame.
        Vector3 joint{0.0f};
        /// Segment drawn from the joint: its centre in the joint frame and its full size
        /// (a limb hangs along -y from its joint, the torso and head rise along +y).
        Vector3 center{0.0f};
        Vector3 size{0.1f};
        /// Drawn in the renderer's accent colour (legs) rather than the body colour.
        bool accent = false;
    };

    static const BoneInfo& Info(HumanoidBone bone);

    /// Joint frames of the posed bones in the character's local space (parents first).
    static void JointMatrices(const HumanoidPose& pose, std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out);
    /// For each bone, the matrix taking a unit primitive centred on the origin (a cube or
    /// capsule of size 1) onto the bone's segment, in the character's local space.
    static void SegmentMatrices(const HumanoidPose& pose, std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out);
    /// The same carried into the world by toWorld (an affine placement of the character):
    /// toWorld * SegmentMatrices, for less than half the arithmetic.
    static void SegmentMatrices(const HumanoidPose& pose, const Matrix4x4& toWorld,
                                std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out);
};

}  // namespace engine
