#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "backend/WindowPlacement.h"

namespace throng::backend {

/// The game's SDL window with its OpenGL 3.3 core context. Sizes come in two units: window
/// points (what SDL's mouse events use) and drawable pixels (what GL renders, larger on a
/// high-DPI screen).
class Window {
public:
    struct Settings {
        int width = 540;   // points
        int height = 960;  // points
        std::string title = "Throng";
        bool vsync = true;
        /// Allow SDL's offscreen driver when it is the only one: screenshots need no display,
        /// but an interactive window nobody can see is refused.
        bool allowOffscreen = false;
        /// Open where the player left it (moved onto a display if it is no longer on one);
        /// otherwise centred on the primary display.
        bool hasPosition = false;
        int x = 0;  // points, desktop coordinates
        int y = 0;
        /// Fill the display (desktop fullscreen: no mode change).
        bool fullscreen = false;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Initialises SDL video, opens the window and makes its GL context current. On failure
    /// returns false with a one-line reason in error (and leaves nothing open).
    bool Open(const Settings& settings, std::string& error);
    /// Closes the window and shuts SDL video down; safe to call when closed.
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    SDL_Window* Handle() const { return _window; }
    SDL_GLContext Context() const { return _context; }
    /// Name of the SDL video driver in use ("x11", "wayland", "offscreen"), or "" when closed.
    const char* VideoDriver() const;

    /// Size in window points.
    void GetWindowSize(int& width, int& height) const;
    /// Size of the GL drawable in pixels; both at least 1.
    void GetDrawableSize(int& width, int& height) const;
    /// True when swaps wait for the display (the swap interval could be set to 1).
    bool HasVsync() const { return _vsync; }
    /// Display refresh rate in Hz, 0 when unknown.
    int RefreshRate() const;

    /// Desktop fullscreen on or off; the windowed place is kept for the way back.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    /// The window's place when not fullscreen (its last one while it is), for storing.
    WindowPlacement Placement() const;
    /// Usable areas of the connected displays, the primary first (video must be up).
    static std::vector<ScreenRect> DisplayAreas();
    /// Whole bounds of the display a window at place is on (the primary one for a place
    /// on none, or SDL's centring marks); place itself when no display is known.
    static ScreenRect DisplayBoundsAt(const ScreenRect& place);

    /// Presents the frame drawn into the back buffer.
    void Swap();

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _vsync = false;
    bool _videoInitialised = false;
    ScreenRect _windowed;  // the last windowed place
};

}  // namespace throng::backend
