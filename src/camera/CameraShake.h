#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// Jolts the camera every time its object is enabled (an explosion, a gate's flash): a shake
/// of amplitude SHAKE_INTENSITY fading out over SHAKE_TIME seconds.
class CameraShake : public engine::Component {
    THRONG_COMPONENT(CameraShake)
public:
    static constexpr float SHAKE_INTENSITY = 5.0f;
    static constexpr float SHAKE_TIME = 0.1f;

    void OnEnable() override;
};
