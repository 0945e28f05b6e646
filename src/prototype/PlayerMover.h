#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

/// A physics-free runner: hold the pointer to move forward (5 units/s, held back during a
/// fight), drag to move sideways (10 units per screen width); x stays within [-2, 2].
class PlayerMover final : public engine::Component {
    THRONG_COMPONENT(PlayerMover)
public:
    glm::vec3 mousePos{0.0f};
    float x = 0.0f;
    bool isRun = false;
    float xOld = 0.0f;
    float dx = 0.0f;
    /// Root of the main camera's hierarchy.
    engine::Ref<engine::Transform> cam_Root;

    void Start() override;
    void Update() override;
};
