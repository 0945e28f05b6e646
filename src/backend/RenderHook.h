#pragma once

#include <functional>

#include "engine/core/WorldSystem.h"

namespace throng::backend {

/// Puts the window's drawing into the World's render phase (after the animators, the camera
/// brain and the RenderScene's pre-cull), so every frame is drawn from its final state.
class RenderHook final : public engine::WorldSystem {
public:

    explicit RenderHook(std::function<void()> draw) : _draw(std::move(draw)) {}
    /// Stops drawing (the window is going away while the World lives on).
    void Detach() { _draw = nullptr; }

    void OnRender() override
    {
        if (_draw) _draw();
    }
    engine::FrameStage Stage() const override { return engine::FrameStage::Draw; }

private:
    std::function<void()> _draw;
};

}  // namespace throng::backend
