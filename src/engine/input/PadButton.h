#pragma once

#include <string_view>

namespace engine {

/// Gamepad buttons by position, as SDL's game-controller layout names them (South is the
/// bottom face button: A on most pads, Cross on others).
enum class PadButton { None = 0, South, East, West, North, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };

/// The button's name ("South", "Start", "DpadLeft"); "None" for values out of range.
const char* PadButtonName(PadButton button);
/// Button for a name as PadButtonName gives it, ignoring case; "A", "B", "X", "Y" name the
/// face buttons too. PadButton::None for an unknown name.
PadButton PadButtonFromName(std::string_view name);

}  // namespace engine
