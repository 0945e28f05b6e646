#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "ui/examples/PanelExample.h"
#include "ui/manager/IDestroyable.h"

namespace UIExample {

/// Sample panel that the manager discards once it is hidden.
class DestroyablePanelExample final : public PanelExample, public Modules::UI::IDestroyable {
    THRONG_COMPONENT(DestroyablePanelExample)
public:
    void Destroy() override {}
};

}  // namespace UIExample
