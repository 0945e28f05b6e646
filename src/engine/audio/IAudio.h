#pragma once

#include <string>
#include <string_view>

#include "engine/audio/Mixer.h"

namespace engine {

/// A sound output: the SDL device in the window, the silent one headless. Sounds are named
/// sample buffers added once; playing names a sound. Main thread only; an implementation
/// that mixes on another thread does its own locking.
class IAudio {
public:
    virtual ~IAudio() = default;

    /// Whether this output plays samples; the silent one does not, so nothing need be
    /// synthesized for it.
    virtual bool PlaysSamples() const = 0;
    /// Adds (or replaces) the sound under a name.
    virtual void AddSound(const std::string& name, SoundSamples samples) = 0;
    virtual bool HasSound(std::string_view name) const = 0;
    /// Starts the named sound at a linear volume and a pitch factor (1 as recorded).
    virtual void Play(std::string_view name, float volume, float pitch) = 0;
    /// Loops the named sound as the music, replacing the music playing.
    virtual void PlayMusic(std::string_view name, float volume) = 0;
    virtual void StopMusic() = 0;
    /// Stops every sound and the music.
    virtual void StopAll() = 0;
};

}  // namespace engine
