#pragma once

#include <string_view>

namespace engine {

/// Keyboard keys the engine knows. Values are dense from None so they index arrays.
enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

/// Number of KeyCode values, None included.
inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::F12) + 1;

/// The enumerator's name ("A", "Alpha1", "Space", "F5"); "None" for values out of range.
const char* KeyCodeName(KeyCode key);
/// Key for a name as KeyCodeName gives it, ignoring case; "0".."9" also name the digit
/// keys. KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace engine
