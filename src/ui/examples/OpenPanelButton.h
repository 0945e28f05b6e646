#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "ui/examples/EnumExample.h"

namespace UIExample {

/// Sample control: opens the panel of its id (bind OpenPanel to a button).
class OpenPanelButton final : public engine::Component {
    THRONG_COMPONENT(OpenPanelButton)
public:
    /// Opens _id through the registered manager, without data.
    void OpenPanel();

private:
    EnumExample _id = EnumExample::A;
};

}  // namespace UIExample
