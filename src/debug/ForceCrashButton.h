#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace DebugPanel {

/// Crashes the game on purpose, so that crash handling can be tried. Offered in development
/// builds only: elsewhere it hides its object on the first frame and ignores clicks.
class ForceCrashButton : public engine::Component {
    THRONG_COMPONENT(ForceCrashButton)
public:
    static constexpr const char* REASON = "ForceCrashButton pressed";

    /// Bound to the button: logs the reason and aborts the process (development builds).
    void OnClick();

    void Awake() override;
};

}  // namespace DebugPanel
