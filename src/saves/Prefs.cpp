/*
 * Supplies the steps in which Prefs<T> differs by type: Initial during construction, Write for an
 * assignment and Sum for Add. A value returned by Initial goes through Prefs::Value and so may be
 * written back, while an empty result leaves the cache at zero and the store alone.
 */
#include "saves/Prefs.h"

#include <algorithm>

#include "saves/PrefsDouble.h"
#include "saves/StoredValue.h"

namespace Modules::Saves {

using engine::PreferenceStore;

std::optional<int> PrefsTraits<int>::Initial(PreferenceStore& store, const std::string& key,
                                             std::optional<int> valueIfNone)
{
    AcceptStored(store, key, PreferenceStore::Kind::Int);
    // An absent key with no default gives 0, which equals the fresh cache, so nothing is written;
    // a default of 5 differs and is saved at once.
    return store.GetInt(key, valueIfNone.value_or(0));
}

void PrefsTraits<int>::Write(PreferenceStore& store, const std::string& key, int value) { store.SetInt(key, value); }

int PrefsTraits<int>::Sum(int a, int b)
{
    // Counters stop at the stored limit instead of wrapping to a negative level or balance.
    const long long sum = static_cast<long long>(a) + b;
    // The clamp has to come before the narrowing cast, while the sum is still exact.
    return static_cast<int>(std::clamp<long long>(sum, -STORED_INT_LIMIT, STORED_INT_LIMIT));
}

std::optional<float> PrefsTraits<float>::Initial(PreferenceStore& store, const std::string& key,
                                                 std::optional<float> valueIfNone)
{
    AcceptStored(store, key, PreferenceStore::Kind::Float);
    return store.GetFloat(key, valueIfNone.value_or(0.0f));
}

void PrefsTraits<float>::Write(PreferenceStore& store, const std::string& key, float value)
{
    store.SetFloat(key, value);
}

std::optional<double> PrefsTraits<double>::Initial(PreferenceStore& store, const std::string& key,
                                                   std::optional<double> valueIfNone)
{
    // Only an absent key takes the default: with 2.5 given, a stored "abc" falls through and the
    // value stays 0.0.
    if (valueIfNone && !store.HasKey(key)) return valueIfNone;
    // A present but unreadable text keeps 0.0 and stays in the store untouched.
    double stored = 0.0;
    if (PrefsDouble::TryParse(store.GetString(key), stored)) return stored;
    return std::nullopt;
}

void PrefsTraits<double>::Write(PreferenceStore& store, const std::string& key, double value)
{
    store.SetString(key, PrefsDouble::ToText(value));
}

}  // namespace Modules::Saves
