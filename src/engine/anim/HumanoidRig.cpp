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

namespace {
// Rotation and translation of every joint frame in the character's space. Kept apart from
// 4x4 matrices: the renderer builds these for every character every frame.
struct JointFrames {
    std::array<glm::mat3, HUMANOID_BONE_COUNT> rotation;
    std::array<Vector3, HUMANOID_BONE_COUNT> position;
};

// base: the placement the chain starts from (the character's space, or the world).
void ComputeFrames(const HumanoidPose& pose, JointFrames& f, const glm::mat3& baseRotation = glm::mat3(1.0f),
                   const Vector3& baseOrigin = Vector3(0.0f))
{
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        const RigBone& info = BONES[i];
        const glm::mat3 local = glm::mat3_cast(pose.rotations[i]);
        if (info.parent < 0) {
            f.rotation[i] = baseRotation * local;
            f.position[i] = baseOrigin + baseRotation * (info.joint + pose.hipsOffset);
        } else {
            const auto p = static_cast<std::size_t>(info.parent);
            f.rotation[i] = f.rotation[p] * local;
            f.position[i] = f.position[p] + f.rotation[p] * info.joint;
        }
    }
}

Matrix4x4 Affine(const glm::mat3& r, const Vector3& t)
{
    return Matrix4x4(glm::vec4(r[0], 0.0f), glm::vec4(r[1], 0.0f), glm::vec4(r[2], 0.0f), glm::vec4(t, 1.0f));
}
}  // namespace

void HumanoidRig::JointMatrices(const HumanoidPose& pose, std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out)
{
    JointFrames f;
    ComputeFrames(pose, f);
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) out[i] = Affine(f.rotation[i], f.position[i]);
}

void HumanoidRig::SegmentMatrices(const HumanoidPose& pose, std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out)
{
    SegmentMatrices(pose, Matrix4x4(1.0f), out);
}

void HumanoidRig::SegmentMatrices(const HumanoidPose& pose, const Matrix4x4& toWorld,
                                  std::array<Matrix4x4, HUMANOID_BONE_COUNT>& out)
{
    JointFrames f;
    ComputeFrames(pose, f, glm::mat3(toWorld), Vector3(toWorld[3]));
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        const glm::mat3& r = f.rotation[i];
        const Vector3 size = BONES[i].size;
        const glm::mat3 scaled(r[0] * size.x, r[1] * size.y, r[2] * size.z);
        out[i] = Affine(scaled, f.position[i] + r * BONES[i].center);
    }
}

}  // namespace engine
