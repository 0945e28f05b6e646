/*
 * Caches one int and passes changes on in a fixed order: cache, store, save, event. Construction
 * and Add both go through Value, so they share its test for unchanged values.
 */
#include "saves/PrefsInt.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/prefs/PreferenceStore.h"
#include "saves/StoredValue.h"

namespace Modules::Saves {

using engine::PreferenceStore;

PrefsInt::PrefsInt(std::string key) : PrefsInt(std::move(key), 0) {}

PrefsInt::PrefsInt(std::string key, int valueIfNone) : _key(std::move(key))
{
    PreferenceStore& store = PreferenceStore::Instance();
    // Runs before GetInt so that an unsuitable entry is put aside before it is read.
    AcceptStored(store, _key, PreferenceStore::Kind::Int);
    Value(store.GetInt(_key, valueIfNone));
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
    // Counters stop at the stored limit instead of wrapping to a negative level or balance.
    const long long sum = static_cast<long long>(_valueCached) + value;
    // At the upper limit, adding 1 gives the same number, so Value returns without a save or an
    // event.
    Value(static_cast<int>(std::clamp<long long>(sum, -STORED_INT_LIMIT, STORED_INT_LIMIT)));
}

}  // namespace Modules::Saves
