#pragma once

#include <functional>

#include "engine/core/WorldSystem.h"

namespace throng::backend {

/// Puts the window's drawing into the World's render phase (after the animators, the camera
/// brain and the RenderScene's pre-cull), so every frame is drawn from its final state.
class RenderHook final : public engine::WorldSystem {
public:
    static constexpr int ORDER = 900;

    explicit RenderHook(std::function<void()> draw) : _draw(std::move(draw)) {}
    /// Stops drawing (the window is going away while the World lives on).
    void Detach() { _draw = nullptr; }

    void OnRender() override
    {
        if (_draw) _draw();
    }
    int Order() const override { return ORDER; }

private:
    std::function<void()> _draw;
};

}  // namespace throng::backend
