#pragma once

#include "saves/Prefs.h"

namespace Modules::Saves {

/// A 32-bit int preference: 0 (or valueIfNone) when absent, which writes nothing for 0; a
/// stored value of another type or out of range is logged and kept aside (AcceptStored).
/// Add holds the sum within STORED_INT_LIMIT of 0 (saves/StoredValue.h).
using PrefsInt = Prefs<int>;

}  // namespace Modules::Saves
