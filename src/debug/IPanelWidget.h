#pragma once

#include "debug/WidgetType.h"

namespace DebugPanel {

/// A floating debug widget, found by kind.
class IPanelWidget {
public:
    virtual ~IPanelWidget() = default;
    /// The kind of this widget.
    virtual WidgetType GetWidgetType() const = 0;
};

}  // namespace DebugPanel
