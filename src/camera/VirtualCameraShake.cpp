/*
 * Drives a timed fade of the virtual camera's noise gain: a shake sets the gain and the timers,
 * then each frame's update lowers the gain in proportion to the time used up. The camera is looked
 * up on waking, so a shake reaches it only after that.
 */
#include "camera/VirtualCameraShake.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/vcam/VirtualCamera.h"

engine::Ref<VirtualCameraShake> VirtualCameraShake::_instance;

void VirtualCameraShake::Reflect(engine::FieldList<VirtualCameraShake>&) {}

void VirtualCameraShake::Awake()
{
    _instance = this;
    virtualCamera = GetComponent<engine::VirtualCamera>();
}

void VirtualCameraShake::ShakeCamera(float intensity, float time)
{
    if (engine::VirtualCamera* cam = virtualCamera.Get()) cam->SetNoiseAmplitudeGain(intensity);
    shakeTimer = time;
    shakeTimerTotal = time;
    startingIntensity = intensity;
}

void VirtualCameraShake::Update()
{
    if (shakeTimer <= 0.0f) return;
    // With intensity 5 and time 0.1, a first frame of 0.02 s leaves 0.08, so t is 0.2 and the gain
    // drops to 4.
    shakeTimer -= engine::Time::DeltaTime();
    // A zero-length shake ends at once rather than dividing by zero.
    const float t = shakeTimerTotal > 0.0f ? 1.0f - shakeTimer / shakeTimerTotal : 1.0f;
    if (engine::VirtualCamera* cam = virtualCamera.Get()) {
        cam->SetNoiseAmplitudeGain(engine::Mathf::Lerp(startingIntensity, 0.0f, t));
    }
}

THRONG_REGISTER_COMPONENT(VirtualCameraShake, "VirtualCameraShake")
