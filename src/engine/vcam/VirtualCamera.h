#pragma once

#include <span>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/vcam/NoiseSettings.h"

namespace engine {

class Transform;

/// How a virtual camera moves its own transform.
enum class VirtualCameraBody {
    None,          // never: code (the game's camera controller) places it
    FollowOffset,  // follow target + offset (world axes), smoothed by the damping
};

template <> struct EnumTraits<VirtualCameraBody> {
    static std::span<const EnumName<VirtualCameraBody>> Names()
    {
        static constexpr EnumName<VirtualCameraBody> NAMES[] = {
            {VirtualCameraBody::None, "None"},
            {VirtualCameraBody::FollowOffset, "FollowOffset"},
        };
        return NAMES;
    }
};

/// A camera placement that the CameraBrain on the main camera copies every frame: its own
/// transform, its lens and its noise. Of the enabled virtual cameras the one with the
/// highest priority is live (ties: the one enabled last).
///
/// With body FollowOffset and a follow target it moves its transform to target + offset;
/// without a target, or with body None, its transform stays wherever code puts it. With a
/// look-at target it turns to face it. Noise shakes only the brain's output.
class VirtualCamera : public Component {
    THRONG_COMPONENT(VirtualCamera)

public:
    int GetPriority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }

    /// Follow target, or nullptr (also once the target is destroyed).
    Transform* GetFollow() const { return _follow.Get(); }
    void SetFollow(Transform* target);
    Transform* GetLookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target);

    VirtualCameraBody GetBody() const { return _body; }
    void SetBody(VirtualCameraBody body) { _body = body; }
    /// Offset from the follow target, world axes, units.
    Vector3 GetFollowOffset() const { return _followOffset; }
    void SetFollowOffset(const Vector3& offset) { _followOffset = offset; }
    /// Smooth time of the follow, seconds (0: rigidly attached).
    float GetDamping() const { return _damping; }
    void SetDamping(float seconds) { _damping = seconds; }

    /// Lens: vertical field of view in degrees, clip planes in units.
    float GetFieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float GetNearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    float GetFarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }

    /// The noise stage (read and write).
    NoiseSettings& Noise() { return _noise; }
    const NoiseSettings& Noise() const { return _noise; }
    float GetNoiseAmplitudeGain() const { return _noise.amplitudeGain; }
    void SetNoiseAmplitudeGain(float gain) { _noise.amplitudeGain = gain; }

    /// True while this is the camera the brains copy.
    bool IsLive() const;

    /// Runs the body, the aim and the noise clock for deltaTime seconds and computes the
    /// output; the brain's system calls it once per frame for the live camera.
    void UpdateCamera(float deltaTime);
    /// Output of the last update: the transform's placement plus noise.
    Vector3 OutputPosition() const { return _outputPosition; }
    Quaternion OutputRotation() const { return _outputRotation; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    int _priority = 10;
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    VirtualCameraBody _body = VirtualCameraBody::FollowOffset;
    Vector3 _followOffset{0.0f, 5.0f, -10.0f};
    float _damping = 0.0f;
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    NoiseSettings _noise;

    Vector3 _dampVelocity{0.0f};
    float _noiseTime = 0.0f;
    Vector3 _outputPosition{0.0f};
    Quaternion _outputRotation{1, 0, 0, 0};
    int _slot = -1;
};

}  // namespace engine
