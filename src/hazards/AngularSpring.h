#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// Makes its object sway like a spring behind its parent: the object aims at a point that
/// lags behind the anchor one unit above the parent's origin. Needs a parent.
class AngularSpring final : public engine::Component {
    THRONG_COMPONENT(AngularSpring)
public:
    /// Offset from the lagging point to the anchor at this step.
    glm::vec3 du{0.0f};
    /// Filtered offset: the spring's state.
    glm::vec3 duOld{0.0f};
    /// The point the object aims at, world space.
    glm::vec3 d{0.0f};
    /// The lagging point, world space.
    glm::vec3 up{0.0f};
    /// Anchor in the parent's local space; (0, 1, 0) from the first frame.
    glm::vec3 localUp{0.0f, 1.0f, 0.0f};
    /// First-frame anchor, kept for inspection.
    glm::vec3 u{0.0f};
    /// How far the aim point swings per unit of offset.
    float amplitude = 1.5f;
    /// Rate at which the filtered offset follows the raw offset, per second.
    float rigidity = 10.0f;
    /// Rate at which the lagging point moves by the filtered offset, per second.
    float damping = 50.0f;

    void Start() override;
    void FixedUpdate() override;
};
