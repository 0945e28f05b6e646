#pragma once

#include <vector>

namespace engine {

/// Oscillator shapes of the synthesizer.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One voice of a synthesized sound: an oscillator (optionally mixed with noise) whose
/// pitch sweeps from `frequency` to `frequencyEnd` under an attack-hold-decay envelope.
/// Times in seconds, frequencies in Hz, levels 0..1.
struct Tone {
    /// When the tone starts, from the start of the sound.
    float start = 0.0f;
    Wave wave = Wave::Sine;
    float frequency = 440.0f;
    /// Pitch at the end of the tone; the sweep is exponential (even in musical steps).
    float frequencyEnd = 440.0f;
    /// Square wave: fraction of the period spent high.
    float duty = 0.5f;
    /// Share of white noise mixed into the oscillator (0 none, 1 noise only).
    float noise = 0.0f;
    /// Cut-off of a one-pole low-pass over the tone (0: none); tames noise into a thud.
    float lowpass = 0.0f;
    /// Vibrato: rate in Hz and depth in semitones.
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    float attack = 0.005f;
    /// Time at full level after the attack.
    float hold = 0.0f;
    /// Time from full level down to silence.
    float decay = 0.1f;
    float volume = 0.5f;
};

/// A sound effect: tones laid over each other (a chord, or notes in a row).
struct SoundRecipe {
    std::vector<Tone> tones;
};

/// A looping tune: lanes of notes on a grid of steps. A note is a semitone offset from A4
/// (0 = 440 Hz); REST leaves the step silent. Each lane plays its own tone settings.
struct MusicLane {
    static constexpr int REST = -1000;
    Tone tone;
    std::vector<int> notes;
};

struct MusicPattern {
    /// Steps per minute (a step is one note of the lanes).
    float stepsPerMinute = 480.0f;
    /// Times the pattern repeats inside the rendered loop.
    int repeats = 1;
    std::vector<MusicLane> lanes;
};

}  // namespace engine
