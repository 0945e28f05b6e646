#include "saves/Saves.h"

#include "engine/prefs/PreferenceStore.h"

namespace Modules::Saves {

using engine::PreferenceStore;

// Members are built in declaration order, which is the order the values must be created in
// (each construction may write and save).
struct Saves::Registry {
    PrefsInt PrivacyPolicy{PrivacyPolicyKey};
    PrefsInt SoundSetting{SoundSettingKey, 1};
    PrefsInt VibrationSetting{VibrationSettingKey, 1};
    PrefsInt SoftCurrency{SoftCurrencyKey, 0};
    PrefsInt HardCurrency{HardCurrencyKey, 0};
    PrefsInt LevelComplete{LevelCompleteKey, 0};
    PrefsInt ChestKeys{ChestKey, 0};
    PrefsInt ChestPremiumItemOpened{ChestPremiumItemOpenedKeys, 0};
    PrefsString ApplicationVersion{ApplicationVersionKey};
    // The shop's: all 0 by default, so a fresh store gets no keys for them.
    PrefsInt UpgradeStartingCrowd{UpgradeStartingCrowdKey, 0};
    PrefsInt UpgradeIncome{UpgradeIncomeKey, 0};
    PrefsInt CrowdColorsOwned{CrowdColorsOwnedKey, 0};
    PrefsInt CrowdColor{CrowdColorKey, 0};
};

std::unique_ptr<Saves::Registry>& Saves::Slot()
{
    static std::unique_ptr<Registry> registry;
    return registry;
}

Saves::Registry& Saves::Instance()
{
    std::unique_ptr<Registry>& registry = Slot();
    if (!registry) registry = std::make_unique<Registry>();
    return *registry;
}

PrefsInt& Saves::PrivacyPolicy() { return Instance().PrivacyPolicy; }
PrefsInt& Saves::SoundSetting() { return Instance().SoundSetting; }
PrefsInt& Saves::VibrationSetting() { return Instance().VibrationSetting; }
PrefsInt& Saves::SoftCurrency() { return Instance().SoftCurrency; }
PrefsInt& Saves::HardCurrency() { return Instance().HardCurrency; }
PrefsInt& Saves::LevelComplete() { return Instance().LevelComplete; }
PrefsInt& Saves::ChestKeys() { return Instance().ChestKeys; }
PrefsInt& Saves::ChestPremiumItemOpened() { return Instance().ChestPremiumItemOpened; }
PrefsString& Saves::ApplicationVersion() { return Instance().ApplicationVersion; }
PrefsInt& Saves::UpgradeStartingCrowd() { return Instance().UpgradeStartingCrowd; }
PrefsInt& Saves::UpgradeIncome() { return Instance().UpgradeIncome; }
PrefsInt& Saves::CrowdColorsOwned() { return Instance().CrowdColorsOwned; }
PrefsInt& Saves::CrowdColor() { return Instance().CrowdColor; }

bool Saves::IsFirstApplicationStart()
{
    Instance();  // like every member, the first call builds the values first
    PreferenceStore& store = PreferenceStore::Instance();
    if (store.HasKey(FirstApplicationStartKey)) return false;
    store.SetInt(FirstApplicationStartKey, 1);
    return true;
}

void Saves::ResetForTests() { Slot().reset(); }

}  // namespace Modules::Saves
