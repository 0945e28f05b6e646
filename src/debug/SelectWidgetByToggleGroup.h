#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace DebugPanel {

/// One toggle per widget kind: on its first frame it switches on the toggles of the kinds
/// already shown, then shows or hides a kind's widget as its toggle changes.
class SelectWidgetByToggleGroup : public engine::Component {
    THRONG_COMPONENT(SelectWidgetByToggleGroup)
public:
    void Start() override;
    void OnDestroy() override;

private:
    void OnToggleChanged(engine::Toggle* toggle, bool isOn);

    std::vector<engine::Ref<engine::Toggle>> _toggles;
    // Subscriptions made in Start, by toggle, so that OnDestroy removes exactly those.
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace DebugPanel
