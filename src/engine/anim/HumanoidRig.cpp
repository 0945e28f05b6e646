#include "engine/anim/HumanoidRig.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

using RigBone = HumanoidRig::BoneInfo;

// Bone table in HumanoidBone order. Feet touch y = 0, the top of the head is at HEIGHT.
const std::array<RigBone, HUMANOID_BONE_COUNT> BONES = {{
    // Hips: parent the character; a short block around the joint.
    {-1, Vector3(0.0f, 0.50f, 0.0f), Vector3(0.0f, 0.01f, 0.0f), Vector3(0.24f, 0.12f, 0.14f), false},
    // Torso
    {0, Vector3(0.0f, 0.06f, 0.0f), Vector3(0.0f, 0.13f, 0.0f), Vector3(0.26f, 0.28f, 0.15f), false},
    // Head
    {1, Vector3(0.0f, 0.28f, 0.0f), Vector3(0.0f, 0.09f, 0.0f), Vector3(0.18f, 0.18f, 0.18f), false},
    // UpperArmL, LowerArmL
    {1, Vector3(-0.165f, 0.24f, 0.0f), Vector3(0.0f, -0.11f, 0.0f), Vector3(0.07f, 0.22f, 0.07f), false},
    {3, Vector3(0.0f, -0.22f, 0.0f), Vector3(0.0f, -0.10f, 0.0f), Vector3(0.06f, 0.20f, 0.06f), false},
    // UpperArmR, LowerArmR
    {1, Vector3(0.165f, 0.24f, 0.0f), Vector3(0.0f, -0.11f, 0.0f), Vector3(0.07f, 0.22f, 0.07f), false},
    {5, Vector3(0.0f, -0.22f, 0.0f), Vector3(0.0f, -0.10f, 0.0f), Vector3(0.06f, 0.20f, 0.06f), false},
    // UpperLegL, LowerLegL
    {0, Vector3(-0.07f, -0.04f, 0.0f), Vector3(0.0f, -0.115f, 0.0f), Vector3(0.09f, 0.23f, 0.09f), true},
    {7, Vector3(0.0f, -0.23f, 0.0f), Vector3(0.0f, -0.115f, 0.0f), Vector3(0.08f, 0.23f, 0.08f), true},
    // UpperLegR, LowerLegR
    {0, Vector3(0.07f, -0.04f, 0.0f), Vector3(0.0f, -0.115f, 0.0f), Vector3(0.09f, 0.23f, 0.09f), true},
    {9, Vector3(0.0f, -0.23f, 0.0f), Vector3(0.0f, -0.115f, 0.0f), Vector3(0.08f, 0.23f, 0.08f), true},
}};

}  // namespace

const HumanoidRig::BoneInfo& HumanoidRig::Info(HumanoidBone bone) { return BONES[static_cast<std::size_t>(bone)]; }

void HumanoidRig::JointMatrices(const HumanoidPose& pose, std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out)
{
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        const RigBone& info = BONES[i];
        Vector3 joint = info.joint;
        if (info.parent < 0) joint += pose.hipsOffset;
        const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), joint) * glm::mat4_cast(pose.rotations[i]);
        out[i] = info.parent < 0 ? local : out[static_cast<std::size_t>(info.parent)] * local;
    }
}

void HumanoidRig::SegmentMatrices(const HumanoidPose& pose, std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out)
{
    JointMatrices(pose, out);
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        out[i] = glm::scale(glm::translate(out[i], BONES[i].center), BONES[i].size);
    }
}

}  // namespace engine
