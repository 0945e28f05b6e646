/*
 * Builds a ragdoll with one rigid body per humanoid bone and steers it toward an animated pose by
 * rewriting body velocities before each physics step. Awake creates the bodies, joints and drawn
 * parts, Start puts the bodies on the pose, FixedUpdate blends velocities, and LateUpdate draws
 * each part somewhere between pose and body. ComputeTargets links them through _targetPos and
 * _targetRot, which LateUpdate reads as the last step left them. All per-bone arrays share one
 * index, the HumanoidBone value, so the order of muscles must not change.
 */
#include "engine/puppet/Puppet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Fraction of the remaining pin error closed per step at full pin: 1 would overshoot once
// joints and gravity add their share.
constexpr float PIN_GAIN = 0.8f;
// Share of the joint-angle error a full muscle closes per step. With a still parent and nothing
// else acting, about 0.65^3 = 0.27 of the error is left after three steps, so a limp body eases
// into the pose.
constexpr float MUSCLE_GAIN = 0.35f;
// Joint limits in degrees; knees and elbows bend far in a run.
constexpr float JOINT_SWING = 80.0f;
constexpr float HINGE_SWING = 150.0f;
constexpr float JOINT_TWIST = 35.0f;
// Drawn parts are a little slimmer than the bodies so the animated skin covers them while
// the two agree.
constexpr float VISUAL_SHRINK = 0.9f;

const char* const BONE_NAMES[HUMANOID_BONE_COUNT] = {"Hips",      "Torso",     "Head",      "UpperArmL",
                                                     "LowerArmL", "UpperArmR", "LowerArmR", "UpperLegL",
                                                     "LowerLegL", "UpperLegR", "LowerLegR"};

// Each axis is divided by its length first, because quat_cast expects a pure rotation and the
// matrix may carry scale. No axis may have zero length.
Quaternion RotationOf(const Matrix4x4& m)
{
    glm::mat3 r(m);
    r[0] = glm::normalize(r[0]);
    r[1] = glm::normalize(r[1]);
    r[2] = glm::normalize(r[2]);
    return glm::normalize(glm::quat_cast(r));
}

// Angular velocity that turns `from` onto `to` in dt.
Vector3 TurnRate(const Quaternion& from, const Quaternion& to, float dt)
{
    Quaternion q = to * glm::inverse(from);
    // q and -q are the same rotation; w >= 0 picks the short way round, 90 degrees instead of 270
    // the other way.
    if (q.w < 0.0f) q = -q;
    const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // With almost no turn left the axis is undefined, and dividing by s would blow up rounding
    // noise.
    if (s < 1e-5f) return Vector3(0.0f);
    // For w = 0.7071 the angle is 2 * acos(w) = 1.571 rad, a quarter turn; at dt = 0.02 that asks
    // for about 78.5 rad/s.
    const float angle = 2.0f * std::acos(std::min(1.0f, q.w));
    return Vector3(q.x, q.y, q.z) / s * (angle / dt);
}

}  // namespace

void Puppet::Reflect(FieldList<Puppet>& f)
{
    f.Field("target", &Puppet::target)
        .Field("skin", &Puppet::skin)
        .Field("pinPower", &Puppet::pinPower)
        .Field("totalMass", &Puppet::totalMass)
        .Field("color", &Puppet::color)
        .Field("accentColor", &Puppet::accentColor);
}

Rigidbody* Puppet::GetBody(HumanoidBone bone) const
{
    const std::size_t i = Index(bone);
    return i < muscles.size() ? muscles[i].body.Get() : nullptr;
}

void Puppet::Awake()
{
    // A second call must not build a second set of parts.
    if (!muscles.empty()) return;
    const int layer = LayerMask::NameToLayer("Dead");
    Transform* t = target ? target->GetTransform() : GetTransform();
    // Read once and from x alone: sizes, masses and joint anchors rely on a uniform scale that
    // stays the same after Awake.
    _scale = t->GetLossyScale().x;

    // The total must be known before any part can be given its share of the mass.
    float volume = 0.0f;
    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        const Vector3 size = HumanoidRig::Info(static_cast<HumanoidBone>(b)).size * _scale;
        volume += size.x * size.y * size.z;
    }

    muscles.resize(HUMANOID_BONE_COUNT);
    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        const auto bone = static_cast<HumanoidBone>(b);
        const HumanoidRig::BoneInfo& info = HumanoidRig::Info(bone);
        const Vector3 size = info.size * _scale;
        _halfSize[b] = size * 0.5f;

        GameObject* part = GameObject::Create(std::string("Muscle") + BONE_NAMES[b], GetTransform());
        if (layer >= 0) part->SetLayer(layer);
        auto* body = part->AddComponent<Rigidbody>();
        // A part with a tenth of the volume gets a tenth of totalMass, 1 kg of the default 10. The
        // floor keeps tiny parts from having next to no mass, so the sum can end slightly above
        // totalMass.
        body->SetMass(std::max(0.05f, totalMass * size.x * size.y * size.z / std::max(volume, 1e-6f)));
        body->SetAngularDrag(0.5f);
        auto* box = part->AddComponent<BoxCollider>();
        box->SetSize(size);

        GameObject* look = GameObject::Create("Visual", part->GetTransform());
        look->GetTransform()->SetLocalScale(size * VISUAL_SHRINK);
        auto* mesh = look->AddComponent<MeshRenderer>();
        mesh->SetMesh(bone == HumanoidBone::Head ? PrimitiveMesh::Sphere : PrimitiveMesh::Box);
        mesh->SetColor(info.accent ? accentColor : color);

        Muscle& m = muscles[b];
        m.bone = bone;
        m.body = body;
        m.visual = mesh;
    }
    // Ball joints at the rig's joints, limited about each part's own length, from the pose
    // the parts take in Start.
    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        // A separate pass, so that the parent's body exists whatever the order of the bones.
        const HumanoidRig::BoneInfo& info = HumanoidRig::Info(static_cast<HumanoidBone>(b));
        if (info.parent < 0) continue;
        const HumanoidRig::BoneInfo& parentInfo = HumanoidRig::Info(static_cast<HumanoidBone>(info.parent));
        Rigidbody* body = muscles[b].body.Get();
        auto* joint = body->GetGameObject()->AddComponent<CharacterJoint>();
        joint->connectedBody = muscles[static_cast<std::size_t>(info.parent)].body;
        // Both anchors are the same point, the rig's joint, each measured from its own body's
        // centre. With the joint 0.5 above the parent's joint and the parent's centre 0.2 above
        // it, connectedAnchor is 0.3 up.
        joint->anchor = -info.center * _scale;
        joint->connectedAnchor = (info.joint - parentInfo.center) * _scale;
        // A part centred on its joint gives no direction, so the joint keeps its default axis.
        if (glm::length(info.center) > 1e-6f) joint->axis = glm::normalize(info.center);
        const auto bone = static_cast<HumanoidBone>(b);
        const bool hinge = bone == HumanoidBone::LowerArmL || bone == HumanoidBone::LowerArmR ||
                           bone == HumanoidBone::LowerLegL || bone == HumanoidBone::LowerLegR;
        joint->swingLimit = hinge ? HINGE_SWING : JOINT_SWING;
        joint->twistLimit = JOINT_TWIST;
    }
}

void Puppet::Start()
{
    ComputeTargets();
    for (std::size_t b = 0; b < muscles.size(); ++b) {
        Rigidbody* body = muscles[b].body.Get();
        if (body == nullptr) continue;
        body->SetPosition(_targetPos[b]);
        body->SetRotation(_targetRot[b]);
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    // Without this the first step would take the jump from the zeroed array as target velocity and
    // fling the bodies.
    _previousTargetPos = _targetPos;
    _hasPreviousTargets = true;
}

void Puppet::ComputeTargets()
{
    static const HumanoidPose REST;
    const HumanoidPose& pose = target ? target->GetPose() : REST;
    const Transform* t = target ? target->GetTransform() : GetTransform();
    const Matrix4x4& toWorld = t->LocalToWorldMatrix();
    std::array<Matrix4x4, HUMANOID_BONE_COUNT> joints;
    HumanoidRig::JointMatrices(pose, joints);
    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        const Matrix4x4 world = toWorld * joints[b];
        const Vector3 centre = HumanoidRig::Info(static_cast<HumanoidBone>(b)).center;
        // The rig matrix sits at the bone's joint while a body's origin is its part's centre, so
        // the offset is carried through the full matrix.
        _targetPos[b] = Vector3(world * glm::vec4(centre, 1.0f));
        _targetRot[b] = RotationOf(world);
    }
}

void Puppet::FixedUpdate()
{
    if (muscles.size() != HUMANOID_BONE_COUNT) return;
    const float dt = Time::FixedDeltaTime();
    // The negated test also refuses a NaN; dt is a divisor below.
    if (!(dt > 0.0f)) return;
    ComputeTargets();
    if (!_hasPreviousTargets) _previousTargetPos = _targetPos;

    Vector3 gravity(0.0f, -9.81f, 0.0f);
    if (World* w = World::Current())
        if (auto* physics = w->GetSystem<PhysicsSystem>()) gravity = physics->GetGravity();

    std::array<Vector3, HUMANOID_BONE_COUNT> pos{};
    std::array<Quaternion, HUMANOID_BONE_COUNT> rot{};
    std::array<float, HUMANOID_BONE_COUNT> invMass{};
    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        Rigidbody* body = muscles[b].body.Get();
        // A zero inverse mass makes the later loops skip this part. It still gets its target pose
        // and no spin, because its children read them as their parent's.
        if (body == nullptr || !body->IsInPhysicsWorld()) {
            invMass[b] = 0.0f;
            pos[b] = _targetPos[b];
            rot[b] = _targetRot[b];
            _v[b] = _w[b] = Vector3(0.0f);
            continue;
        }
        pos[b] = body->GetPosition();
        rot[b] = body->GetRotation();
        _v[b] = body->GetVelocity();
        _w[b] = body->GetAngularVelocity();
        invMass[b] = 1.0f / body->GetMass();
    }

    // Muscles: pin toward the animated world pose, turn toward the animated joint angle.
    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        if (invMass[b] == 0.0f) continue;
        const Muscle& m = muscles[b];
        const int parent = HumanoidRig::Info(m.bone).parent;
        // With the default pinPower of 4, a weight of 0.5 pulls at only 0.0625 and 0.9 at about
        // 0.66. A pinPower of 0 makes every weight a full pin, even 0.
        const float pin = std::pow(std::clamp(m.pinWeight, 0.0f, 1.0f), std::max(0.0f, pinPower));
        if (pin > 0.0f) {
            const Vector3 targetVelocity = (_targetPos[b] - _previousTargetPos[b]) / dt;
            // The target's own velocity keeps the body from trailing it, the middle term closes
            // the position error, and the last cancels the gravity the coming step adds. At dt =
            // 0.02 an error of 0.1 adds 0.1 * 40 = 4 units/s, which covers 0.08 in that step.
            const Vector3 wanted = targetVelocity + (_targetPos[b] - pos[b]) * (PIN_GAIN / dt) - gravity * dt;
            _v[b] += (wanted - _v[b]) * pin;
            _w[b] += (TurnRate(rot[b], _targetRot[b], dt) * PIN_GAIN - _w[b]) * pin;
        }
        // The muscle gets only what the pin leaves, so at full pin it does nothing and the two
        // never compete.
        const float muscle = std::clamp(m.muscleWeight, 0.0f, 1.0f) * (1.0f - pin);
        const Vector3 parentSpin = parent >= 0 ? _w[static_cast<std::size_t>(parent)] : Vector3(0.0f);
        // A muscle turns its part against the parent part; the hips have none to push on.
        if (muscle > 0.0f && parent >= 0) {
            // Takes the animated rotation relative to the animated parent and applies it to the
            // real parent: a forearm animated at 90 degrees to its upper arm aims for 90 degrees
            // to that arm even after it has fallen over.
            const Quaternion wanted = rot[static_cast<std::size_t>(parent)] *
                                      glm::inverse(_targetRot[static_cast<std::size_t>(parent)]) * _targetRot[b];
            const Vector3 turn = parentSpin + TurnRate(rot[b], wanted, dt) * MUSCLE_GAIN;
            _w[b] += (turn - _w[b]) * muscle;
        }
        const float damper = std::clamp(m.muscleDamper, 0.0f, 1.0f);
        // Full damping removes half the spin relative to the parent each step: 4 rad/s becomes 2.
        if (damper > 0.0f && parent >= 0) _w[b] -= (_w[b] - parentSpin) * (0.5f * damper);
    }

    for (std::size_t b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        if (invMass[b] == 0.0f) continue;
        Rigidbody* body = muscles[b].body.Get();
        body->SetVelocity(_v[b]);
        body->SetAngularVelocity(_w[b]);
    }
    _previousTargetPos = _targetPos;
    _hasPreviousTargets = true;
}

void Puppet::LateUpdate()
{
    const Renderer* source = skin.Get();
    if (source != nullptr) source->GetPropertyBlock(_block);
    for (std::size_t b = 0; b < muscles.size(); ++b) {
        const Muscle& m = muscles[b];
        MeshRenderer* visual = m.visual.Get();
        Rigidbody* body = m.body.Get();
        if (visual == nullptr || body == nullptr) continue;
        const float map = std::clamp(m.mappingWeight, 0.0f, 1.0f);
        const Transform* bt = body->GetTransform();
        // The drawn part is a child of the body and would ride along with it, so its world pose is
        // written every frame. A mappingWeight of 0.25 puts it a quarter of the way from the
        // animated bone to the body.
        visual->GetTransform()->SetPositionAndRotation(
            glm::mix(_targetPos[b], bt->GetPosition(), map),
            glm::slerp(_targetRot[b], bt->GetRotation(), map));
        if (source != nullptr) {
            visual->SetPropertyBlock(_block);
            if (visual->IsEnabled() != source->IsEnabled()) visual->SetEnabled(source->IsEnabled());
        }
    }
}

THRONG_REGISTER_COMPONENT(Puppet, "Puppet")

}  // namespace engine
