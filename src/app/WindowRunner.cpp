#include "app/WindowRunner.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/LoadErrorScreen.h"
#include "app/RunHooks.h"
#include "app/Runner.h"
#include "engine/app/Application.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/RenderScene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#if defined(THRONG_HAS_BACKEND) && THRONG_HAS_BACKEND
#include "app/WindowPresenter.h"
#include "backend/DebugConsoleView.h"
#include "backend/GameLoop.h"
#include "backend/Renderer.h"
#include "backend/UiRenderer.h"
#include "backend/Window.h"
#include "backend/WindowPlacement.h"
#endif

namespace throng {

#if defined(THRONG_HAS_BACKEND) && THRONG_HAS_BACKEND

bool HasWindowFrontEnd() { return true; }

int RunWindow(const Options& options)
{
    // The script is read and the files opened before the window opens, so a bad one costs nothing.
    RunPlan plan;
    if (!plan.Prepare(options)) return 2;
    // The console's log starts now, so it holds the start-up lines too.
    engine::DebugConsole::Instance();
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations for the life of the process and unloads the code that
    // made them, so the leak checker cannot even name them: a windowed run is left out of
    // the leak check (the headless suites check the game's own code).
    __lsan::ScopedDisabler driverAllocations;
#endif
    // GL objects die before their context: the window is declared first so it closes last.
    backend::Window window;
    backend::Window::Settings ws;
    ws.width = options.windowWidth;
    ws.height = options.windowHeight;
    const bool repeatable = !options.screenshot.empty() || plan.NeedsConstantTime();
    ws.allowOffscreen = !options.screenshot.empty();
    ws.fullscreen = options.fullscreen;
    // The window opens where the player left it; pictures stay repeatable and leave no place.
    const bool keepPlace = options.screenshot.empty();
    if (keepPlace) {
        const backend::WindowPlacement stored = backend::WindowPlacement::Load(engine::PreferenceStore::Instance());
        if (stored.known) {
            ws.hasPosition = true;
            ws.x = stored.rect.x;
            ws.y = stored.rect.y;
            if (!options.windowGiven) {
                ws.width = stored.rect.width;
                ws.height = stored.rect.height;
            }
        }
        ws.fullscreen = ws.fullscreen || stored.fullscreen;
    }
    std::string error;
    if (!window.Open(ws, error)) {
        std::fprintf(stderr, "throng: %s; run with --headless to play without a window\n", error.c_str());
        return 1;
    }
    backend::UiRenderer ui;
    if (!ui.Init(window, error)) {
        std::fprintf(stderr, "throng: %s\n", error.c_str());
        return 1;
    }
    backend::Renderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "throng: the renderer could not start: %s\n", error.c_str());
        return 1;
    }
    backend::DebugConsoleView console;

    int code = 0;
    {
        engine::World world(plan.seed);
        world.GetOrAddSystem<engine::RenderScene>().SetInterpolation(options.interpolation);
        backend::GameLoop loop(window, world, renderer, ui, console);
        RunHooks hooks(options, plan, world,
                       engine::Application::IsDevelopmentBuild() ? &engine::DebugConsole::Instance() : nullptr);
        // A refused scene is shown on its error screen, and the run then exits 1.
        hooks.KeepRunningOnLoadFailure();
        // Scripted presses take the window's way in, as the mouse's do.
        ScriptInput input;
        input.events = [&loop](const engine::InputEvent& e) { loop.SendInput(e); };
        input.padButtons = [&loop](engine::PadButton b, bool down) { loop.SendPadButton(b, down); };
        input.stick = [&loop](float x) { loop.SendStick(x); };
        hooks.SetScriptInput(std::move(input));
        // The scene wakes seeing the real screen size (canvases lay out against it).
        loop.SyncScreenSize();
        bool failed = false;
        auto showFailure = [&failed, &world] {
            if (failed || engine::SceneManager::LoadFailure().empty()) return;
            failed = true;
            LoadErrorScreen::Show(world, engine::SceneManager::LoadFailure());
        };
        if (!StartFirstScene(options)) {
            if (engine::SceneManager::LoadFailure().empty()) return 1;
            showFailure();
        }
        backend::GameLoop::Settings settings;
        FrameDriver::Settings frames;
        frames.frames = options.frames;
        frames.seconds = options.seconds;
        settings.screenshotPath = options.screenshot;
        if (!options.screenshot.empty() && frames.frames < 0) frames.frames = 60;
        // Pictures, traces, recordings and replays tick whole frames of 1/60 s, as headless
        // runs do, so they repeat; a person watching one still sees it at the game's rate.
        settings.holdRate = options.screenshot.empty();
        frames.constantFrameTime = repeatable;
        settings.debugConsole = engine::Application::IsDevelopmentBuild();
        FrameDriver driver(world);
        driver.AddBeforeFrame([&showFailure](double) {
            showFailure();
            return true;
        });
        hooks.Attach(driver);
        code = DriveWindow(driver, loop, settings, frames);
        hooks.Finish(driver.Time());
        if (failed) code = 1;
        if (loop.ScreenshotWritten()) {
            int width = 0;
            int height = 0;
            window.GetDrawableSize(width, height);
            std::printf("throng: wrote %s (%dx%d) after %lld frames\n", options.screenshot.c_str(), width, height,
                        loop.FramesRun());
        } else if (!loop.ScreenshotError().empty()) {
            std::fprintf(stderr, "throng: %s\n", loop.ScreenshotError().c_str());
        }
        if (!options.screenshot.empty() && loop.FramesRun() > 0) {
            std::printf("throng: %lld frames, %.2f ms per frame (3D gather and submission %.2f ms), %s\n", loop.FramesRun(),
                        loop.MeanFrameMilliseconds(), loop.MeanRenderMilliseconds(), window.VideoDriver());
        }
        if (keepPlace) window.Placement().Save(engine::PreferenceStore::Instance());
        engine::PreferenceStore::Instance().Save();
    }
    return code;
}

#else

bool HasWindowFrontEnd() { return false; }

int RunWindow(const Options& options) { return RunHeadless(options); }

#endif

}  // namespace throng
