#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "ui/examples/EnumExample.h"
#include "ui/manager/IPanel.h"

namespace UIExample {

/// Sample panel: shown and hidden at once by its object's active flag, id from EnumExample.
class PanelExample : public engine::Component, public Modules::UI::IPanel {
    THRONG_COMPONENT(PanelExample)
public:
    using engine::Component::GetComponent;

    int Id() const override { return static_cast<int>(_id); }
    void Id(int id) { _id = static_cast<EnumExample>(id); }
    engine::Routine Show() override;
    engine::Routine Hide() override;

protected:
    EnumExample _id = EnumExample::A;
};

}  // namespace UIExample
