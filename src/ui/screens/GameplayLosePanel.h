#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// A lose-screen control that restarts by loading the game scene itself.
class GameplayLosePanel final : public engine::Component {
    THRONG_COMPONENT(GameplayLosePanel)
public:
    /// Loads the scene with build index 1, replacing the loaded scenes (at the frame's end).
    void OnClick();
};
