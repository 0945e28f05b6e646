#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "ui/screens/ButtonClickHandler.h"

/// A button that goes straight to the play panel.
class RestartButton final : public ButtonClickHandler {
    THRONG_COMPONENT(RestartButton)
protected:
    /// Opens PanelId::GamePlayPanel without data.
    void ClickHandler() override;
};
