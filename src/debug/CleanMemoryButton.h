#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace DebugPanel {

/// Frees memory on a click: unused assets first, then the heap's free blocks.
class CleanMemoryButton : public engine::Component {
    THRONG_COMPONENT(CleanMemoryButton)
public:
    /// Starts the release on this button's object (bound to its button).
    void CleanMemory();

private:
    engine::Routine Clean();
};

}  // namespace DebugPanel
