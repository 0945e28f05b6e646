#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// The lose screen's restart control.
class LoseGameLogic final : public engine::Component {
    THRONG_COMPONENT(LoseGameLogic)
public:
    /// Raises GameEvents::OnRestartGame when it has subscribers.
    void OnClickRestartGame();
};
