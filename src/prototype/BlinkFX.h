#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

/// Pushes its animated value into the global shader float "BlinkFX" every frame and
/// restarts its animation whenever it is enabled.
class BlinkFX final : public engine::Component {
    THRONG_COMPONENT(BlinkFX)
public:
    static constexpr const char* PLAY = "Play";
    static constexpr const char* BLINK_FX = "BlinkFX";

    /// Driven by the animation.
    float blinkFX = 0.0f;
    engine::Ref<engine::Animator> anim;

    void OnEnable() override;
    void Update() override;
};
