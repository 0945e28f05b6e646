/*
 * Picks an SDL video driver, opens a window with an OpenGL core context, and reports or changes
 * its size, place and fullscreen state. Open acquires the video subsystem, the window and the
 * context in that order, and Close undoes them in reverse from any partly opened state, which is
 * why the later failure paths go through it. The last windowed rectangle is kept in _windowed, so
 * that leaving fullscreen and storing the placement both have a real place to use.
 */
#include "backend/Window.h"

#include <cstdlib>

#include <epoxy/gl.h>

namespace throng::backend {

Window::~Window() { Close(); }

bool Window::Open(const Settings& settings, std::string& error)
{
    // Opening again starts from the closed state; otherwise the old window and context handles
    // would be overwritten and lost.
    Close();
    // Touches still make SDL's mouse events (the debug console reads those), but the game
    // reads fingers from the finger events and skips the made-up mouse (SdlEventTranslator);
    // a real mouse makes no made-up touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Pick the video driver from what the environment offers rather than letting SDL probe
    // each in turn: a probe for a display that is not there prints its own complaints.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A driver named in the environment wins and no hint is set here. An empty variable counts as
    // unset, for this one and for the two display variables.
    if (asked == nullptr || *asked == '\0') {
        const bool x11 = std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0';
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr && *std::getenv("WAYLAND_DISPLAY") != '\0';
        if (wayland) {
            // SDL tries a comma-separated list in order, so x11 is the fallback when Wayland
            // cannot be opened.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "wayland,x11" : "wayland");
        } else if (x11) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else if (settings.allowOffscreen) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        } else {
            error = "no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
            return false;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() + ")";
        return false;
    }
    _videoInitialised = true;

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    ScreenRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height};
    if (settings.hasPosition) {
        place.x = settings.x;
        place.y = settings.y;
        // Only a real position is clamped: the centring marks are special values, not desktop
        // coordinates, and must reach SDL unchanged.
        place = ClampToDisplays(place, DisplayAreas());
    }
    ScreenRect open = place;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Opened as large as its display as well: without a window manager (a bare X
        // session, a kiosk) nobody else would make a fullscreen window fill the screen.
        open = DisplayBoundsAt(place);
        // Replaces the centring marks with real coordinates, so leaving fullscreen has a place to
        // return to. A 540 x 960 window on a 1920 x 1080 display at 0,0 gets x = 690 and y = 60.
        if (!settings.hasPosition) place = ScreenRect{open.x + (open.width - place.width) / 2,
                                                      open.y + (open.height - place.height) / 2, place.width, place.height};
    }
    _window = SDL_CreateWindow(settings.title.c_str(), open.x, open.y, open.width, open.height, flags);
    _windowed = place;
    // SDL has resolved the centring marks by now, so the actual position is read back in their
    // place.
    if (!settings.hasPosition && !settings.fullscreen && _window != nullptr) {
        SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    }
    if (_window == nullptr) {
        // The SDL error is copied before Close, whose own SDL calls could replace it.
        error = std::string("the window could not be created (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    // The version query below asks the current context, so this has to come first. epoxy reports
    // ten times the major version plus the minor: 3.3 is 33, and a 3.1 driver gives 31 and the
    // text "3.1".
    SDL_GL_MakeCurrent(_window, _context);
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        Close();
        return false;
    }
    // A driver may refuse the swap interval, so _vsync records what was granted rather than what
    // was asked for.
    _vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, since a driver's default interval may be 1.
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

void Window::Close()
{
    // The context goes before the window it was made for, and video last. Each handle is cleared
    // once released, so a second call finds nothing to do.
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _videoInitialised = false;
    }
    _vsync = false;
}

const char* Window::VideoDriver() const
{
    const char* driver = _videoInitialised ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr ? driver : "";
}

void Window::GetWindowSize(int& width, int& height) const
{
    // Starting at 1 and raising smaller results to 1 lets callers divide by either side, even with
    // no window open.
    width = height = 1;
    if (_window != nullptr) SDL_GetWindowSize(_window, &width, &height);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
}

void Window::GetDrawableSize(int& width, int& height) const
{
    width = height = 1;
    if (_window != nullptr) SDL_GL_GetDrawableSize(_window, &width, &height);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
}

int Window::RefreshRate() const
{
    if (_window == nullptr) return 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

std::vector<ScreenRect> Window::DisplayAreas()
{
    std::vector<ScreenRect> areas;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        // Displays that fail the query or have an empty area are skipped, so an index into the
        // result need not be SDL's display index.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

bool Window::IsFullscreen() const
{
    // The desktop fullscreen flag contains this bit too, so the test holds for both kinds of
    // fullscreen.
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on)
{
    if (_window == nullptr || on == IsFullscreen()) return;
    if (on) {
        // Taken before the window is resized; afterwards Placement would report the display-sized
        // rectangle as the windowed one.
        _windowed = Placement().rect;
        // As in Open: filled by us too, for a session without a window manager.
        const ScreenRect screen = DisplayBoundsAt(_windowed);
        SDL_SetWindowPosition(_window, screen.x, screen.y);
        SDL_SetWindowSize(_window, screen.width, screen.height);
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Size and place are restored by hand because entering fullscreen first stretched the
        // window itself to the display.
        SDL_SetWindowFullscreen(_window, 0);
        SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
        SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
    }
}

ScreenRect Window::DisplayBoundsAt(const ScreenRect& place)
{
    // Whole bounds rather than usable areas, because a fullscreen window also covers panels and
    // taskbars.
    std::vector<ScreenRect> screens;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && r.w > 0 && r.h > 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    if (screens.empty()) return place;
    // The display the window overlaps most; a window on none (centred, not placed yet) goes
    // to the primary one.
    const ScreenRect onIt = ClampToDisplays(place, screens);
    // Clamping has put the top left corner inside the chosen display, so testing that corner finds
    // it. The right and bottom edges are exclusive: with two 1920-wide displays side by side, x =
    // 1920 belongs to the second.
    for (const ScreenRect& d : screens) {
        if (onIt.x >= d.x && onIt.y >= d.y && onIt.x < d.x + d.width && onIt.y < d.y + d.height) return d;
    }
    return screens.front();
}

WindowPlacement Window::Placement() const
{
    WindowPlacement p;
    p.known = _window != nullptr;
    p.fullscreen = IsFullscreen();
    // The remembered rectangle stands while fullscreen, when the live one would be the display's.
    // In windowed mode the live values replace it.
    p.rect = _windowed;
    if (_window != nullptr && !p.fullscreen) {
        SDL_GetWindowPosition(_window, &p.rect.x, &p.rect.y);
        SDL_GetWindowSize(_window, &p.rect.width, &p.rect.height);
    }
    return p;
}

void Window::Swap()
{
    if (_window != nullptr) SDL_GL_SwapWindow(_window);
}

}  // namespace throng::backend
