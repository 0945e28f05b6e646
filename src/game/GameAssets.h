#pragma once

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"

/// Holds the templates of the crowd member and of the leader point.
class GameAssets : public engine::Component {
    THRONG_COMPONENT(GameAssets)
public:
    /// The first GameAssets in the loaded scenes, looked up lazily.
    static GameAssets* Instance();

    std::shared_ptr<engine::Prefab> PfPlayerTransform;
    std::shared_ptr<engine::Prefab> PfPointTransform;

private:
    static engine::Ref<GameAssets> _instance;
};
