#pragma once

/// The player's stored switches put into force: "SoundSetting" is the audio's master
/// switch (the music follows it), "VibrationSetting" the vibration's.
class GameSettings {
public:
    GameSettings() = delete;

    /// Reads both switches (1 on, 0 off) and sets the engine's switches to match; cheap
    /// enough to call every frame.
    static void Apply();
    static bool SoundOn();
    static bool VibrationOn();
    static void SetSound(bool on);
    static void SetVibration(bool on);
};
