/*
 * Appends effect requests to a list and remembers the last music name.
 */
#include "engine/audio/SilentAudio.h"

namespace engine {

void SilentAudio::Play(std::string_view name, float volume, float pitch)
{
    // Dropping 2048 entries together avoids shifting the whole list on every later call.
    if (_played.size() >= CAPACITY) _played.erase(_played.begin(), _played.begin() + CAPACITY / 2);
    _played.push_back({std::string(name), volume, pitch});
}

void SilentAudio::PlayMusic(std::string_view name, float) { _music = std::string(name); }

void SilentAudio::Clear()
{
    _played.clear();
    _music.clear();
}

}  // namespace engine
