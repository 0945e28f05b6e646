#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// Development builds: reloads the game scene, optionally skipping levels first.
class RestartGameDebug : public engine::Component {
    THRONG_COMPONENT(RestartGameDebug)
public:
    /// Build index of the game scene.
    static constexpr int GAME_SCENE = 1;

    /// Reloads the game scene (it switches in at the end of the frame).
    void OnRestartClick();
    /// Adds value to the completed-level count (stored at once), then reloads the game scene.
    void OnNextLevelRestartClick(int value);
    /// OnNextLevelRestartClick(1), for a button.
    void OnSkipLevelClick() { OnNextLevelRestartClick(1); }

    void Start() override;
};
