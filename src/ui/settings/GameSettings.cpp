#include "ui/settings/GameSettings.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Vibration.h"
#include "saves/Saves.h"

using Modules::Saves::Saves;

void GameSettings::Apply()
{
    engine::Audio::SetEnabled(SoundOn());
    engine::Vibration::SetEnabled(VibrationOn());
}

bool GameSettings::SoundOn() { return Saves::SoundSetting().Value() != 0; }

bool GameSettings::VibrationOn() { return Saves::VibrationSetting().Value() != 0; }

// Each switch is stored at once (the wrapper saves the store) and obeyed at once.
void GameSettings::SetSound(bool on)
{
    Saves::SoundSetting().Value(on ? 1 : 0);
    Apply();
}

void GameSettings::SetVibration(bool on)
{
    Saves::VibrationSetting().Value(on ? 1 : 0);
    Apply();
}
