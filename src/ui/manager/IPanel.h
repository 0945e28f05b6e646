#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Modules::UI {

/// A screen the panel manager can show: implemented by a component on the panel's object.
class IPanel {
public:
    virtual ~IPanel() = default;

    /// The id the manager opens the panel by.
    virtual int Id() const = 0;
    /// Routine that shows the panel; started on the manager.
    virtual engine::Routine Show() = 0;
    /// Routine that hides the panel; the manager waits for it before destroying the panel.
    virtual engine::Routine Hide() = 0;
    /// The component of type T on the panel's object, or nullptr.
    template <class T> T* GetComponent() const
    {
        const auto* self = dynamic_cast<const engine::Component*>(this);
        return self ? self->GetComponent<T>() : nullptr;
    }
};

}  // namespace Modules::UI
