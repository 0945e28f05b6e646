#pragma once

#include <string>
#include <string_view>

#include "engine/audio/IAudio.h"

namespace engine {

class SilentAudio;

/// What game code calls to make sound: plays named sounds on the current output, with a
/// master switch. Without an output set, a process-wide SilentAudio takes the calls (it plays
/// nothing and records what was asked), so headless runs and tests are silent. Main thread.
class Audio {
public:
    Audio() = delete;

    /// Makes output current (not owned; nullptr restores the silent one). Music asked for
    /// earlier starts on the new output when the switch is on.
    static void SetOutput(IAudio* output);
    static IAudio& Output();
    /// The process's silent output (what Output() is when none was set).
    static SilentAudio& Silent();

    /// Plays a sound by name: volume linear (1 full), pitch a rate factor. Nothing while
    /// the switch is off.
    static void PlaySound(std::string_view name, float volume = 1.0f, float pitch = 1.0f);
    /// Loops the named music. Asking for the music already asked for changes nothing (a
    /// level restart does not restart the tune). Kept while the switch is off and started
    /// when it goes on.
    static void PlayMusic(std::string_view name, float volume = 1.0f);
    static void StopMusic();
    /// Stops every sound and the music.
    static void StopAll();

    /// Master switch. Off stops everything at once; on starts the music again.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    /// Whether the output plays samples and lacks the named sound (so it should be made).
    static bool NeedsSound(std::string_view name);
    static void AddSound(const std::string& name, SoundSamples samples);
};

}  // namespace engine
