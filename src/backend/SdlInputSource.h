#pragma once

#include <vector>

#include <SDL.h>

#include "backend/SdlEventTranslator.h"
#include "engine/input/InputSource.h"

namespace throng::backend {

/// The window's input for the engine: the game loop hands it every SDL event as it pumps
/// them, it translates them (SdlEventTranslator) and queues the result, and the engine's
/// InputSystem takes the queue at the start of the next frame.
class SdlInputSource final : public engine::InputSource {
public:
    SdlInputSource() { _queued.reserve(64); }

    /// Window points and drawable pixels, for mouse scaling.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
    {
        _translator.SetSizes(windowWidth, windowHeight, pixelWidth, pixelHeight);
    }
    /// Translates and queues one event (see SdlEventTranslator::Translate for the flags).
    void HandleEvent(const SDL_Event& event, bool pointerCaptured, bool keyboardCaptured)
    {
        _translator.Translate(event, pointerCaptured, keyboardCaptured, _queued);
    }
    /// Queues the release of everything held.
    void ReleaseAll() { _translator.ReleaseAll(_queued); }

    void Poll(double time, engine::InputSystem& input) override;

    const SdlEventTranslator& Translator() const { return _translator; }

private:
    SdlEventTranslator _translator;
    std::vector<engine::InputEvent> _queued;
};

}  // namespace throng::backend
