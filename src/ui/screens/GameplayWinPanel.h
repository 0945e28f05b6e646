#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// The win screen's continue control.
class GameplayWinPanel final : public engine::Component {
    THRONG_COMPONENT(GameplayWinPanel)
public:
    /// Raises GameEvents::OnRestartGame when it has subscribers.
    void OnClick();
};
