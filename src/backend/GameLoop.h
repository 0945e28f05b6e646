#pragma once

#include <cstdint>
#include <string>

#include "backend/GameControllers.h"
#include "backend/SdlInputSource.h"
#include "engine/input/InputEvent.h"
#include "engine/math/MathTypes.h"

namespace engine {
class World;
}

namespace throng::backend {

class DebugConsoleView;
class RenderHook;
class Renderer;
class UiRenderer;
class Window;

/// The windowed game's frames: pumps SDL events into the input, draws in the World's render
/// phase, presents with vsync and holds the frame rate at Time::TargetFrameRate when the
/// display does not. A frame driver (app/FrameDriver.h) calls BeginFrame, ticks the World
/// and calls EndFrame. Construct after the World and destroy before it.
class GameLoop {
public:
    struct Settings {
        /// When set, the last frame is written here as a PNG.
        std::string screenshotPath;
        /// Hold the target frame rate when the display does not; off, frames run as fast as
        /// they can (pictures, which nobody watches being made).
        bool holdRate = true;
        /// The debug console may be opened (development builds, --dev).
        bool debugConsole = false;
    };

    GameLoop(Window& window, engine::World& world, Renderer& renderer, UiRenderer& ui, DebugConsoleView& console);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    /// Sets the World's screen size to the window's; done by Start too, and on every resize.
    void SyncScreenSize();
    /// Scripted input (engine pixels, y up) comes in here and goes the window's own way: a
    /// pointer event or a key becomes the SDL event a mouse or keyboard would send and is
    /// handled as one, so a press on the open console stays the console's and F1 toggles it.
    /// Touch counts, which no single device event carries, go straight to the World's input.
    void SendInput(const engine::InputEvent& event);
    /// A scripted pad button or left-stick tilt (-1..1), through the pad's own mapping.
    void SendPadButton(engine::PadButton button, bool down) { _input.InjectPadButton(button, down); }
    void SendStick(float x) { _input.InjectStick(x); }
    /// Before the first frame.
    void Start(const Settings& settings);
    /// Takes the window's events and starts the UI's frame; false when the game quits.
    bool BeginFrame();
    /// Seconds between the starts of the last two frames.
    double MeasuredFrameTime() const { return _measured; }
    /// Ends the UI's frame, writes the screenshot on the last, presents and holds the rate.
    void EndFrame(bool last);
    /// 1 once the screenshot could not be written.
    int ExitCode() const { return _exitCode; }
    /// The screenshot was written since Start; otherwise why not (empty: none asked for).
    bool ScreenshotWritten() const { return _screenshotWritten; }
    const std::string& ScreenshotError() const { return _screenshotError; }

    /// Frames shown and their mean CPU time per frame (milliseconds, present included).
    long long FramesRun() const { return _frames; }
    double MeanFrameMilliseconds() const { return _frames > 0 ? _totalMilliseconds / static_cast<double>(_frames) : 0.0; }
    /// Mean CPU time of the 3D renderer's gather and submission per frame (milliseconds).
    double MeanRenderMilliseconds() const { return _frames > 0 ? _renderMilliseconds / static_cast<double>(_frames) : 0.0; }

private:
    bool PumpEvents(bool debugConsole);
    /// One SDL event, from the window or from a script; false when it asks to quit. A
    /// scripted pointer event lands at `at` (engine pixels) exactly.
    bool HandleEvent(const SDL_Event& event, bool debugConsole, bool scripted, const engine::Vector2* at = nullptr);
    void Draw();
    static double Seconds(std::uint64_t from, std::uint64_t to);

    Window& _window;
    engine::World& _world;
    Renderer& _renderer;
    UiRenderer& _ui;
    DebugConsoleView& _console;
    RenderHook* _hook = nullptr;  // owned by the World
    GameControllers _pads;  // before the input, which hands it plug events
    SdlInputSource _input;
    bool _debugConsole = false;
    engine::Vector2 _scriptedPointer{0.0f, 0.0f};
    bool _scriptedHeld = false;
    bool _fontBound = false;
    int _pixelWidth = 1;
    int _pixelHeight = 1;
    float _pixelScale = 1.0f;
    bool _screenshotWritten = false;
    std::string _screenshotError;
    Settings _settings;
    std::uint64_t _previous = 0;
    std::uint64_t _frameStart = 0;
    double _measured = 0.0;
    int _exitCode = 0;
    long long _frames = 0;
    double _totalMilliseconds = 0.0;
    double _renderMilliseconds = 0.0;
};

}  // namespace throng::backend
