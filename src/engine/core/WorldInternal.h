#pragma once

#include <functional>

#include "engine/core/World.h"
#include "engine/core/WorldLifecycle.h"
#include "engine/core/WorldRoutines.h"

namespace engine {

/// Clocks closer than this count as equal (float steps summed into double clocks).
inline constexpr double WORLD_TIME_EPSILON = 1e-6;

/// Calls f on root, then on every object below it; children f adds are visited too.
void ForEachInTree(GameObject* root, const std::function<void(GameObject*)>& f);

/// Engine-only access to a World's component lifecycle and routine scheduler. GameObject,
/// Component, Transform, Object and the awaitables go through it; game code has no use for it.
class WorldInternal {
public:
    static WorldLifecycle& Lifecycle(World& world) { return *world._lifecycle; }
    static WorldRoutines& Routines(World& world) { return *world._routines; }
};

}  // namespace engine
