#pragma once

namespace engine {
class DebugOptions;
}

/// The game's entries in the debug console's options: the crowd's two fight timings
/// (EnemyCombat, PlayerCombat, on the game manager's working PlayerSettings) and DeletePrefs,
/// which wipes the preference store and quits.
class DebugTuningOptions {
public:
    static constexpr const char* CATEGORY = "Game";

    /// Adds (or replaces) the three entries.
    static void Register(engine::DebugOptions& options);
    /// Deletes every preference entry, saves the store, then asks the application to quit.
    static void DeletePrefs();
};
