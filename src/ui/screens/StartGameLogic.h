#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// The start screen's control: a tap starts the run.
class StartGameLogic final : public engine::Component {
    THRONG_COMPONENT(StartGameLogic)
public:
    /// Raises GameEvents::OnGameStart when it has subscribers.
    void OnTapToPlay();
};
