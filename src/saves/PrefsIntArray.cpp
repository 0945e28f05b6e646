/*
 * Keeps a list of ints in memory and mirrors it to the store as JSON text. Construction only
 * parses and caches, while an assignment caches, serialises, saves and then notifies.
 */
#include "saves/PrefsIntArray.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"

namespace Modules::Saves {

using engine::PreferenceStore;
using nlohmann::json;

namespace {

// NoArrayMember is separate because it leaves the cache unset until the first read, while Invalid
// caches an empty list at once.
enum class Parsed { List, NoArrayMember, Invalid };

// Reads {"Array":[...]} without exceptions; any other shape is Invalid so that a damaged entry
// simply reads as an empty list.
Parsed ParseWrapper(const std::string& text, std::vector<int>& out)
{
    // The false argument turns parse exceptions off; bad text yields a discarded value, tested
    // next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Parsed::Invalid;
    const auto it = doc.find("Array");
    if (it == doc.end()) return Parsed::NoArrayMember;
    if (!it->is_array()) return Parsed::Invalid;
    std::vector<int> list;
    list.reserve(it->size());
    for (const json& v : *it) {
        // The parser holds non-negative literals as unsigned, so they need their own upper bound
        // test: 3000000000 rejects the whole list.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Parsed::Invalid;
            list.push_back(static_cast<int>(u));
        } else if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return Parsed::Invalid;
            list.push_back(static_cast<int>(i));
        } else {
            // One element such as 2.5 or "3" also rejects the list, rather than being rounded or
            // skipped.
            return Parsed::Invalid;
        }
    }
    // Assigned only after each element has passed, so a failed parse leaves out untouched.
    out = std::move(list);
    return Parsed::List;
}

}  // namespace

PrefsIntArray::PrefsIntArray(std::string key) : _key(std::move(key))
{
    PreferenceStore& store = PreferenceStore::Instance();
    if (!store.HasKey(_key)) {
        // Filling the cache directly, not through Value, keeps loading from writing or raising
        // OnChanged.
        valueCached.emplace();
        return;
    }
    std::vector<int> list;
    switch (ParseWrapper(store.GetString(_key), list)) {
    case Parsed::List: valueCached = std::move(list); break;
    case Parsed::NoArrayMember: valueCached.reset(); break;  // Value() fills it in on first read
    case Parsed::Invalid: valueCached.emplace(); break;
    }
}

const std::vector<int>& PrefsIntArray::Value()
{
    if (!valueCached) valueCached.emplace();
    return *valueCached;
}

void PrefsIntArray::Value(std::vector<int> value)
{
    valueCached = std::move(value);
    PreferenceStore& store = PreferenceStore::Instance();
    // Serialises from the cache because value has been moved from.
    store.SetString(_key, ToJson(ArrayWrapper{*valueCached}));
    store.Save();
    // Handlers get their own copy: one that assigns again must not change what later ones see.
    const std::vector<int> current = *valueCached;
    OnChanged.Invoke(current);
}

void PrefsIntArray::Value(std::nullopt_t) { Value(std::vector<int>{}); }

std::string PrefsIntArray::ToJson(const ArrayWrapper& wrapper)
{
    json doc = json::object();
    doc["Array"] = wrapper.Array;
    return doc.dump();
}

}  // namespace Modules::Saves
