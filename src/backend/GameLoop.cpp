#include "backend/GameLoop.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <SDL.h>

#include "backend/DebugConsoleView.h"
#include "backend/RenderHook.h"
#include "backend/Renderer.h"
#include "backend/SdlAudio.h"
#include "backend/Screenshot.h"
#include "backend/UiRenderer.h"
#include "backend/Window.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"

namespace throng::backend {

namespace {

// The SDL key the keyboard sends for an engine key; SDLK_UNKNOWN when none maps onto it.
SDL_Keycode SdlKeyFor(engine::KeyCode key)
{
    if (key == engine::KeyCode::None) return SDLK_UNKNOWN;
    for (SDL_Keycode k = 1; k < 128; ++k) {
        if (SdlEventTranslator::KeyFromSdl(k) == key) return k;
    }
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const SDL_Keycode k = SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(sc));
        if (SdlEventTranslator::KeyFromSdl(k) == key) return k;
    }
    return SDLK_UNKNOWN;
}

}  // namespace

GameLoop::GameLoop(Window& window, engine::World& world, Renderer& renderer, UiRenderer& ui, DebugConsoleView& console)
    : _window(window), _world(world), _renderer(renderer), _ui(ui), _console(console)
{
    auto hook = std::make_unique<RenderHook>([this] { Draw(); });
    _hook = hook.get();
    _world.AddSystem(std::move(hook));
    // The World owns the sound device, so the game's sounds go before the window does.
    _world.AddSystem(std::make_unique<SdlAudio>());
    _world.GetInput().SetSource(&_input);
    _input.SetControllers(&_pads);
}

GameLoop::~GameLoop()
{
    if (_hook != nullptr) _hook->Detach();
    if (_world.GetInput().Source() == &_input) _world.GetInput().SetSource(nullptr);
}

void GameLoop::SyncScreenSize()
{
    int ww = 1;
    int wh = 1;
    _window.GetWindowSize(ww, wh);
    _window.GetDrawableSize(_pixelWidth, _pixelHeight);
    _pixelScale = static_cast<float>(_pixelWidth) / static_cast<float>(ww);
    _input.SetSizes(ww, wh, _pixelWidth, _pixelHeight);
    if (!_world.GetInput().SetScreenSize(_pixelWidth, _pixelHeight)) {
        engine::Log::Error("InputSystem::SetScreenSize: refused " + std::to_string(_pixelWidth) + "x" +
                           std::to_string(_pixelHeight) + ", both sides must be at least 1 pixel");
    }
}

bool GameLoop::PumpEvents(bool debugConsole)
{
    SDL_Event e;
    bool alive = true;
    while (SDL_PollEvent(&e) != 0) alive = HandleEvent(e, debugConsole, false) && alive;
    return alive;
}

bool GameLoop::HandleEvent(const SDL_Event& e, bool debugConsole, bool scripted, const engine::Vector2* at)
{
    const bool consoleOpen = engine::DebugConsole::Instance().PanelState() != engine::DebugPanelState::Hidden;
    const bool keyboardCaptured = consoleOpen && _ui.WantsKeyboard();
    // Whether a press starting with this event is the console's: over its window (as drawn
    // last frame) or wherever ImGui wants the mouse (a drag of one of its sliders). ImGui
    // follows the real mouse, so a scripted press is judged by the console's window alone.
    bool pointerCaptured = false;
    if (consoleOpen && debugConsole) {
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            pointerCaptured = (!scripted && _ui.WantsPointer()) ||
                              _console.Covers(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        } else if (e.type == SDL_FINGERDOWN) {
            int ww = 1;
            int wh = 1;
            _window.GetWindowSize(ww, wh);
            pointerCaptured = _console.Covers(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        }
    }
    // ImGui (1.86) reads the mouse's place from SDL itself, so a made-up press would click
    // wherever the real mouse is: scripted events stay out of it.
    if (!scripted) _ui.ProcessEvent(e);
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
        SyncScreenSize();
    }
    // The game pauses when the player switches away.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
        engine::Application::SetFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    if (debugConsole && e.type == SDL_KEYDOWN && e.key.repeat == 0 &&
        (e.key.keysym.sym == SDLK_F1 || (e.key.keysym.sym == SDLK_BACKQUOTE && !keyboardCaptured))) {
        DebugConsoleView::Toggle();
        return true;
    }
    if (at != nullptr) {
        _input.HandleEventAt(e, pointerCaptured, keyboardCaptured, *at);
    } else {
        _input.HandleEvent(e, pointerCaptured, keyboardCaptured);
    }
    return true;
}

void GameLoop::SendInput(const engine::InputEvent& event)
{
    using Type = engine::InputEventType;
    SDL_Event e{};
    if (event.type == Type::PointerDown || event.type == Type::PointerMove || event.type == Type::PointerUp) {
        if (event.type != Type::PointerUp) _scriptedPointer = {event.x, event.y};
        // Pixels with y up, as the engine counts them, to the window points SDL reports.
        int ww = 1;
        int wh = 1;
        _window.GetWindowSize(ww, wh);
        const float sx = static_cast<float>(_pixelWidth) / static_cast<float>(std::max(1, ww));
        const float sy = static_cast<float>(_pixelHeight) / static_cast<float>(std::max(1, wh));
        const int x = static_cast<int>(std::lround(_scriptedPointer.x / sx));
        const int y = static_cast<int>(std::lround((static_cast<float>(_pixelHeight) - _scriptedPointer.y) / sy));
        if (event.type == Type::PointerMove) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = _scriptedHeld ? SDL_BUTTON_LMASK : 0;
        } else {
            _scriptedHeld = event.type == Type::PointerDown;
            e.type = _scriptedHeld ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = _scriptedHeld ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
    } else if (event.type == Type::KeyDown || event.type == Type::KeyUp) {
        const SDL_Keycode key = SdlKeyFor(event.key);
        if (key == SDLK_UNKNOWN) {
            _world.GetInput().Push(event);  // a key no keyboard sends here
            return;
        }
        e.type = event.type == Type::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = event.type == Type::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    } else {
        // A finger count has no one event a screen would send for it.
        _world.GetInput().Push(event);
        return;
    }
    const bool pointer = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
    HandleEvent(e, _debugConsole, true, pointer ? &_scriptedPointer : nullptr);
}

void GameLoop::Draw()
{
    _renderer.Render(_pixelWidth, _pixelHeight);
    _renderMilliseconds += _renderer.LastStats().cpuMilliseconds;
    _ui.DrawCanvases(_pixelHeight, _pixelScale);
    if (_debugConsole) {
        _console.Draw(static_cast<float>(_pixelWidth) / _pixelScale, static_cast<float>(_pixelHeight) / _pixelScale);
    }
    // F11 from the keyboard or a script (read here, while this frame's keys are current);
    // the new size arrives as a resize event.
    if (_world.GetInput().GetKeyDown(engine::KeyCode::F11)) _window.ToggleFullscreen();
}

void GameLoop::Start(const Settings& settings)
{
    _settings = settings;
    _debugConsole = settings.debugConsole;
    _screenshotWritten = false;
    _screenshotError.clear();
    _exitCode = 0;
    SyncScreenSize();
    _previous = SDL_GetPerformanceCounter();
}

double GameLoop::Seconds(std::uint64_t from, std::uint64_t to)
{
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool GameLoop::BeginFrame()
{
    if (!PumpEvents(_debugConsole)) engine::Application::Quit();
    if (engine::Application::IsQuitRequested()) return false;
    _frameStart = SDL_GetPerformanceCounter();
    _measured = Seconds(_previous, _frameStart);
    _previous = _frameStart;
    _ui.BeginFrame();
    if (!_fontBound) {
        // The atlas texture exists once the ImGui backend has started its first frame.
        _renderer.SetTextFont(_ui.WorldFont(), _ui.AtlasTexture(), _ui.AtlasWidth(), _ui.AtlasHeight());
        _fontBound = true;
    }
    return true;
}

void GameLoop::EndFrame(bool last)
{
    _ui.EndFrame();
    if (last && !_settings.screenshotPath.empty()) {
        if (Screenshot::Capture(_pixelWidth, _pixelHeight, _settings.screenshotPath, _screenshotError)) {
            _screenshotWritten = true;
        } else {
            _exitCode = 1;
        }
    }
    _window.Swap();
    ++_frames;
    _totalMilliseconds += 1000.0 * Seconds(_frameStart, SDL_GetPerformanceCounter());

    // Hold the target rate when the swap does not (no vsync, or a faster display).
    const int target = engine::Time::TargetFrameRate();
    const bool vsyncHolds = _window.HasVsync() && _window.RefreshRate() > 0 &&
                            static_cast<double>(_window.RefreshRate()) <= target * 1.05;
    if (target > 0 && _settings.holdRate && !vsyncHolds) {
        const double budget = 1.0 / static_cast<double>(target);
        double spent = Seconds(_frameStart, SDL_GetPerformanceCounter());
        if (spent + 0.002 < budget) SDL_Delay(static_cast<Uint32>((budget - spent - 0.001) * 1000.0));
        while ((spent = Seconds(_frameStart, SDL_GetPerformanceCounter())) < budget) {
        }
    }
}

}  // namespace throng::backend
