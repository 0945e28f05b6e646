#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// Switches the analytics SDK on in its scene's first frame.
class AnalyticsInit final : public engine::Component {
    THRONG_COMPONENT(AnalyticsInit)
public:
    void Start() override;
};
