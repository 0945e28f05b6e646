#pragma once

#include <array>
#include <vector>

#include "engine/anim/HumanoidPose.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Animator;
class MeshRenderer;
class Renderer;
class Rigidbody;

/// A physics puppet: a ragdoll of one rigid body per bone of the procedural character
/// (hips, torso, head, upper and lower arms and legs: muscle i drives bone i of
/// HumanoidBone), joined at the rig's joints by CharacterJoints (Bullet cone-twist
/// constraints with swing and twist limits), whose muscles follow the pose of the animated
/// `target`. Per muscle:
/// - pinWeight (0..1): how hard the body is pulled onto the animated bone's world pose;
///   the pull is pinWeight ^ pinPower, so a high pinPower leaves only full pins;
/// - muscleWeight (0..1): how hard the body turns toward the animated bone's rotation
///   relative to its parent body (the limp body keeps the animation's joint angles);
/// - muscleDamper (0..1): damping of the body's spin relative to its parent body;
/// - mappingWeight (0..1): how far the drawn part follows the body rather than the
///   animated bone (0 shows the animation, 1 the physics).
/// The parts are built in Awake as children of this object, which must not move (bodies
/// keep their own world poses). They sit on the "Dead" layer so they never touch each other
/// or the character's own collider but lie on the road. The drawn parts copy the property
/// block and visibility of `skin` when it is set.
class Puppet final : public Component {
    THRONG_COMPONENT(Puppet)
public:
    struct Muscle {
        HumanoidBone bone = HumanoidBone::Hips;
        float pinWeight = 1.0f;
        float mappingWeight = 1.0f;
        float muscleWeight = 1.0f;
        float muscleDamper = 0.0f;
        Ref<Rigidbody> body;
        Ref<MeshRenderer> visual;
    };

    /// The animated skeleton: its pose, in its object's space, is what the muscles follow.
    Ref<Animator> target;
    /// Optional renderer whose property block and visibility the drawn parts copy.
    Ref<Renderer> skin;
    /// Exponent applied to every pin weight (>= 0).
    float pinPower = 4.0f;
    /// kg of the whole ragdoll, shared out over the parts by their volume.
    float totalMass = 10.0f;
    Color color{0.25f, 0.55f, 1.0f, 1.0f};
    Color accentColor{0.12f, 0.31f, 0.66f, 1.0f};
    /// One per bone, in HumanoidBone order; filled in Awake.
    std::vector<Muscle> muscles;

    /// The body of a bone's part, or nullptr before Awake.
    Rigidbody* GetBody(HumanoidBone bone) const;
    /// Where the animated bone's part centre is now (world space), from the last pose.
    Vector3 TargetPosition(HumanoidBone bone) const { return _targetPos[Index(bone)]; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    static std::size_t Index(HumanoidBone b) { return static_cast<std::size_t>(b); }
    void ComputeTargets();

    std::array<Vector3, HUMANOID_BONE_COUNT> _targetPos{};
    std::array<Quaternion, HUMANOID_BONE_COUNT> _targetRot{};
    std::array<Vector3, HUMANOID_BONE_COUNT> _previousTargetPos{};
    std::array<Vector3, HUMANOID_BONE_COUNT> _v{};
    std::array<Vector3, HUMANOID_BONE_COUNT> _w{};
    std::array<Vector3, HUMANOID_BONE_COUNT> _halfSize{};
    float _scale = 1.0f;
    bool _hasPreviousTargets = false;
    MaterialPropertyBlock _block;
};

}  // namespace engine
