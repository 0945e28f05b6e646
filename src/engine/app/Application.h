#pragma once

#include "engine/core/Event.h"

namespace engine {

/// Process-level facts and the quit request. Main thread only.
class Application {
public:
    /// The build's version string, e.g. "0.1.0".
    static const char* Version();

    /// Asks the app loop to end after the current frame. Raises QuitRequested on the first
    /// request only; later calls change nothing.
    static void Quit();
    /// True once Quit() has been called (until ClearQuitRequest()).
    static bool IsQuitRequested();
    /// Withdraws a quit request (tests, or a loop that decided to carry on).
    static void ClearQuitRequest();
    /// Raised by the first Quit() of a request.
    static Event<>& QuitRequested();

    /// Whether the game's window has the input focus; true until a front end says otherwise
    /// (headless runs always have it).
    static bool HasFocus();
    /// Called by the front end when the window gains or loses the focus; raises
    /// FocusChanged with the new state when it changed.
    static void SetFocus(bool focused);
    static Event<bool>& FocusChanged();

    /// Development builds show debug aids. Defaults to true when NDEBUG is not defined.
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);
};

}  // namespace engine
