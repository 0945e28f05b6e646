#pragma once

#include "debug/WidgetType.h"

namespace DebugPanel {

/// Shows or hides the floating widget of one kind.
class IToggleWidget {
public:
    virtual ~IToggleWidget() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// The kind of widget this toggle controls.
    virtual WidgetType GetWidgetType() const = 0;
};

}  // namespace DebugPanel
