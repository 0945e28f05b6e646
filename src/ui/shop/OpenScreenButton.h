#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "ui/manager/PanelId.h"
#include "ui/screens/ButtonClickHandler.h"

/// A button that opens one screen by id (the shop from the start screen, and back).
class OpenScreenButton final : public ButtonClickHandler {
    THRONG_COMPONENT(OpenScreenButton)
protected:
    void ClickHandler() override;

private:
    Modules::UI::PanelId _id = Modules::UI::PanelId::StartPanel;
};
