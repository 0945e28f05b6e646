/*
 * Play fills slots in a fixed pool of voices, and Render walks that pool for every output frame,
 * adding one interpolated sample per voice and then the music before limiting the sum. A slot is
 * free exactly when its samples pointer is null, so finishing, stopping and counting all rest on
 * that one field. Voices are stamped with _frame, which moves only at the end of Render, so starts
 * made between two Render calls share the same time.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::Mixer() : Mixer(Settings{}) {}

Mixer::Mixer(const Settings& settings) : _settings(settings)
{
    _settings.sampleRate = std::max(1, _settings.sampleRate);
    // With at least one slot, Play finds a free voice or an oldest one, so its final choice is not
    // null.
    _settings.maxVoices = std::max(1, _settings.maxVoices);
    _settings.maxPerSound = std::max(1, _settings.maxPerSound);
    _settings.ceiling = std::clamp(_settings.ceiling, 0.01f, 1.0f);
    _voices.resize(static_cast<std::size_t>(_settings.maxVoices));
    const float releaseSamples = std::max(1.0f, _settings.release * static_cast<float>(_settings.sampleRate));
    // Per-sample decay of the limiter's envelope: after the release time it has fallen to 1/e,
    // about 37%. The defaults give 0.08 * 44100 = 3528 samples.
    _releaseCoefficient = std::exp(-1.0f / releaseSamples);
}

int Mixer::ActiveVoices() const
{
    int n = 0;
    for (const Voice& v : _voices) n += v.samples != nullptr ? 1 : 0;
    return n;
}

bool Mixer::Play(int soundId, SoundSamples samples, float gain, float pitch)
{
    // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
    if (samples == nullptr || samples->empty() || !(gain > 0.0f) || !(pitch > 0.0f)) return false;
    const std::int64_t window = static_cast<std::int64_t>(_settings.repeatWindow * static_cast<float>(_settings.sampleRate));
    Voice* newest = nullptr;
    Voice* oldestSame = nullptr;
    Voice* oldest = nullptr;
    Voice* free = nullptr;
    int same = 0;
    for (Voice& v : _voices) {
        if (v.samples == nullptr) {
            if (free == nullptr) free = &v;
            continue;
        }
        if (oldest == nullptr || v.startFrame < oldest->startFrame) oldest = &v;
        if (v.soundId != soundId) continue;
        ++same;
        if (newest == nullptr || v.startFrame > newest->startFrame) newest = &v;
        if (oldestSame == nullptr || v.startFrame < oldestSame->startFrame) oldestSame = &v;
    }
    if (newest != nullptr && _frame - newest->startFrame <= window) {
        // A repeat: the burst swells instead of stacking copies.
        newest->gain = std::min(newest->baseGain * _settings.burstGain, newest->gain + 0.25f * gain);
        return false;
    }
    // The per-sound cap comes first: with maxPerSound 3, a fourth start takes over the oldest of
    // the three even when other slots are free.
    Voice* slot = same >= _settings.maxPerSound ? oldestSame : (free != nullptr ? free : oldest);
    // Every voice has only just started: a burst of many sounds at once keeps the first
    // ones rather than cutting each other off.
    if (slot == oldest && free == nullptr && _frame - oldest->startFrame <= window) return false;
    *slot = Voice{std::move(samples), 0.0, static_cast<double>(pitch), gain, gain, soundId, _frame};
    _peakVoices = std::max(_peakVoices, ActiveVoices());
    return true;
}

void Mixer::PlayMusic(SoundSamples samples, float gain)
{
    if (samples == nullptr || samples->empty()) {
        StopMusic();
        return;
    }
    // Music lives outside _voices, so effects cannot displace it and it does not count towards
    // their limits.
    _music = Voice{std::move(samples), 0.0, 1.0, gain, gain, -1, _frame};
}

void Mixer::StopMusic() { _music = Voice{}; }

void Mixer::StopAll()
{
    for (Voice& v : _voices) v = Voice{};
    StopMusic();
}

bool Mixer::Advance(Voice& v, float& sample, bool loop)
{
    const std::vector<float>& s = *v.samples;
    const std::size_t n = s.size();
    const std::size_t i = static_cast<std::size_t>(v.position);
    if (i >= n) return false;
    const float frac = static_cast<float>(v.position - static_cast<double>(i));
    // Position 2.25 yields s[2] plus a quarter of the way to s[3]. After the last sample a loop
    // blends into its first, while an effect blends into silence.
    const float next = i + 1 < n ? s[i + 1] : (loop ? s[0] : 0.0f);
    sample = (s[i] + (next - s[i]) * frac) * v.gain;
    v.position += v.step;
    // Subtracting the length, instead of resetting to zero, keeps the fractional position across
    // the seam.
    if (loop && v.position >= static_cast<double>(n)) v.position -= static_cast<double>(n);
    return true;
}

void Mixer::Render(float* out, int frames)
{
    if (out == nullptr || frames <= 0) return;
    const float ceiling = _settings.ceiling;
    for (int f = 0; f < frames; ++f) {
        float mix = 0.0f;
        float s = 0.0f;
        for (Voice& v : _voices) {
            if (v.samples == nullptr) continue;
            if (Advance(v, s, false)) {
                mix += s;
            } else {
                v = Voice{};
            }
        }
        if (_music.samples != nullptr && Advance(_music, s, true)) mix += s;
        // The envelope rises with every peak at once, so ceiling / envelope never lets a
        // sample past the ceiling; it falls back slowly, so the gain does not flutter.
        const float level = std::fabs(mix);
        _envelope = std::max(level, _envelope * _releaseCoefficient);
        const float gain = _envelope > ceiling ? ceiling / _envelope : 1.0f;
        out[f] = std::clamp(mix * gain, -ceiling, ceiling);
    }
    _frame += frames;
}

}  // namespace engine
