#pragma once

#include <string>
#include <vector>

#include "engine/audio/IAudio.h"

namespace engine {

/// The output of headless runs and tests: plays nothing, keeps the latest requests so a
/// test can see what the game asked for.
class SilentAudio final : public IAudio {
public:
    struct Played {
        std::string name;
        float volume = 0.0f;
        float pitch = 0.0f;
    };
    /// Requests kept; older ones are dropped first.
    static constexpr std::size_t CAPACITY = 4096;

    bool PlaysSamples() const override { return false; }
    void AddSound(const std::string&, SoundSamples) override {}
    bool HasSound(std::string_view) const override { return false; }
    void Play(std::string_view name, float volume, float pitch) override;
    void PlayMusic(std::string_view name, float volume) override;
    void StopMusic() override { _music.clear(); }
    void StopAll() override { _music.clear(); }

    const std::vector<Played>& PlayedSounds() const { return _played; }
    /// The music looping now ("" for none).
    const std::string& Music() const { return _music; }
    void Clear();

private:
    std::vector<Played> _played;
    std::string _music;
};

}  // namespace engine
