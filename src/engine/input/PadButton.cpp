/*
 * Converts gamepad buttons to names and back, using a table indexed by the enum value. Parsing
 * tries the face-button letters first, then the positional names.
 */
#include "engine/input/PadButton.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// Entries must stay in PadButton order, because the index is cast straight to the enum.
constexpr std::array<const char*, 11> NAMES = {"None",  "South",  "East",     "West",     "North",    "Back",
                                               "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower needs a value in unsigned char range, and a plain char may be negative.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* PadButtonName(PadButton button)
{
    // A negative value becomes a huge unsigned index, so the single upper bound check covers both
    // ends.
    const auto index = static_cast<std::size_t>(button);
    return index < NAMES.size() ? NAMES[index] : NAMES[0];
}

PadButton PadButtonFromName(std::string_view name)
{
    // The letters of the common layout, south first.
    constexpr std::array<const char*, 4> LETTERS = {"A", "B", "X", "Y"};
    for (std::size_t i = 0; i < LETTERS.size(); ++i) {
        // The shift by one skips None: "X" is at index 2 and gives value 3, West.
        if (EqualsIgnoreCase(name, LETTERS[i])) return static_cast<PadButton>(i + 1);
    }
    for (std::size_t i = 1; i < NAMES.size(); ++i) {
        if (EqualsIgnoreCase(name, NAMES[i])) return static_cast<PadButton>(i);
    }
    return PadButton::None;
}

}  // namespace engine
