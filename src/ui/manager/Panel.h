#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "ui/manager/IPanel.h"
#include "ui/manager/PanelId.h"

namespace Modules::UI {

/// The standard panel: shown by activating its object, hidden by deactivating it, both at once.
class Panel : public engine::Component, public IPanel {
    THRONG_COMPONENT(Panel)
public:
    using engine::Component::GetComponent;

    int Id() const override { return static_cast<int>(_id); }
    void Id(int id) { _id = static_cast<PanelId>(id); }
    /// Activates the panel's object; ends in its first step.
    engine::Routine Show() override;
    /// Deactivates the panel's object; ends in its first step.
    engine::Routine Hide() override;

private:
    PanelId _id = PanelId::StartPanel;
};

}  // namespace Modules::UI
