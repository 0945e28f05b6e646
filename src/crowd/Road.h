#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

/// Authored marker on a road piece: its two sides. Data only.
class Road : public engine::Component {
    THRONG_COMPONENT(Road)
public:
    engine::Ref<engine::Transform> roadSide1;
    engine::Ref<engine::Transform> roadSide2;
};
