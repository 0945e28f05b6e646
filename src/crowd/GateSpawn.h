#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

/// Where and how a gate's new members appear: all of them in one go, at the crowd's spacing
/// around the member that touched the gate. They take the free spots of a lattice nearest to
/// it, across the leader's sideways range and mostly behind it, so that a crowd doubled on a
/// narrow road grows back along the road instead of starting on one point and bursting apart.
class GateSpawn {
public:
    /// Distance between neighbouring new members: a grown member is 0.36 wide.
    static constexpr float SPACING = 0.4f;
    /// Rows of the lattice ahead of the touching member taken like those behind it; further
    /// rows ahead only once the road behind has run out.
    static constexpr int ROWS_AHEAD = 2;

    /// count spots around at (its x clamped to [-clampX, clampX]), nearest first, none with
    /// |x| > clampX, none within three quarters of a spacing of an occupied position, none
    /// that hasGround (when given) rejects. Always count spots: when the free lattice runs
    /// out, the rest share the nearest one.
    static std::vector<glm::vec3> Positions(const glm::vec3& at, int count, float clampX,
                                            const std::vector<glm::vec3>& occupied,
                                            const std::function<bool(const glm::vec3&)>& hasGround = {});

    /// Makes count members at once around takeObject, where it is now, following folowTarget,
    /// and appends them to GameManager::PlayersGame in order. Nothing when takeObject is gone.
    static void Spawn(const engine::Ref<engine::Transform>& takeObject, const engine::Ref<engine::Transform>& folowTarget,
                      int count);
};
