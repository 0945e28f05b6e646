/*
 * Maps names to ids and samples, then passes requests to a single Mixer under one mutex, so a
 * Render on the audio thread cannot overlap a change made by game code.
 */
#include "engine/audio/MixerAudio.h"

#include "engine/core/Log.h"

namespace engine {

MixerAudio::MixerAudio() : MixerAudio(Mixer::Settings{}) {}

// _mixer is declared before _sampleRate, so the rate read here is the one Mixer has already
// clamped. It is not written again, which lets SampleRate read it without the lock.
MixerAudio::MixerAudio(const Mixer::Settings& settings) : _mixer(settings), _sampleRate(_mixer.GetSettings().sampleRate) {}

void MixerAudio::AddSound(const std::string& name, SoundSamples samples)
{
    std::lock_guard guard(_lock);
    auto it = _sounds.find(name);
    // Replacing a sound keeps its id, so old and new voices share one cap. Entries are not
    // removed, so the map's size is an unused id.
    const int id = it != _sounds.end() ? it->second.id : static_cast<int>(_sounds.size());
    _sounds[name] = Entry{id, std::move(samples)};
}

bool MixerAudio::HasSound(std::string_view name) const
{
    std::lock_guard guard(_lock);
    return _sounds.find(name) != _sounds.end();
}

// The caller must hold _lock: this reads _sounds, may change _warned, and returns a pointer into
// the map.
const MixerAudio::Entry* MixerAudio::Find(std::string_view name, const char* what)
{
    auto it = _sounds.find(name);
    if (it != _sounds.end()) return &it->second;
    if (_warned.insert(std::string(name)).second) {
        Log::Warning(std::string("Audio: no sound named \"") + std::string(name) + "\" (" + what + "); it plays nothing");
    }
    return nullptr;
}

void MixerAudio::Play(std::string_view name, float volume, float pitch)
{
    std::lock_guard guard(_lock);
    if (const Entry* e = Find(name, "effect")) _mixer.Play(e->id, e->samples, volume, pitch);
}

void MixerAudio::PlayMusic(std::string_view name, float volume)
{
    std::lock_guard guard(_lock);
    if (const Entry* e = Find(name, "music")) _mixer.PlayMusic(e->samples, volume);
}

void MixerAudio::StopMusic()
{
    std::lock_guard guard(_lock);
    _mixer.StopMusic();
}

void MixerAudio::StopAll()
{
    std::lock_guard guard(_lock);
    _mixer.StopAll();
}

void MixerAudio::Render(float* out, int frames)
{
    std::lock_guard guard(_lock);
    _mixer.Render(out, frames);
}

int MixerAudio::ActiveVoices() const
{
    std::lock_guard guard(_lock);
    return _mixer.ActiveVoices();
}

int MixerAudio::PeakVoices() const
{
    std::lock_guard guard(_lock);
    return _mixer.PeakVoices();
}

bool MixerAudio::MusicPlaying() const
{
    std::lock_guard guard(_lock);
    return _mixer.MusicPlaying();
}

}  // namespace engine
