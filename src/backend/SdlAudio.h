#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/SdlRumble.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/WorldSystem.h"

namespace throng::backend {

/// The window's sound: opens SDL's default audio device (mono float at the mixer's rate;
/// SDL converts to what the device takes), mixes on SDL's audio thread and makes itself the
/// engine's Audio output; adds the rumble of game controllers and haptic devices as a
/// Vibration device. Without a usable device it says so in one log line and the game stays
/// silent. Owned by the World (added as a system) so it closes before the window does.
class SdlAudio final : public engine::WorldSystem {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// A device is open and playing.
    bool IsOpen() const { return _device != 0; }
    /// SDL's name of the audio driver in use ("pulseaudio", "disk", ...), or "".
    const std::string& DriverName() const { return _driver; }

private:
    static void Callback(void* self, std::uint8_t* stream, int length);

    engine::MixerAudio _mixer;
    SdlRumble _rumble;
    std::uint32_t _device = 0;
    bool _subsystem = false;
    std::string _driver;
};

}  // namespace throng::backend
