// Feeds arbitrary stored values to the persisted values: the input is a list of entries
// (kind byte, key byte, length byte, value bytes) written into a fresh preference store,
// which the game's values are then built from and changed the way the game changes them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"
#include "saves/PrefsDouble.h"
#include "saves/PrefsFloat.h"
#include "saves/PrefsIntArray.h"
#include "saves/PrefsString.h"
#include "saves/Saves.h"

namespace {

constexpr const char* KEYS[] = {"PrivacyPolicy", "SoundSetting", "VibrationSetting", "SoftCurrency", "HardCurrency",
                                "Level", "ChestKeys", "ChestPremiumItemOpenedKeys", "CurrentApplicationVersion",
                                "FirstApplicationStart", "UpgradeStartingCrowd", "UpgradeIncome", "CrowdColorsOwned",
                                "CrowdColor", "fuzz.ints", "fuzz.double", "fuzz.float", "fuzz.string"};
constexpr std::size_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::LogCapture quiet;
    namespace S = Modules::Saves;
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.DeleteAll();
    for (std::size_t i = 0; i + 3 <= size;) {
        const int kind = data[i] % 3;
        const char* key = KEYS[data[i + 1] % KEY_COUNT];
        const std::size_t length = std::min<std::size_t>(data[i + 2], size - i - 3);
        const char* bytes = reinterpret_cast<const char*>(data + i + 3);
        i += 3 + length;
        if (kind == 2) {
            store.SetString(key, std::string(bytes, length));
            continue;
        }
        std::uint32_t raw = 0;
        std::memcpy(&raw, bytes, std::min<std::size_t>(length, 4));
        if (kind == 0) {
            store.SetInt(key, static_cast<int>(raw));
        } else {
            float f = 0.0f;
            std::memcpy(&f, &raw, 4);
            store.SetFloat(key, f);
        }
    }
    store.Save();
    S::Saves::ResetForTests();
    // What the game does with them: a win, coins, a purchase, the level shown.
    S::Saves::LevelComplete().Add(1);
    S::Saves::SoftCurrency().Add(1000);
    S::Saves::SoftCurrency().Add(-5000);
    S::Saves::HardCurrency().Add(1);
    (void)S::Saves::ApplicationVersion().Value();
    (void)S::Saves::IsFirstApplicationStart();
    S::PrefsIntArray ints("fuzz.ints");
    (void)ints.Value().size();
    S::PrefsDouble number("fuzz.double", 2.5);
    number.Add(1.0);
    S::PrefsFloat single("fuzz.float", 1.5f);
    single.Add(1.0f);
    S::PrefsString text("fuzz.string", "x");
    S::Saves::ResetForTests();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Files::SetPersistentDataPath((FuzzScratch() / "data").string());
    engine::PreferenceStore::ResetInstance();
    return 0;
}
