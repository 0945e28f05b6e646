/*
 * Keeps a list of open SDL controller handles in step with the pads plugged in. The constructor
 * and device-added events both go through Open, which takes a device index, while removal events
 * are matched by instance id. The list owns its handles: each is closed on removal or in the
 * destructor.
 */
#include "backend/GameControllers.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace throng::backend {

GameControllers::GameControllers()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Warning(std::string("no gamepad support (") + SDL_GetError() + "); keys and pointer still play");
        return;
    }
    _started = true;
    // Plugged-in pads also arrive as device-added events; Open skips one already open.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

GameControllers::~GameControllers()
{
    // Handles are closed before the subsystem that serves them quits; _started pairs that quit
    // with an init that succeeded.
    for (SDL_GameController* pad : _pads) SDL_GameControllerClose(pad);
    _pads.clear();
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::Open(int deviceIndex)
{
    if (!_started || !SDL_IsGameController(deviceIndex)) return;
    // Device indices shift as pads come and go, but an instance id stays with one connection, so
    // duplicates are detected by id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : _pads) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
        engine::Log::Warning(std::string("a gamepad could not be opened (") + SDL_GetError() + ")");
        return;
    }
    _pads.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    engine::Log::Info(std::string("gamepad connected: ") + (name != nullptr ? name : "unnamed"));
}

void GameControllers::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // For removal, which is the instance id, not a device index.
        auto it = std::find_if(_pads.begin(), _pads.end(), [&](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which;
        });
        // A pad that never opened has no entry, and end() must not reach the close and erase
        // below.
        if (it == _pads.end()) return;
        SDL_GameControllerClose(*it);
        _pads.erase(it);
        engine::Log::Info("gamepad disconnected");
    }
}

}  // namespace throng::backend
