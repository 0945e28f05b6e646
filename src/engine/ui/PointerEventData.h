#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// The primary pointer as the UI handlers see it during one press. Positions are screen
/// pixels, x right, y up from the bottom (as Input reports them).
struct PointerEventData {
    /// Where the pointer is now.
    Vector2 position{0.0f};
    /// Movement since the previous event of this press (0 at the press).
    Vector2 delta{0.0f};
    /// Where the press began.
    Vector2 pressPosition{0.0f};
    /// 0: the primary pointer (the only one the engine reports).
    int button = 0;
    /// True from the begin-drag event until the press ends.
    bool dragging = false;
    /// Cleared when a drag takes the press away from the pressed object.
    bool eligibleForClick = false;
    /// Topmost raycast target under the pointer at the latest event (may be absent).
    Ref<GameObject> hitObject;
    /// Object that took the press (its pointer-down handler, else its click handler).
    Ref<GameObject> pressObject;
    /// Object whose drag handlers receive this press's drag events.
    Ref<GameObject> dragObject;
};

}  // namespace engine
