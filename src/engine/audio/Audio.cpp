/*
 * Passes sound calls on to the current output and keeps the process-wide state behind them. The
 * music last asked for is remembered apart from the output, so it can start again when the output
 * changes or the switch goes on.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SilentAudio.h"

namespace engine {

namespace {

struct AudioState {
    SilentAudio silent;
    // Not owned: it must stay alive until SetOutput replaces it.
    IAudio* output = nullptr;
    bool enabled = true;
    std::string music;
    float musicVolume = 1.0f;
};

AudioState& State()
{
    static AudioState state;
    return state;
}

}  // namespace

void Audio::SetOutput(IAudio* output)
{
    AudioState& s = State();
    s.output = output;
    if (s.enabled && !s.music.empty()) Output().PlayMusic(s.music, s.musicVolume);
}

IAudio& Audio::Output()
{
    AudioState& s = State();
    return s.output != nullptr ? *s.output : s.silent;
}

SilentAudio& Audio::Silent() { return State().silent; }

void Audio::PlaySound(std::string_view name, float volume, float pitch)
{
    if (!State().enabled || name.empty()) return;
    Output().Play(name, volume, pitch);
}

void Audio::PlayMusic(std::string_view name, float volume)
{
    AudioState& s = State();
    // Name and volume must both match; the same tune at a new volume is sent to the output again.
    if (s.music == name && s.musicVolume == volume) return;
    s.music = std::string(name);
    s.musicVolume = volume;
    // The request is stored before this check, so SetEnabled can start it later.
    if (!s.enabled) return;
    if (s.music.empty()) {
        Output().StopMusic();
    } else {
        Output().PlayMusic(s.music, volume);
    }
}

void Audio::StopMusic()
{
    // Forgetting the name lets the same music be asked for again.
    State().music.clear();
    Output().StopMusic();
}

void Audio::StopAll()
{
    State().music.clear();
    Output().StopAll();
}

void Audio::SetEnabled(bool enabled)
{
    AudioState& s = State();
    if (s.enabled == enabled) return;
    s.enabled = enabled;
    if (!enabled) {
        // Calls the output directly, because Audio::StopAll would also forget the music to resume.
        Output().StopAll();
    } else if (!s.music.empty()) {
        Output().PlayMusic(s.music, s.musicVolume);
    }
}

bool Audio::IsEnabled() { return State().enabled; }

bool Audio::NeedsSound(std::string_view name) { return Output().PlaysSamples() && !Output().HasSound(name); }

void Audio::AddSound(const std::string& name, SoundSamples samples) { Output().AddSound(name, std::move(samples)); }

}  // namespace engine
