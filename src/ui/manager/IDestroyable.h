#pragma once

namespace Modules::UI {

/// Marks a panel as discarded once hidden: the manager calls Destroy() after the panel's
/// hide routine has finished, just before destroying its object.
class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void Destroy() = 0;
};

}  // namespace Modules::UI
