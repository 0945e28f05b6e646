#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// Trails its parent's position with a fast smoothing (factor frame time x 30 per frame).
/// Needs a parent.
class SmoothMove final : public engine::Component {
    THRONG_COMPONENT(SmoothMove)
public:
    /// The smoothed position, world space.
    glm::vec3 pos{0.0f};

    void OnEnable() override;
    void Update() override;
};
