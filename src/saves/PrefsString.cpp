/*
 * Keeps one text in memory in step with its entry in the preference store. Both constructors vet
 * the entry with AcceptStored, then pass the starting text through the Value setter, which writes,
 * saves and raises OnChanged when the text differs.
 */
#include "saves/PrefsString.h"

#include <utility>

#include "engine/prefs/PreferenceStore.h"
#include "saves/StoredValue.h"

namespace Modules::Saves {

using engine::PreferenceStore;

PrefsString::PrefsString(std::string key) : _key(std::move(key))
{
    // The result can be ignored: a refused entry has been deleted by then, so the read below finds
    // the key absent.
    AcceptStored(PreferenceStore::Instance(), _key, PreferenceStore::Kind::String);
    Value(PreferenceStore::Instance().GetString(_key));
}

PrefsString::PrefsString(std::string key, std::string valueIfNone) : _key(std::move(key))
{
    PreferenceStore& store = PreferenceStore::Instance();
    // AcceptStored is also true for an absent key, so HasKey decides between stored text and
    // default.
    if (AcceptStored(store, _key, PreferenceStore::Kind::String) && store.HasKey(_key)) {
        Value(store.GetString(_key));
        return;
    }
    Value(valueIfNone);
    store.SetString(_key, valueIfNone);
    store.Save();
}

const std::string& PrefsString::Value() const
{
    static const std::string EMPTY;
    return _valueCached ? *_valueCached : EMPTY;
}

void PrefsString::Value(std::string value)
{
    // Compared before the move below replaces the old text. With nothing cached, even "" counts as
    // a change.
    const bool changed = !_valueCached || *_valueCached != value;
    _valueCached = std::move(value);
    if (!changed) return;
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetString(_key, *_valueCached);
    store.Save();
    // Handlers get their own copy: one that assigns again must not change what later ones see.
    const std::string current = *_valueCached;
    OnChanged.Invoke(current);
}

}  // namespace Modules::Saves
