/*
 * Holds the quit request, the focus flag and the development flag as file-level variables without
 * locking. Quit and SetFocus compare with the stored state first, so a repeated call raises no
 * event.
 */
#include "engine/app/Application.h"

#ifndef THRONG_VERSION
#error "THRONG_VERSION must be defined by the build"
#endif

namespace engine {

namespace {

bool g_quitRequested = false;
bool g_focused = true;
#ifdef NDEBUG
bool g_developmentBuild = false;
#else
bool g_developmentBuild = true;
#endif

}  // namespace

const char* Application::Version() { return THRONG_VERSION; }

void Application::Quit()
{
    if (g_quitRequested) return;
    g_quitRequested = true;
    // The flag is already set here, so a listener that calls Quit again returns at the check above
    // instead of raising the event recursively.
    QuitRequested().Invoke();
}

bool Application::IsQuitRequested() { return g_quitRequested; }

void Application::ClearQuitRequest() { g_quitRequested = false; }

Event<>& Application::QuitRequested()
{
    static Event<> event;
    return event;
}

bool Application::HasFocus() { return g_focused; }

void Application::SetFocus(bool focused)
{
    if (g_focused == focused) return;
    g_focused = focused;
    FocusChanged().Invoke(focused);
}

Event<bool>& Application::FocusChanged()
{
    static Event<bool> event;
    return event;
}

bool Application::IsDevelopmentBuild() { return g_developmentBuild; }

void Application::SetDevelopmentBuild(bool development) { g_developmentBuild = development; }

}  // namespace engine
