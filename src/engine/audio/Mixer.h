#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Mono samples of one sound at the mixer's rate.
using SoundSamples = std::shared_ptr<const std::vector<float>>;

/// Sums playing sounds into a mono buffer. It keeps the mix readable and safe:
/// - at most `maxVoices` effects at once (the oldest gives way to a new one, unless it
///   too has only just started);
/// - a sound started again within `repeatWindow` of its last start is not a new voice: the
///   voice already playing gets louder, up to `burstGain` times its own level, so fifty hits
///   in one step are one burst, not fifty copies;
/// - at most `maxPerSound` voices of one sound (its oldest restarts instead);
/// - a peak limiter with instant attack holds every output sample within `ceiling`.
/// Not thread-safe: the owner serialises Play* and Render (MixerAudio does).
class Mixer {
public:
    struct Settings {
        int sampleRate = 44100;
        int maxVoices = 24;
        int maxPerSound = 3;
        /// Seconds.
        float repeatWindow = 0.05f;
        float burstGain = 2.0f;
        /// Largest absolute output sample.
        float ceiling = 0.89f;
        /// Seconds for the limiter to let go after a peak.
        float release = 0.08f;
    };

    Mixer();
    explicit Mixer(const Settings& settings);

    /// Starts a sound. soundId tells sounds apart for the caps (any int the owner picks);
    /// gain is linear, pitch a playback-rate factor (2 an octave up). Returns false when the
    /// start was folded into a voice already playing it.
    bool Play(int soundId, SoundSamples samples, float gain, float pitch);
    /// Loops samples as the music (one at a time; a new one replaces the old).
    void PlayMusic(SoundSamples samples, float gain);
    void StopMusic();
    /// Stops every effect and the music.
    void StopAll();

    /// Writes frames mixed samples to out (replacing what was there).
    void Render(float* out, int frames);

    /// Effects playing now, and the most ever playing at once.
    int ActiveVoices() const;
    int PeakVoices() const { return _peakVoices; }
    bool MusicPlaying() const { return _music.samples != nullptr; }
    /// Frames rendered since construction.
    std::int64_t FramesRendered() const { return _frame; }
    const Settings& GetSettings() const { return _settings; }

private:
    struct Voice {
        SoundSamples samples;
        double position = 0.0;
        double step = 1.0;
        float gain = 1.0f;
        float baseGain = 1.0f;
        int soundId = 0;
        std::int64_t startFrame = 0;
    };

    static bool Advance(Voice& v, float& sample, bool loop);

    Settings _settings;
    std::vector<Voice> _voices;  // fixed size maxVoices; a voice without samples is free
    Voice _music;
    std::int64_t _frame = 0;
    float _envelope = 0.0f;
    float _releaseCoefficient = 0.0f;
    int _peakVoices = 0;
};

}  // namespace engine
