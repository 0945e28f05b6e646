#include "game/SoundTable.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/Synthesizer.h"

using engine::MusicLane;
using engine::Tone;
using engine::Wave;

namespace {

constexpr int R = MusicLane::REST;

// Notes are semitones from A4; a few names keep the melody readable.
constexpr int C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2;
constexpr int C5 = 3, E5 = 7, G5 = 10, C6 = 15;
constexpr int C3 = -21, F2 = -28, G2 = -26, A2 = -24;

std::vector<SoundTable::Effect> MakeEffects()
{
    std::vector<SoundTable::Effect> e;
    // Gate: a bright rising blip with a sparkle an octave up; the game raises its pitch
    // with the members the gate adds.
    e.push_back({"gate",
                 {{Tone{.wave = Wave::Square, .frequency = 520, .frequencyEnd = 1040, .duty = 0.25f, .attack = 0.002f, .hold = 0.04f, .decay = 0.16f, .volume = 0.30f},
                   Tone{.start = 0.05f, .wave = Wave::Sine, .frequency = 1040, .frequencyEnd = 2080, .attack = 0.002f, .hold = 0.03f, .decay = 0.2f, .volume = 0.25f}}}});
    // A sleeping group wakes and joins: two soft rising pops.
    e.push_back({"join",
                 {{Tone{.wave = Wave::Sine, .frequency = 660, .frequencyEnd = 880, .attack = 0.003f, .hold = 0.03f, .decay = 0.08f, .volume = 0.4f},
                   Tone{.start = 0.07f, .wave = Wave::Sine, .frequency = 990, .frequencyEnd = 1320, .attack = 0.003f, .hold = 0.03f, .decay = 0.12f, .volume = 0.35f}}}});
    // A member knocked out by a hazard: a short crunchy thud.
    e.push_back({"hit",
                 {{Tone{.wave = Wave::Triangle, .frequency = 320, .frequencyEnd = 90, .noise = 0.55f, .lowpass = 2600, .attack = 0.001f, .hold = 0.01f, .decay = 0.13f, .volume = 0.55f}}}});
    // A member falling off the track: a descending whistle.
    e.push_back({"fall",
                 {{Tone{.wave = Wave::Sine, .frequency = 1300, .frequencyEnd = 260, .vibratoRate = 7, .vibratoDepth = 0.3f, .attack = 0.01f, .hold = 0.3f, .decay = 0.25f, .volume = 0.3f}}}});
    // A punch landing in a fight.
    e.push_back({"punch",
                 {{Tone{.wave = Wave::Sine, .frequency = 160, .frequencyEnd = 55, .noise = 0.45f, .lowpass = 1500, .attack = 0.001f, .hold = 0.015f, .decay = 0.12f, .volume = 0.7f}}}});
    // An enemy going down: a falling buzz.
    e.push_back({"enemy_down",
                 {{Tone{.wave = Wave::Square, .frequency = 420, .frequencyEnd = 110, .duty = 0.4f, .noise = 0.2f, .lowpass = 3000, .attack = 0.002f, .hold = 0.04f, .decay = 0.25f, .volume = 0.3f}}}});
    // The cannon firing: a low boom.
    e.push_back({"cannon",
                 {{Tone{.wave = Wave::Noise, .lowpass = 700, .attack = 0.002f, .hold = 0.03f, .decay = 0.45f, .volume = 0.8f},
                   Tone{.wave = Wave::Sine, .frequency = 95, .frequencyEnd = 38, .attack = 0.002f, .hold = 0.05f, .decay = 0.35f, .volume = 0.7f}}}});
    // A bomb going off: a longer, deeper blast.
    e.push_back({"bomb",
                 {{Tone{.wave = Wave::Noise, .lowpass = 1000, .attack = 0.003f, .hold = 0.06f, .decay = 0.9f, .volume = 0.9f},
                   Tone{.wave = Wave::Sine, .frequency = 70, .frequencyEnd = 28, .attack = 0.003f, .hold = 0.1f, .decay = 0.7f, .volume = 0.8f}}}});
    // A saw biting: a metallic zing.
    e.push_back({"saw",
                 {{Tone{.wave = Wave::Saw, .frequency = 950, .frequencyEnd = 700, .noise = 0.3f, .lowpass = 6000, .vibratoRate = 35, .vibratoDepth = 1.0f, .attack = 0.003f, .hold = 0.1f, .decay = 0.12f, .volume = 0.3f}}}});
    // A button or toggle: a short click.
    e.push_back({"tap",
                 {{Tone{.wave = Wave::Sine, .frequency = 1500, .frequencyEnd = 900, .attack = 0.001f, .hold = 0.005f, .decay = 0.04f, .volume = 0.35f}}}});
    // Coins credited: the two-tone chime.
    e.push_back({"coin",
                 {{Tone{.wave = Wave::Square, .frequency = 988, .frequencyEnd = 988, .duty = 0.5f, .attack = 0.002f, .hold = 0.06f, .decay = 0.02f, .volume = 0.18f},
                   Tone{.start = 0.07f, .wave = Wave::Square, .frequency = 1319, .frequencyEnd = 1319, .duty = 0.5f, .attack = 0.002f, .hold = 0.05f, .decay = 0.25f, .volume = 0.18f}}}});
    // The win: a rising major arpeggio ending on a held chord.
    {
        engine::SoundRecipe win;
        const int notes[] = {C5, E5, G5, C6};
        for (int i = 0; i < 4; ++i) {
            const float f = engine::Synthesizer::NoteFrequency(notes[i]);
            const bool last = i == 3;
            win.tones.push_back(Tone{.start = 0.12f * static_cast<float>(i), .wave = Wave::Square, .frequency = f, .frequencyEnd = f, .duty = 0.3f, .lowpass = 5000, .vibratoRate = last ? 6.0f : 0.0f, .vibratoDepth = last ? 0.15f : 0.0f, .attack = 0.005f, .hold = last ? 0.35f : 0.08f, .decay = last ? 0.5f : 0.06f, .volume = 0.25f});
            win.tones.push_back(Tone{.start = 0.12f * static_cast<float>(i), .wave = Wave::Triangle, .frequency = f / 2, .frequencyEnd = f / 2, .attack = 0.005f, .hold = last ? 0.4f : 0.08f, .decay = last ? 0.5f : 0.06f, .volume = 0.3f});
        }
        e.push_back({"win", std::move(win)});
    }
    // The loss: a sagging four-note fall.
    {
        engine::SoundRecipe lose;
        const int notes[] = {G4, F4 + 1, F4, E4};
        for (int i = 0; i < 4; ++i) {
            const float f = engine::Synthesizer::NoteFrequency(notes[i]);
            const bool last = i == 3;
            lose.tones.push_back(Tone{.start = 0.22f * static_cast<float>(i), .wave = Wave::Square, .frequency = f, .frequencyEnd = last ? f * 0.94f : f, .duty = 0.5f, .lowpass = 1800, .vibratoRate = last ? 5.0f : 0.0f, .vibratoDepth = last ? 0.3f : 0.0f, .attack = 0.01f, .hold = last ? 0.45f : 0.14f, .decay = last ? 0.4f : 0.06f, .volume = 0.3f});
        }
        e.push_back({"lose", std::move(lose)});
    }
    return e;
}

engine::MusicPattern MakeMusic()
{
    engine::MusicPattern m;
    m.stepsPerMinute = 520.0f;  // sixteenths at 130 beats a minute
    m.repeats = 2;
    // Two bars: C, G, A minor, F; a bouncy bass on the eighths, an arpeggio above it.
    MusicLane bass{Tone{.wave = Wave::Triangle, .frequency = 1, .frequencyEnd = 1, .lowpass = 1200, .attack = 0.004f, .hold = 0.08f, .decay = 0.06f, .volume = 0.5f},
                   {C3, R, C3 + 12, R, G2, R, G2 + 12, R, A2, R, A2 + 12, R, F2, R, F2 + 12, R,
                    C3, R, C3 + 12, R, G2, R, G2 + 12, R, A2, R, A2 + 12, R, F2, R, F2 + 12, R}};
    MusicLane lead{Tone{.wave = Wave::Square, .frequency = 1, .frequencyEnd = 1, .duty = 0.25f, .lowpass = 3500, .attack = 0.003f, .hold = 0.05f, .decay = 0.08f, .volume = 0.16f},
                   {C5, E5, G5, E5, B4, D4 + 12, G5, D4 + 12, C5, E5, A4 + 12, E5, A4, C5, F4 + 12, C5,
                    E5, G5, C6, G5, D4 + 12, G5, B4, G4 + 12, E5, C5, A4, C5, F4 + 12, A4, C5, R}};
    MusicLane kick{Tone{.wave = Wave::Sine, .frequency = 150, .frequencyEnd = 45, .attack = 0.001f, .hold = 0.02f, .decay = 0.12f, .volume = 0.6f},
                   {C4, R, R, R, C4, R, R, R, C4, R, R, R, C4, R, R, R, C4, R, R, R, C4, R, R, R, C4, R, R, R, C4, R, C4, R}};
    MusicLane hat{Tone{.wave = Wave::Noise, .frequency = 1, .frequencyEnd = 1, .lowpass = 9000, .attack = 0.001f, .hold = 0.0f, .decay = 0.035f, .volume = 0.12f},
                  {R, R, A4, R, R, R, A4, R, R, R, A4, R, R, R, A4, A4, R, R, A4, R, R, R, A4, R, R, R, A4, R, R, A4, A4, A4}};
    m.lanes = {bass, lead, kick, hat};
    return m;
}

}  // namespace

const std::vector<SoundTable::Effect>& SoundTable::Effects()
{
    static const std::vector<Effect> effects = MakeEffects();
    return effects;
}

const engine::MusicPattern& SoundTable::Music()
{
    static const engine::MusicPattern music = MakeMusic();
    return music;
}

void SoundTable::Load()
{
    if (!engine::Audio::Output().PlaysSamples()) return;
    // Each output gets the same samples: a synthesizer of its own, freshly seeded.
    engine::Synthesizer synth;
    for (const Effect& e : Effects()) {
        if (engine::Audio::NeedsSound(e.name)) {
            engine::Audio::AddSound(e.name, std::make_shared<const std::vector<float>>(synth.Render(e.recipe)));
        }
    }
    if (engine::Audio::NeedsSound(MUSIC)) {
        engine::Audio::AddSound(MUSIC, std::make_shared<const std::vector<float>>(synth.Render(Music())));
    }
}
