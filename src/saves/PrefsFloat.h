#pragma once

#include "saves/Prefs.h"

namespace Modules::Saves {

/// A 32-bit float preference, cached and written through like PrefsInt; 0.0 (or
/// valueIfNone) when absent or of another type. Values compare numerically.
using PrefsFloat = Prefs<float>;

}  // namespace Modules::Saves
