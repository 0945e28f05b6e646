#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace DebugPanel {

/// A debug-panel button that has nothing to open yet: it hides its button on the first frame.
class DebugPanelButton : public engine::Component {
    THRONG_COMPONENT(DebugPanelButton)
public:
    /// Bound to the button; does nothing.
    void ShowDebugPanel() {}

    void Start() override;

private:
    engine::Ref<engine::GameObject> _button;
};

}  // namespace DebugPanel
