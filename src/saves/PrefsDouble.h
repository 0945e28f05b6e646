#pragma once

#include <string>
#include <string_view>

#include "saves/Prefs.h"

namespace Modules::Saves {

/// A 64-bit float preference bound to one key, kept as a string entry holding the shortest
/// decimal text that reads back to the same double ("0.1", "1e+300", "-0", "inf", "nan"),
/// independent of the C and C++ locales. Every assignment is written, saved and announced,
/// also when the value did not change.
///
/// PrefsDouble(key) loads the stored text if it parses (written back and saved); otherwise,
/// and when absent, the value is 0.0 and nothing is written. PrefsDouble(key, valueIfNone)
/// does the same when the key is present (a text that does not parse gives 0.0, not
/// valueIfNone); when absent, it assigns valueIfNone (written and saved).
class PrefsDouble : public Prefs<double> {
public:
    using Prefs<double>::Prefs;

    /// The stored text form of value.
    static std::string ToText(double value);
    /// Parses a whole stored text into out; false (out untouched) when it is not one number.
    static bool TryParse(std::string_view text, double& out);
};

}  // namespace Modules::Saves
