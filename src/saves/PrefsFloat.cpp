/*
 * Caches one float and writes changes through to the store. The constructor assigns the loaded
 * value through Value, so a nonzero default for an absent key is saved during construction.
 */
#include "saves/PrefsFloat.h"

#include <utility>

#include "engine/prefs/PreferenceStore.h"
#include "saves/StoredValue.h"

namespace Modules::Saves {

using engine::PreferenceStore;

PrefsFloat::PrefsFloat(std::string key) : PrefsFloat(std::move(key), 0.0f) {}

PrefsFloat::PrefsFloat(std::string key, float valueIfNone) : _key(std::move(key))
{
    PreferenceStore& store = PreferenceStore::Instance();
    AcceptStored(store, _key, PreferenceStore::Kind::Float);
    Value(store.GetFloat(_key, valueIfNone));
}

void PrefsFloat::Value(float value)
{
    const float old = _valueCached;
    _valueCached = value;
    // NaN never equals itself, so assigning it is saved and announced each time.
    if (value == old) return;
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetFloat(_key, value);
    store.Save();
    OnChanged.Invoke(value);
}

void PrefsFloat::Add(float value) { Value(_valueCached + value); }

}  // namespace Modules::Saves
