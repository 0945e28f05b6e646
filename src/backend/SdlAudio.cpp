#include "backend/SdlAudio.h"

#include <SDL.h>

#include "engine/audio/Audio.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Log.h"

namespace throng::backend {

namespace {
// About 12 ms a buffer: a sound starts within the frame that asked for it.
constexpr int BUFFER_FRAMES = 512;
}  // namespace

SdlAudio::SdlAudio()
{
    engine::Vibration::AddDevice(&_rumble);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Info(std::string("audio: no sound (") + SDL_GetError() + "); the game plays silent");
        return;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = _mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = BUFFER_FRAMES;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our mono float to whatever the device plays.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        engine::Log::Info(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silent");
        return;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) _driver = driver;
    engine::Audio::SetOutput(&_mixer);
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudio::~SdlAudio()
{
    engine::Vibration::RemoveDevice(&_rumble);
    if (_device != 0) {
        engine::Audio::SetOutput(nullptr);
        SDL_CloseAudioDevice(_device);  // waits for the callback to return
    }
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, std::uint8_t* stream, int length)
{
    auto* audio = static_cast<SdlAudio*>(self);
    audio->_mixer.Render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

}  // namespace throng::backend
