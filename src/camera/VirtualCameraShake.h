#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class VirtualCamera;
}

/// Shakes the virtual camera on its own object: raises its noise amplitude gain and lets
/// it fall linearly to 0. The last one created is the static access point.
class VirtualCameraShake : public engine::Component {
    THRONG_COMPONENT(VirtualCameraShake)
public:
    /// The last one created, or nullptr (also once it is destroyed).
    static VirtualCameraShake* Instance() { return _instance.Get(); }

    /// Sets the gain to intensity and fades it to 0 over time seconds (scaled frame time);
    /// a call during a shake restarts it with the new values.
    void ShakeCamera(float intensity, float time);

    /// Seconds of shake left (0 or less when idle).
    float ShakeTimer() const { return shakeTimer; }

    void Awake() override;
    void Update() override;

private:
    static engine::Ref<VirtualCameraShake> _instance;

    engine::Ref<engine::VirtualCamera> virtualCamera;
    float shakeTimer = 0.0f;
    float shakeTimerTotal = 0.0f;
    float startingIntensity = 0.0f;
};
