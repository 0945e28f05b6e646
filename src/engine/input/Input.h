#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// The game's view of input: reads InputSystem::Current(). With no current system every
/// query is neutral (nothing pressed, pointer at 0, no touches) and the screen has the
/// default size, so divisions by the width stay safe.
class Input {
public:
    Input() = delete;

    /// Button 0 (the primary pointer, also driven by the first touch) went down this frame.
    /// Other buttons always read false.
    static bool GetMouseButtonDown(int button);
    /// Button 0 is held after this frame's events.
    static bool GetMouseButton(int button);
    /// Button 0 went up this frame.
    static bool GetMouseButtonUp(int button);
    /// Primary pointer in screen pixels: x right, y up from the bottom, z 0.
    static Vector3 MousePosition();
    static int TouchCount();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    /// Screen size in pixels.
    static int ScreenWidth();
    static int ScreenHeight();
};

}  // namespace engine
