#pragma once

#include <glm/glm.hpp>

#include "crowd/State.h"
#include "engine/assets/ComponentRegistry.h"

/// One camera pose: height (y) and signed distance (z) from the leader, the orientation as
/// Euler degrees, and the rate at which height and distance approach it.
struct CameraPositionState {
    State StatePosition = State::Normal;
    glm::vec3 Position{0.0f};
    glm::vec3 Rotation{0.0f};
    float DampSpeed = 0.0f;
};

template <> struct engine::FieldCodec<CameraPositionState> {
    static bool Read(const nlohmann::json& j, CameraPositionState& v, LoadContext& ctx);
    static nlohmann::json Write(const CameraPositionState& v, SaveContext& ctx);
};
