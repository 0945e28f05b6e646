#include "saves/PrefsInt.h"

#include <cstdint>
#include <utility>

#include "engine/prefs/PreferenceStore.h"

namespace Modules::Saves {

using engine::PreferenceStore;

PrefsInt::PrefsInt(std::string key) : PrefsInt(std::move(key), 0) {}

PrefsInt::PrefsInt(std::string key, int valueIfNone) : _key(std::move(key))
{
    Value(PreferenceStore::Instance().GetInt(_key, valueIfNone));
}

void PrefsInt::Value(int value)
{
    const int old = _valueCached;
    _valueCached = value;
    if (value == old) return;
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetInt(_key, value);
    store.Save();
    OnChanged.Invoke(value);
}

void PrefsInt::Add(int value)
{
    // Coins and counters wrap like the 32-bit ints they are instead of being undefined.
    Value(static_cast<int>(static_cast<std::uint32_t>(_valueCached) + static_cast<std::uint32_t>(value)));
}

}  // namespace Modules::Saves
