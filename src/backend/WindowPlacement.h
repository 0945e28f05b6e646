#pragma once

#include <vector>

namespace engine {
class PreferenceStore;
}

namespace throng::backend {

/// A rectangle in the desktop's coordinates (window points), x right, y down.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The window's place as the player left it: its windowed rectangle and whether it was
/// fullscreen. Stored in the preference store so the next start opens it there.
struct WindowPlacement {
    static constexpr const char* KEY_X = "Window.X";
    static constexpr const char* KEY_Y = "Window.Y";
    static constexpr const char* KEY_WIDTH = "Window.Width";
    static constexpr const char* KEY_HEIGHT = "Window.Height";
    static constexpr const char* KEY_FULLSCREEN = "Window.Fullscreen";
    /// Smallest window side the game opens.
    static constexpr int MIN_SIDE = 64;

    ScreenRect rect;
    /// rect holds a stored place (false on the first start: the window opens centred).
    bool known = false;
    bool fullscreen = false;

    /// The stored placement; known is false when none (or a broken one) is stored.
    static WindowPlacement Load(const engine::PreferenceStore& store);
    /// Writes the placement into the store (the caller saves the store).
    void Save(engine::PreferenceStore& store) const;
};

/// Where a window last at saved goes now that the displays' usable areas are displays
/// (the first one is the primary): on the display it overlaps most, no larger than that
/// display and moved wholly inside it (its title bar included) when it stuck out; centred on the primary display when it
/// overlaps none of them (the monitor it was on is gone). With no displays it is saved.
ScreenRect ClampToDisplays(const ScreenRect& saved, const std::vector<ScreenRect>& displays);

}  // namespace throng::backend
