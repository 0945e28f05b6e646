#pragma once

#include "ui/manager/PanelId.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Opens a panel of the panel manager, then waits one frame.
class OpenPanel final : public ISequence {
    THRONG_SEQUENCE(OpenPanel)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    Modules::UI::PanelId _panelId = Modules::UI::PanelId::StartPanel;
};
