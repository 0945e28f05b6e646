#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Random.h"

namespace engine {

/// Renders recipes into mono float samples at SAMPLE_RATE. Its noise comes from its own
/// generator, seeded at construction, so making sounds never moves the game's Random and the
/// same recipe always gives the same samples.
class Synthesizer {
public:
    static constexpr int SAMPLE_RATE = 44100;

    explicit Synthesizer(std::uint32_t noiseSeed = 0x5eed);

    /// The sound, as long as its longest tone; peak at most 1.
    std::vector<float> Render(const SoundRecipe& recipe);
    /// One loop of the pattern (every repeat), ready to play end to start without a click.
    std::vector<float> Render(const MusicPattern& pattern);

    /// Frequency of a note given in semitones from A4 (440 Hz).
    static float NoteFrequency(int semitones);

private:
    /// Adds the tone into out, starting at sample offset; out grows as needed.
    void AddTone(const Tone& tone, float seconds, std::size_t offset, std::vector<float>& out);
    float Noise();

    RandomState _noise;
};

}  // namespace engine
