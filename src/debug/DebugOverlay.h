#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// Root of the debug overlay canvas: adds the game's tuning options to the debug console
/// and hides the whole overlay outside development builds.
class DebugOverlay : public engine::Component {
    THRONG_COMPONENT(DebugOverlay)
public:
    void Awake() override;
};
