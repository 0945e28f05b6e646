/*
 * Maps key codes to names and back through one table indexed by the enum value. Lookup by name is
 * a linear scan that ignores ASCII case, with a shortcut for single digits.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

// The order must match the KeyCode enumerators exactly, since the position is the value; a key
// inserted in one place only would shift the names after it.
constexpr std::array<const char*, KEY_CODE_COUNT> NAMES = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Escape", "Return", "Backspace", "Tab",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

}  // namespace

const char* KeyCodeName(KeyCode key)
{
    const int index = static_cast<int>(key);
    if (index < 0 || index >= KEY_CODE_COUNT) return NAMES[0];
    return NAMES[static_cast<std::size_t>(index)];
}

KeyCode KeyCodeFromName(std::string_view name)
{
    // Bare digits are not in the table, so they are computed: "7" gives Alpha0 + 7, which is
    // Alpha7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    }
    // Index 0 is None, which is also the answer for no match.
    for (int i = 1; i < KEY_CODE_COUNT; ++i) {
        if (EqualsIgnoreCase(name, NAMES[static_cast<std::size_t>(i)])) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

}  // namespace engine
