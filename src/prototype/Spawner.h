#pragma once

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

/// Drops a copy of a template within half a unit of itself (same height, own rotation)
/// every second, for as long as it exists.
class Spawner final : public engine::Component {
    THRONG_COMPONENT(Spawner)
public:
    std::shared_ptr<engine::Prefab> characterTemplate;

    void Start() override;

private:
    engine::Routine Spawn();
};
