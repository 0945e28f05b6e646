/*
 * Vets a stored entry by kind and size before a preference value reads it, and moves an unusable
 * one aside so that the caller can start from its default.
 */
#include "saves/StoredValue.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace Modules::Saves {

bool AcceptStored(engine::PreferenceStore& store, const std::string& key, engine::PreferenceStore::Kind expected)
{
    using Kind = engine::PreferenceStore::Kind;
    const Kind kind = store.KindOf(key);
    if (kind == Kind::None) return true;
    const long long stored = store.GetInt(key);  // widened: INT_MIN has no int magnitude
    // The limit itself passes: 1000000000 is accepted, 1000000001 is refused. For other kinds the
    // number read above is ignored.
    if (kind == expected && (kind != Kind::Int || std::llabs(stored) <= STORED_INT_LIMIT)) return true;
    const char* wanted = expected == Kind::Int     ? "a whole number within 1000000000 of 0"
                         : expected == Kind::Float ? "a finite number"
                                                   : "a text";
    engine::Log::Warning("preferences: \"" + key + "\" holds " + store.Describe(key) + ", not " + wanted +
                         "; it is kept as \"" + key + ".refused\" and the value starts from its default");
    // The copy must come before the delete, which removes its source; one save then covers both.
    store.KeepAside(key);
    store.DeleteKey(key);
    store.Save();
    return false;
}

}  // namespace Modules::Saves
