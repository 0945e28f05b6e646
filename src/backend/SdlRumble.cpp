/*
 * Plays each pulse on the attached game controllers and on any haptic devices it has opened. Every
 * pulse first looks for new devices, then drops detached controllers while starting the rumble on
 * the others.
 */
#include "backend/SdlRumble.h"

#include <algorithm>

#include <SDL.h>

namespace throng::backend {

SdlRumble::SdlRumble()
{
    _subsystems = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
}

SdlRumble::~SdlRumble()
{
    // Devices are closed before the subsystems they belong to are quit.
    for (SDL_GameController* c : _controllers) SDL_GameControllerClose(c);
    for (SDL_Haptic* h : _haptics) SDL_HapticClose(h);
    if (_subsystems) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlRumble::OpenNewDevices()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // Matched by instance id, because the index i can shift as devices come and go.
        const bool known = std::any_of(_controllers.begin(), _controllers.end(), [id](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        // Opening adds a reference: a controller the input code opened stays its own.
        if (!known) {
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) _controllers.push_back(c);
        }
    }
    // Haptic devices are a fallback, searched for only while nothing at all is open.
    if (!_haptics.empty() || !_controllers.empty()) return;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h == nullptr) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            _haptics.push_back(h);
        } else {
            SDL_HapticClose(h);
        }
    }
}

void SdlRumble::Vibrate(float strength, float seconds)
{
    if (!_subsystems) return;
    OpenNewDevices();
    // At least 1 ms, so a tiny or zero duration still asks for a pulse; 0.25 s gives 250.
    const Uint32 ms = static_cast<Uint32>(std::max(1.0f, seconds * 1000.0f));
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // A detached controller is closed and dropped; it is found again when it comes back.
    std::erase_if(_controllers, [&](SDL_GameController* c) {
        if (SDL_GameControllerGetAttached(c) == SDL_TRUE) {
            // Strength 0.5 becomes level 32767, the same for both motors.
            const Uint16 level = static_cast<Uint16>(s * 65535.0f);
            SDL_GameControllerRumble(c, level, level, ms);
            return false;
        }
        SDL_GameControllerClose(c);
        return true;
    });
    for (SDL_Haptic* h : _haptics) SDL_HapticRumblePlay(h, s, ms);
}

}  // namespace throng::backend
