#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/audio/IAudio.h"
#include "engine/audio/Mixer.h"

namespace engine {

/// An output that mixes its sounds with a Mixer. Render may run on another thread (the
/// audio device's); every call locks. Tests render it straight into a buffer.
class MixerAudio : public IAudio {
public:
    MixerAudio();
    explicit MixerAudio(const Mixer::Settings& settings);

    bool PlaysSamples() const override { return true; }
    void AddSound(const std::string& name, SoundSamples samples) override;
    bool HasSound(std::string_view name) const override;
    /// An unknown name logs one warning (once per name) and plays nothing.
    void Play(std::string_view name, float volume, float pitch) override;
    void PlayMusic(std::string_view name, float volume) override;
    void StopMusic() override;
    void StopAll() override;

    /// Mixes the next frames samples into out (mono, the mixer's rate).
    void Render(float* out, int frames);

    /// Copies of the mixer's counters, taken under the lock.
    int ActiveVoices() const;
    int PeakVoices() const;
    bool MusicPlaying() const;
    int SampleRate() const { return _sampleRate; }

private:
    struct Entry {
        int id = 0;
        SoundSamples samples;
    };
    const Entry* Find(std::string_view name, const char* what);

    mutable std::mutex _lock;
    Mixer _mixer;
    int _sampleRate = 44100;
    std::map<std::string, Entry, std::less<>> _sounds;
    std::set<std::string, std::less<>> _warned;
};

}  // namespace engine
