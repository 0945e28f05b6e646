#pragma once

#include <vector>

#include "engine/audio/Vibration.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace throng::backend {

/// Buzzes every game controller that can rumble (SDL's controller rumble) and, when there
/// is none, every haptic device with a rumble effect. Devices are opened on the first pulse
/// that finds them and closed with this object; without any, a pulse does nothing.
class SdlRumble final : public engine::IVibrationDevice {
public:
    SdlRumble();
    ~SdlRumble() override;
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    void Vibrate(float strength, float seconds) override;

private:
    void OpenNewDevices();

    std::vector<_SDL_GameController*> _controllers;
    std::vector<_SDL_Haptic*> _haptics;
    bool _subsystems = false;
};

}  // namespace throng::backend
