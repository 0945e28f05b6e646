#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"

/// The game's sounds as synthesizer parameters: every effect and the music are made from
/// this table at start-up, so the game ships no recorded audio. Templates and events name
/// the sounds ("gate", "hit", ...).
class SoundTable {
public:
    struct Effect {
        std::string name;
        engine::SoundRecipe recipe;
    };

    SoundTable() = delete;

    static const std::vector<Effect>& Effects();
    /// The tune under the run, played as "music".
    static const engine::MusicPattern& Music();
    static constexpr const char* MUSIC = "music";

    /// Renders into the current audio output every sound it lacks; nothing for an output
    /// that plays no samples (headless). Cheap when everything is there already.
    static void Load();
};
