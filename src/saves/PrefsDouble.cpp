#include "saves/PrefsDouble.h"

#include <charconv>
#include <system_error>
#include <utility>

#include "engine/prefs/PreferenceStore.h"

namespace Modules::Saves {

using engine::PreferenceStore;

PrefsDouble::PrefsDouble(std::string key) : _key(std::move(key))
{
    double stored = 0.0;
    if (TryParse(PreferenceStore::Instance().GetString(_key), stored)) Value(stored);
}

PrefsDouble::PrefsDouble(std::string key, double valueIfNone) : _key(std::move(key))
{
    PreferenceStore& store = PreferenceStore::Instance();
    if (!store.HasKey(_key)) {
        Value(valueIfNone);
        return;
    }
    // A present but unreadable text keeps 0.0 and stays in the store untouched.
    double stored = 0.0;
    if (TryParse(store.GetString(_key), stored)) Value(stored);
}

void PrefsDouble::Value(double value)
{
    _valueCached = value;
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetString(_key, ToText(value));
    store.Save();
    OnChanged.Invoke(value);
}

void PrefsDouble::Add(double value) { Value(_valueCached + value); }

std::string PrefsDouble::ToText(double value)
{
    // to_chars never looks at the locale, and without a precision it writes the shortest
    // text that round-trips: printf-style "%g" would write "0,1" under a German locale and
    // lose digits besides.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

bool PrefsDouble::TryParse(std::string_view text, double& out)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end) return false;
    out = value;
    return true;
}

}  // namespace Modules::Saves
