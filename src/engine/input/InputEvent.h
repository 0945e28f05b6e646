#pragma once

#include "engine/input/KeyCode.h"

namespace engine {

enum class InputEventType { PointerDown, PointerMove, PointerUp, TouchCount, KeyDown, KeyUp };

/// One raw input happening, as a source reports it. Pointer coordinates are screen pixels,
/// x right from the left edge, y up from the bottom edge.
struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    float x = 0.0f;
    float y = 0.0f;
    /// Number of touches for TouchCount events.
    int count = 0;
    /// Key for KeyDown and KeyUp events.
    KeyCode key = KeyCode::None;
};

}  // namespace engine
