#pragma once

#include <vector>

#include <SDL.h>

namespace throng::backend {

/// The game controllers plugged in, through SDL's game-controller API: opened at start and
/// as they are plugged in, closed as they go. Their buttons and stick reach the game as SDL
/// controller events (SdlEventTranslator maps them). Rumble is SdlRumble's, which holds its
/// own reference to each pad.
class GameControllers {
public:
    /// Starts SDL's game-controller subsystem and opens every pad present; without it (no
    /// joystick support) the game plays on with keys and pointer, a warning logged.
    GameControllers();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    /// Opens or closes a pad for SDL_CONTROLLERDEVICEADDED / SDL_CONTROLLERDEVICEREMOVED;
    /// ignores other events.
    void HandleEvent(const SDL_Event& event);
    /// Pads open now.
    int Count() const { return static_cast<int>(_pads.size()); }

private:
    void Open(int deviceIndex);

    bool _started = false;
    std::vector<SDL_GameController*> _pads;
};

}  // namespace throng::backend
