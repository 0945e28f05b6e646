/*
 * Moves a virtual camera and computes the placement that the brains copy. UpdateCamera works in a
 * fixed order: the body moves the transform, the aim turns it from the new position, and noise
 * goes into the output alone. The system updates just the live camera, so the output of the others
 * stays at their last update.
 */
#include "engine/vcam/VirtualCamera.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/vcam/VirtualCameraSystem.h"

THRONG_REGISTER_COMPONENT(engine::VirtualCamera, "VirtualCamera")

namespace engine {

void VirtualCamera::Reflect(FieldList<VirtualCamera>& fields)
{
    fields.Field("priority", &VirtualCamera::_priority)
        .Field("follow", &VirtualCamera::_follow)
        .Field("lookAt", &VirtualCamera::_lookAt)
        .Field("body", &VirtualCamera::_body)
        .Field("followOffset", &VirtualCamera::_followOffset)
        .Field("damping", &VirtualCamera::_damping)
        .Field("fieldOfView", &VirtualCamera::_fieldOfView)
        .Field("nearClipPlane", &VirtualCamera::_nearClipPlane)
        .Field("farClipPlane", &VirtualCamera::_farClipPlane)
        .Field("noise", &VirtualCamera::_noise);
}

void VirtualCamera::SetFollow(Transform* target)
{
    _follow = target;
    // This speed belongs to the chase of the old target; kept, it would carry over into the first
    // frames of the new one.
    _dampVelocity = Vector3(0.0f);
}

void VirtualCamera::SetLookAt(Transform* target) { _lookAt = target; }

bool VirtualCamera::IsLive() const
{
    const VirtualCameraSystem* system = VirtualCameraSystem::Find();
    return system && system->LiveCamera() == this;
}

void VirtualCamera::UpdateCamera(float deltaTime)
{
    Transform* t = GetTransform();
    if (_body == VirtualCameraBody::FollowOffset) {
        if (const Transform* target = _follow.Get()) {
            const Vector3 goal = target->GetPosition() + _followOffset;
            const Vector3 p = _damping > 0.0f
                                  ? Vector::SmoothDamp(t->GetPosition(), goal, _dampVelocity, _damping, Mathf::INF, deltaTime)
                                  : goal;
            t->SetPosition(p);
        }
    }
    if (const Transform* aim = _lookAt.Get()) {
        const Vector3 dir = aim->GetPosition() - t->GetPosition();
        // Tests the squared distance, so within about 1e-6 units of the target the old rotation
        // stays: so short a direction gives no heading.
        if (glm::dot(dir, dir) > 1e-12f) t->SetRotation(Quat::LookRotation(dir));
    }

    _outputPosition = t->GetPosition();
    _outputRotation = t->GetRotation();
    // Accumulated rather than computed as time times gain, so a change of gain alters the speed
    // without a jump in the pattern. A 0.1 s frame at gain 2 adds 0.2.
    _noiseTime += deltaTime * _noise.frequencyGain;
    // Exactly the placement when the gain is 0: a quiet camera must not drift by rounding.
    if (_noise.amplitudeGain != 0.0f) {
        Vector3 offset;
        Vector3 turn;
        _noise.Evaluate(_noiseTime, offset, turn);
        // Must come before the turn: the offset is along the axes of the unshaken camera. The turn
        // multiplies on the right to act about the camera's own axes.
        _outputPosition += _outputRotation * offset;
        _outputRotation = _outputRotation * Quat::Euler(turn);
    }
}

void VirtualCamera::OnEnable()
{
    if (VirtualCameraSystem* system = VirtualCameraSystem::Current()) system->Add(this);
}

void VirtualCamera::OnDisable()
{
    if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Remove(this);
}

}  // namespace engine
