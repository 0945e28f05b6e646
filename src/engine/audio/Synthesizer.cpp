/*
 * Both Render overloads build their result tone by tone through AddTone, which adds into a buffer
 * so that tones can overlap, and then scale the finished sum with LimitPeak. Within AddTone each
 * sample passes from oscillator and noise through the low-pass, then the envelope and the volume.
 * Noise is drawn from the one _noise member, shared by every tone the object renders.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// Negative times count as zero here and in Envelope, so the rendered length matches the envelope's
// end.
float Length(const Tone& t) { return std::max(0.0f, t.attack) + std::max(0.0f, t.hold) + std::max(0.0f, t.decay); }

float Envelope(const Tone& t, float time)
{
    const float attack = std::max(0.0f, t.attack);
    const float hold = std::max(0.0f, t.hold);
    const float decay = std::max(0.0f, t.decay);
    // With no attack this test fails for every time from 0 up, so the division by zero is not
    // reached.
    if (time < attack) return time / attack;
    if (time < attack + hold) return 1.0f;
    if (decay <= 0.0f) return 0.0f;
    // With attack 0.005, no hold and decay 0.1, time 0.055 is halfway down: x is 0.5 and the level
    // 0.25.
    const float x = 1.0f - std::min(1.0f, (time - attack - hold) / decay);
    return x * x;  // a quadratic fall sounds like a natural ring-out
}

// Expects phase in 0..1, measured in periods, not radians. The triangle runs from -1 at phase 0 to
// 1 at 0.5 and back.
float Oscillator(Wave wave, float phase, float duty)
{
    switch (wave) {
    case Wave::Sine:
        return std::sin(TWO_PI * phase);
    case Wave::Square:
        return phase < duty ? 1.0f : -1.0f;
    case Wave::Triangle:
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Saw:
        return 2.0f * phase - 1.0f;
    case Wave::Noise:
        return 0.0f;  // noise comes from the generator
    }
    return 0.0f;
}

// Only ever turns the sound down, by one factor for all samples, so the balance between tones
// survives: a peak of 2 halves everything, while a quiet sound stays quiet.
void LimitPeak(std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 1.0f) return;
    const float scale = 1.0f / peak;
    for (float& s : samples) s *= scale;
}

}  // namespace

Synthesizer::Synthesizer(std::uint32_t noiseSeed) : _noise(noiseSeed) {}

float Synthesizer::NoteFrequency(int semitones) { return 440.0f * std::exp2(static_cast<float>(semitones) / 12.0f); }

float Synthesizer::Noise() { return 2.0f * _noise.NextFloat() - 1.0f; }

void Synthesizer::AddTone(const Tone& tone, float seconds, std::size_t offset, std::vector<float>& out)
{
    const std::size_t count = static_cast<std::size_t>(seconds * SAMPLE_RATE);
    if (out.size() < offset + count) out.resize(offset + count, 0.0f);
    const float dt = 1.0f / static_cast<float>(SAMPLE_RATE);
    // The 1 Hz floor keeps the ratio f1 / f0 finite and positive for the sweep's pow.
    const float f0 = std::max(1.0f, tone.frequency);
    const float f1 = std::max(1.0f, tone.frequencyEnd);
    const float noiseShare = tone.wave == Wave::Noise ? 1.0f : std::clamp(tone.noise, 0.0f, 1.0f);
    // One-pole low-pass coefficient for the cut-off.
    const float alpha = tone.lowpass > 0.0f ? 1.0f - std::exp(-TWO_PI * tone.lowpass * dt) : 1.0f;
    float phase = 0.0f;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * dt;
        // Equal times give equal ratios: a sweep from 440 to 880 Hz passes about 622 Hz halfway,
        // not 660.
        float f = f0 * std::pow(f1 / f0, seconds > 0.0f ? t / seconds : 0.0f);
        if (tone.vibratoDepth != 0.0f) f *= std::exp2(tone.vibratoDepth * std::sin(TWO_PI * tone.vibratoRate * t) / 12.0f);
        const float osc = Oscillator(tone.wave, phase, tone.duty);
        // The generator is drawn from only when noise is mixed in, so a pure tone leaves its
        // sequence where it was.
        const float raw = (1.0f - noiseShare) * osc + (noiseShare > 0.0f ? noiseShare * Noise() : 0.0f);
        filtered += alpha * (raw - filtered);
        out[offset + i] += filtered * Envelope(tone, t) * tone.volume;
        // Phase is accumulated from the current frequency, so sweeps and vibrato bend the wave
        // without jumps. Wrapping it keeps it in the range Oscillator expects.
        phase += f * dt;
        phase -= std::floor(phase);
    }
}

std::vector<float> Synthesizer::Render(const SoundRecipe& recipe)
{
    std::vector<float> out;
    for (const Tone& tone : recipe.tones) {
        const std::size_t offset = static_cast<std::size_t>(std::max(0.0f, tone.start) * SAMPLE_RATE);
        AddTone(tone, Length(tone), offset, out);
    }
    LimitPeak(out);
    return out;
}

std::vector<float> Synthesizer::Render(const MusicPattern& pattern)
{
    std::size_t steps = 0;
    for (const MusicLane& lane : pattern.lanes) steps = std::max(steps, lane.notes.size());
    const int repeats = std::max(1, pattern.repeats);
    const float stepSeconds = 60.0f / std::max(1.0f, pattern.stepsPerMinute);
    // The step is cut to whole samples so that notes and loop length share one grid: 480 steps a
    // minute is 0.125 s, or 5512 samples.
    const std::size_t stepSamples = static_cast<std::size_t>(stepSeconds * SAMPLE_RATE);
    const std::size_t loop = stepSamples * steps * static_cast<std::size_t>(repeats);
    // No lanes or only empty ones end here, before the modulo by loop below.
    if (loop == 0) return {};
    std::vector<float> out(loop, 0.0f);
    std::vector<float> scratch;
    for (const MusicLane& lane : pattern.lanes) {
        for (int r = 0; r < repeats; ++r) {
            for (std::size_t s = 0; s < lane.notes.size(); ++s) {
                if (lane.notes[s] == MusicLane::REST) continue;
                // The note sets the pitch; the lane's own sweep (a kick's drop) keeps its ratio.
                Tone tone = lane.tone;
                const float sweep = lane.tone.frequency > 0.0f ? lane.tone.frequencyEnd / lane.tone.frequency : 1.0f;
                tone.frequency = NoteFrequency(lane.notes[s]);
                tone.frequencyEnd = tone.frequency * sweep;
                // Each note is rendered apart because AddTone grows its target; writing straight
                // into out could lengthen the loop.
                scratch.clear();
                AddTone(tone, Length(tone), 0, scratch);
                // A note ringing past the loop's end carries on at its start, so the loop joins.
                const std::size_t at = (static_cast<std::size_t>(r) * lane.notes.size() + s) * stepSamples;
                for (std::size_t i = 0; i < scratch.size(); ++i) out[(at + i) % loop] += scratch[i];
            }
        }
    }
    LimitPeak(out);
    return out;
}

}  // namespace engine
