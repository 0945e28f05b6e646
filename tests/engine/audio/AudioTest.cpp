/*
 * Checks sound from synthesis to output by rendering samples into plain buffers, with no audio
 * device. Recipes become sample vectors, the Mixer sums them as voices, and the Audio calls pass
 * names on to whichever output is set. Time in the mixer moves only as samples are rendered, so
 * the tests space out starts by rendering between them. Audio and Vibration keep state across
 * tests, which is why outputs and devices are taken out again at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// 735 samples.
constexpr int FRAME = 44100 / 60;  // samples in one frame of the game

SoundSamples Samples(std::vector<float> s) { return std::make_shared<const std::vector<float>>(std::move(s)); }

// A full-scale tone: the loudest a sound of the table can be.
SoundSamples Loud(float seconds = 0.5f)
{
    SoundRecipe r;
    r.tones.push_back(Tone{.wave = Wave::Square, .frequency = 220, .frequencyEnd = 220, .attack = 0.0f, .hold = seconds, .decay = 0.0f, .volume = 1.0f});
    Synthesizer synth;
    return Samples(synth.Render(r));
}

// Largest distance from zero, so negative swings count too; an empty buffer gives 0.
float Peak(const std::vector<float>& s)
{
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// Each call also moves the mixer's voices and music on by that many samples.
std::vector<float> Render(Mixer& m, int frames)
{
    std::vector<float> out(static_cast<std::size_t>(frames), 0.0f);
    m.Render(out.data(), frames);
    return out;
}

}  // namespace

// Two synthesizers must give equal samples even for noise, and the noise must not draw on the
// game's random numbers, or making a sound would change how a seeded game plays out.
TEST(Synthesizer, SameRecipeSameSamplesWithoutTouchingTheGamesRandom)
{
    SoundRecipe r;
    // A volume of 2 goes beyond full scale on purpose, to force the scaling checked below.
    r.tones.push_back(Tone{.wave = Wave::Noise, .lowpass = 800, .attack = 0.01f, .hold = 0.05f, .decay = 0.2f, .volume = 2.0f});
    r.tones.push_back(Tone{.start = 0.1f, .wave = Wave::Saw, .frequency = 400, .frequencyEnd = 100, .attack = 0.01f, .decay = 0.3f});
    World world(7);
    Synthesizer a;
    Synthesizer b;
    const std::vector<float> first = a.Render(r);
    EXPECT_EQ(first, b.Render(r));
    // As long as its last tone: 0.1 s in, 0.31 s long.
    EXPECT_NEAR(static_cast<double>(first.size()) / Synthesizer::SAMPLE_RATE, 0.41, 0.002);
    EXPECT_LE(Peak(first), 1.0f);   // a recipe too loud is scaled down, never clipped
    EXPECT_GT(Peak(first), 0.5f);
    const float after = Random::Value();
    // Seeding again with the World's 7 gives the first value of that sequence. It equals the value
    // drawn after rendering, so rendering had drawn none.
    Random::InitState(7);
    EXPECT_EQ(Random::Value(), after);  // the World's sequence had not moved
}

// Measures the pitch at the end of a sweep from 200 to 1000 Hz without a frequency analysis.
TEST(Synthesizer, SweepEndsAtItsEndFrequency)
{
    // Zero crossings over the last 20 ms count the pitch there.
    SoundRecipe r;
    r.tones.push_back(Tone{.wave = Wave::Sine, .frequency = 200, .frequencyEnd = 1000, .attack = 0.0f, .hold = 0.5f, .decay = 0.0f, .volume = 1.0f});
    Synthesizer synth;
    const std::vector<float> s = synth.Render(r);
    const std::size_t n = Synthesizer::SAMPLE_RATE / 50;
    int crossings = 0;
    for (std::size_t i = s.size() - n; i + 1 < s.size(); ++i) crossings += (s[i] < 0.0f) != (s[i + 1] < 0.0f) ? 1 : 0;
    // A cycle crosses zero twice and the window is a fiftieth of a second, so one crossing counts
    // for 25 Hz. The pitch is still rising inside the window, so the value aimed at is a little
    // under the end: 1000 * 5^-0.01, about 984.
    EXPECT_NEAR(crossings / 2.0 * 50.0, 1000.0 * std::pow(1000.0 / 200.0, -0.01), 60.0);
}

// Four steps of 0.1 s played twice make a loop of 0.8 s. The notes fall on 0.3 s and 0.7 s and
// last 0.15 s, so the second runs to 0.85 s and its last 0.05 s must be mixed into the start.
TEST(Synthesizer, MusicLoopJoinsEndToStart)
{
    MusicPattern p;
    p.stepsPerMinute = 600;  // 0.1 s a step
    p.repeats = 2;
    // The last note rings past the loop's end: its tail is heard at the start.
    p.lanes.push_back({Tone{.wave = Wave::Sine, .frequency = 1, .frequencyEnd = 1, .attack = 0.0f, .hold = 0.15f, .decay = 0.0f, .volume = 0.5f},
                       {MusicLane::REST, MusicLane::REST, MusicLane::REST, 0}});
    Synthesizer synth;
    const std::vector<float> loop = synth.Render(p);
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(0.8 * Synthesizer::SAMPLE_RATE));
    const auto window = [&](double from, double to) {
        return Peak(std::vector<float>(loop.begin() + static_cast<long>(from * Synthesizer::SAMPLE_RATE),
                                       loop.begin() + static_cast<long>(to * Synthesizer::SAMPLE_RATE)));
    };
    EXPECT_GT(window(0.0, 0.04), 0.3f);  // the second repeat's last note, wrapped
    // Silent between the end of the wrapped tail at 0.05 s and the first note at 0.3 s.
    EXPECT_LT(window(0.06, 0.29), 1e-6f);
    EXPECT_GT(window(0.3, 0.4), 0.3f);
}

// Starts 200 sounds with no rendering between them, so for the mixer they fall on the same moment.
// The voices stay within the cap and the sum stays under the ceiling, however many starts come in.
TEST(Mixer, TwoHundredStartsInOneStepAreOneBurstWithinFullScale)
{
    struct Case {
        const char* what;
        int sounds;  // distinct sounds among the 200 starts
    };
    for (const Case c : {Case{"one sound", 1}, Case{"forty sounds", 40}}) {
        SCOPED_TRACE(c.what);
        Mixer m;
        const SoundSamples loud = Loud();
        int voices = 0;
        // Play returns true only when a start gets a voice of its own. The slightly different
        // pitches show that a repeat is known by its sound number, not by its pitch.
        for (int i = 0; i < 200; ++i) voices += m.Play(i % c.sounds, loud, 1.0f, 1.0f + 0.001f * i) ? 1 : 0;
        EXPECT_LE(m.ActiveVoices(), m.GetSettings().maxVoices);
        // A repeat in the same step is no new voice, nor does a start cut another one off.
        EXPECT_EQ(voices, std::min(c.sounds, m.GetSettings().maxVoices));
        const std::vector<float> out = Render(m, 4 * FRAME);
        EXPECT_LE(Peak(out), m.GetSettings().ceiling);
        // The lower bound makes sure that the burst is held back without being made too quiet.
        EXPECT_GT(Peak(out), 0.5f * m.GetSettings().ceiling);
    }
}

// A repeat within the window makes the running voice louder instead of adding one, and starts
// further apart are limited per sound.
TEST(Mixer, RepeatsSwellTheBurstAndLaterStartsGetVoicesUpToTheCap)
{
    Mixer m;
    const SoundSamples tone = Samples(std::vector<float>(44100, 0.1f));
    EXPECT_TRUE(m.Play(1, tone, 1.0f, 1.0f));
    EXPECT_FALSE(m.Play(1, tone, 1.0f, 1.0f));
    // 0.1 plus a quarter of 0.1. Rendering a single sample keeps the next starts inside the repeat
    // window.
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.125f);  // swelled by a quarter of the repeat's gain
    for (int i = 0; i < 10; ++i) m.Play(1, tone, 1.0f, 1.0f);
    // Eleven repeats would add up to 0.375 without the limit.
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.2f);  // at most twice its own level
    // Starts further apart than the repeat window are voices of their own, three at most.
    for (int i = 0; i < 5; ++i) {
        // Four frames are 2940 samples. The tone has 44100, so no voice runs out during the loop,
        // and the count at the end comes from the cap alone.
        Render(m, FRAME * 4);
        m.Play(1, tone, 1.0f, 1.0f);
    }
    EXPECT_EQ(m.ActiveVoices(), m.GetSettings().maxPerSound);
    m.Play(2, tone, 1.0f, 1.0f);
    EXPECT_EQ(m.ActiveVoices(), m.GetSettings().maxPerSound + 1);
    m.StopAll();
    EXPECT_EQ(m.ActiveVoices(), 0);
    EXPECT_EQ(Peak(Render(m, FRAME)), 0.0f);
}

// Seven samples of a three-sample tune run past its end twice, which shows that the loop joins
// without a gap or a doubled sample.
TEST(Mixer, MusicLoopsUnderTheEffectsAndPitchChangesTheRate)
{
    Mixer m;
    m.PlayMusic(Samples({0.1f, 0.2f, 0.3f}), 1.0f);
    const std::vector<float> out = Render(m, 7);
    const std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    m.StopMusic();
    // Pitch 2 plays every other sample: the sound is over in half the time.
    m.Play(0, Samples(std::vector<float>(100, 0.25f)), 1.0f, 2.0f);
    const std::vector<float> effect = Render(m, 60);
    // At pitch 2 the 100 samples fill 50 places, 0 to 49. The place right after the end is left
    // unchecked.
    EXPECT_FLOAT_EQ(effect[49], 0.25f);
    EXPECT_EQ(effect[51], 0.0f);
    EXPECT_EQ(m.ActiveVoices(), 0);
}

class AudioFacade : public ::testing::Test {
protected:
    MixerAudio mixer;
    void SetUp() override
    {
        mixer.AddSound("beep", Samples(std::vector<float>(2000, 0.5f)));
        mixer.AddSound("tune", Samples(std::vector<float>(100, 0.25f)));
        Audio::SetOutput(&mixer);
    }
    // The output must be unset before the fixture's mixer is destroyed, since Audio holds its
    // address. Stopping and switching on come first, while that mixer is still the one addressed.
    void TearDown() override
    {
        Audio::StopAll();
        Audio::SetEnabled(true);
        Audio::SetOutput(nullptr);
    }
    // Uses up one frame of sound per call, so a second call hears what follows.
    float Loudest()
    {
        std::vector<float> out(FRAME, 0.0f);
        mixer.Render(out.data(), FRAME);
        return Peak(out);
    }
};

// The switch drops sounds asked for while it is off but remembers the music.
TEST_F(AudioFacade, SwitchedOffPlaysNothingAndTheMusicComesBackWithTheSwitch)
{
    Audio::PlayMusic("tune");
    EXPECT_TRUE(mixer.MusicPlaying());
    Audio::SetEnabled(false);
    EXPECT_FALSE(mixer.MusicPlaying());
    Audio::PlaySound("beep");
    EXPECT_EQ(Loudest(), 0.0f);
    Audio::SetEnabled(true);
    EXPECT_TRUE(mixer.MusicPlaying());
    Audio::PlaySound("beep");
    // 0.5 of the beep over 0.25 of the tune. The beep asked for while switched off was not saved
    // up, or this would be louder.
    EXPECT_FLOAT_EQ(Loudest(), 0.75f);
    // Asking for the tune already playing does not restart it.
    Audio::PlayMusic("tune");
    EXPECT_TRUE(mixer.MusicPlaying());
}

// A name asked for each frame would otherwise flood the log. The known sound still plays
// afterwards, and adds no entry.
TEST_F(AudioFacade, UnknownNameWarnsOncePerName)
{
    LogCapture log;
    Audio::PlaySound("nothing");
    Audio::PlaySound("nothing");
    Audio::PlaySound("beep");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("\"nothing\""), std::string::npos);
    EXPECT_FLOAT_EQ(Loudest(), 0.5f);
}

// With no output set, calls go to the silent one, which notes names and pitches for tests to read.
TEST(SilentOutput, RecordsWhatWasAskedWithoutSamples)
{
    SilentAudio& silent = Audio::Silent();
    // The silent output is shared, so records of earlier tests must go first.
    silent.Clear();
    Audio::SetOutput(nullptr);
    EXPECT_FALSE(Audio::NeedsSound("gate"));  // nothing to synthesize for it
    Audio::PlaySound("gate", 0.5f, 1.5f);
    Audio::PlayMusic("music");
    ASSERT_EQ(silent.PlayedSounds().size(), 1u);
    EXPECT_EQ(silent.PlayedSounds()[0].name, "gate");
    EXPECT_FLOAT_EQ(silent.PlayedSounds()[0].pitch, 1.5f);
    EXPECT_EQ(silent.Music(), "music");
    Audio::StopAll();
    EXPECT_EQ(silent.Music(), "");
}

// Adding a device twice must not double its pulses, a strength of 3 is cut to 1, and a pulse sent
// while switched off is lost and not made up for.
TEST(Vibration, PulsesReachEveryDeviceWhileSwitchedOn)
{
    struct Motor : IVibrationDevice {
        std::vector<std::pair<float, float>> pulses;
        void Vibrate(float strength, float seconds) override { pulses.emplace_back(strength, seconds); }
    } a, b;
    Vibration::AddDevice(&a);
    Vibration::AddDevice(&a);
    Vibration::AddDevice(&b);
    Vibration::Pulse(3.0f, 0.1f);
    Vibration::SetEnabled(false);
    Vibration::Pulse(0.5f, 0.1f);
    Vibration::SetEnabled(true);
    Vibration::RemoveDevice(&b);
    Vibration::Pulse(0.5f, 0.2f);
    // Both motors are locals, so they have to be taken out before the test returns.
    Vibration::RemoveDevice(&a);
    EXPECT_EQ(a.pulses, (std::vector<std::pair<float, float>>{{1.0f, 0.1f}, {0.5f, 0.2f}}));
    EXPECT_EQ(b.pulses, (std::vector<std::pair<float, float>>{{1.0f, 0.1f}}));
}
