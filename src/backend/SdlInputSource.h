#pragma once

#include <cstddef>
#include <vector>

#include <SDL.h>

#include "backend/GameControllers.h"
#include "backend/SdlEventTranslator.h"
#include "engine/input/InputSource.h"
#include "engine/math/MathTypes.h"

namespace throng::backend {

/// The window's input for the engine: the game loop hands it every SDL event as it pumps
/// them, it translates them (SdlEventTranslator) and queues the result, and the engine's
/// InputSystem takes the queue at the start of the next frame, with the moves of the pointer
/// that keys and a pad drive (a press by them lands where UINavigation says).
class SdlInputSource final : public engine::InputSource {
public:
    /// Reads the steering speeds from DeviceSteerSettings::ASSET (defaults, with a logged
    /// error, when it is broken).
    SdlInputSource();

    /// Window points and drawable pixels, for mouse scaling.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
    {
        _translator.SetSizes(windowWidth, windowHeight, pixelWidth, pixelHeight);
    }
    /// Pads to open and close as they are plugged in and out; not owned, null for none.
    void SetControllers(GameControllers* pads) { _pads = pads; }
    /// Translates and queues one event (see SdlEventTranslator::Translate for the flags).
    void HandleEvent(const SDL_Event& event, bool pointerCaptured, bool keyboardCaptured)
    {
        if (_pads != nullptr) _pads->HandleEvent(event);
        _translator.Translate(event, pointerCaptured, keyboardCaptured, _queued);
    }
    /// A scripted mouse event, translated as the mouse's but placed at p (engine pixels):
    /// an SDL event holds whole window points, a script's place need not be one.
    void HandleEventAt(const SDL_Event& event, bool pointerCaptured, bool keyboardCaptured, engine::Vector2 p)
    {
        const std::size_t from = _queued.size();
        HandleEvent(event, pointerCaptured, keyboardCaptured);
        for (std::size_t i = from; i < _queued.size(); ++i) {
            _queued[i].x = p.x;
            _queued[i].y = p.y;
        }
    }
    /// Queues the release of everything held.
    void ReleaseAll() { _translator.ReleaseAll(_queued); }
    /// A key or pad button from elsewhere than SDL's queue (a script), through the same
    /// mapping as the devices'.
    void InjectKey(engine::KeyCode key, bool down) { _translator.HandleKey(key, down, false, _queued); }
    void InjectPadButton(engine::PadButton button, bool down) { _translator.HandlePadButton(button, down, _queued); }
    void InjectStick(float x) { _translator.HandleStick(x); }
    /// Steering speeds for keys and the pad.
    void SetSteerSettings(const DeviceSteerSettings& settings) { _translator.Device().SetSettings(settings); }

    void Poll(double time, engine::InputSystem& input) override;

    const SdlEventTranslator& Translator() const { return _translator; }

private:
    SdlEventTranslator _translator;
    std::vector<engine::InputEvent> _queued;
    GameControllers* _pads = nullptr;
};

}  // namespace throng::backend
