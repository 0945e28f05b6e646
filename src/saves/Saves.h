#pragma once

#include <memory>

#include "saves/PrefsInt.h"
#include "saves/PrefsString.h"

namespace Modules::Saves {

/// The game's persisted values, each bound to one key of engine::PreferenceStore::Instance().
/// The first access to any member builds all of them, in the order below: on a fresh store that
/// writes and saves "SoundSetting" = 1, "VibrationSetting" = 1 and
/// "CurrentApplicationVersion" = "" and leaves every other key absent until it first becomes
/// non-zero. The values live for the whole process. Main thread only.
class Saves {
public:
    Saves() = delete;

    /// "PrivacyPolicy": 1 once the player accepted the privacy policy; 0 when absent.
    static PrefsInt& PrivacyPolicy();
    /// "SoundSetting": sound switch, 1 when absent.
    static PrefsInt& SoundSetting();
    /// "VibrationSetting": vibration switch, 1 when absent.
    static PrefsInt& VibrationSetting();
    /// "SoftCurrency": the player's coins.
    static PrefsInt& SoftCurrency();
    /// "HardCurrency": premium currency.
    static PrefsInt& HardCurrency();
    /// "Level": the number of completed levels.
    static PrefsInt& LevelComplete();
    /// "ChestKeys": chest keys.
    static PrefsInt& ChestKeys();
    /// "ChestPremiumItemOpenedKeys": premium chest item opened.
    static PrefsInt& ChestPremiumItemOpened();
    /// "CurrentApplicationVersion": the stored application version, "" when absent.
    static PrefsString& ApplicationVersion();

    /// "UpgradeStartingCrowd": level of the shop's starting-crowd upgrade, 0 when absent.
    static PrefsInt& UpgradeStartingCrowd();
    /// "UpgradeIncome": level of the shop's income upgrade, 0 when absent.
    static PrefsInt& UpgradeIncome();
    /// "CrowdColorsOwned": bit i set when colour scheme i was bought (scheme 0 is always owned).
    static PrefsInt& CrowdColorsOwned();
    /// "CrowdColor": the chosen colour scheme, 0 (the crowd's own) when absent.
    static PrefsInt& CrowdColor();

    /// True when the store has no "FirstApplicationStart" entry, which it then writes (int 1)
    /// without saving: the entry reaches the disk with the store's next save.
    static bool IsFirstApplicationStart();

    /// For tests: drops the values so that the next access builds them again from the
    /// then current PreferenceStore::Instance() (call after PreferenceStore::ResetInstance()
    /// to simulate a restart). References to the old values and their subscriptions die.
    static void ResetForTests();

private:
    static constexpr const char* PrivacyPolicyKey = "PrivacyPolicy";
    static constexpr const char* SoundSettingKey = "SoundSetting";
    static constexpr const char* VibrationSettingKey = "VibrationSetting";
    static constexpr const char* SoftCurrencyKey = "SoftCurrency";
    static constexpr const char* HardCurrencyKey = "HardCurrency";
    static constexpr const char* LevelCompleteKey = "Level";
    static constexpr const char* ChestKey = "ChestKeys";
    static constexpr const char* ChestPremiumItemOpenedKeys = "ChestPremiumItemOpenedKeys";
    static constexpr const char* ApplicationVersionKey = "CurrentApplicationVersion";
    static constexpr const char* FirstApplicationStartKey = "FirstApplicationStart";
    static constexpr const char* UpgradeStartingCrowdKey = "UpgradeStartingCrowd";
    static constexpr const char* UpgradeIncomeKey = "UpgradeIncome";
    static constexpr const char* CrowdColorsOwnedKey = "CrowdColorsOwned";
    static constexpr const char* CrowdColorKey = "CrowdColor";

    struct Registry;
    static Registry& Instance();
    static std::unique_ptr<Registry>& Slot();
};

}  // namespace Modules::Saves
