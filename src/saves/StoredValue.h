#pragma once

#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace Modules::Saves {

/// Largest size of a stored whole number the game takes: far above any count or coin
/// balance, and far enough below the 32-bit limit that the game's own arithmetic on it
/// (a level number shown plus one, a reward added) cannot overflow.
inline constexpr int STORED_INT_LIMIT = 1000000000;

/// Checks the entry under key before a persisted value reads it: an entry that is there
/// but is not of the kind expected (or is an int beyond STORED_INT_LIMIT) is logged with
/// its key and what it holds, copied to "<key>.refused" and removed, and false is
/// returned; the caller then starts from its default. True when the entry is absent or
/// usable.
bool AcceptStored(engine::PreferenceStore& store, const std::string& key, engine::PreferenceStore::Kind expected);

}  // namespace Modules::Saves
