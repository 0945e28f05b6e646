#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace MyUtilites {

/// Keeps its scene object across scene loads.
class DontDestroy : public engine::Component {
    THRONG_COMPONENT(DontDestroy)
public:
    void Awake() override { engine::DontDestroyOnLoad(GetGameObject()); }
};

}  // namespace MyUtilites
