#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Modules::Saves {

/// A 64-bit float preference bound to one key, kept as a string entry holding the shortest
/// decimal text that reads back to the same double ("0.1", "1e+300", "-0", "inf", "nan"),
/// independent of the C and C++ locales. Every assignment is written, saved and announced,
/// also when the value did not change.
class PrefsDouble {
public:
    /// Binds key and loads the stored text if it parses (written back and saved); otherwise,
    /// and when absent, the value is 0.0 and nothing is written.
    explicit PrefsDouble(std::string key);
    /// As PrefsDouble(key) when the key is present (a text that does not parse gives 0.0, not
    /// valueIfNone); when absent, assigns valueIfNone (written and saved).
    PrefsDouble(std::string key, double valueIfNone);
    PrefsDouble(const PrefsDouble&) = delete;
    PrefsDouble& operator=(const PrefsDouble&) = delete;

    /// The cached value.
    double Value() const { return _valueCached; }
    /// Caches value, writes its text, saves the store, then raises OnChanged with it.
    void Value(double value);
    /// Value(Value() + value).
    void Add(double value);

    /// The stored text form of value.
    static std::string ToText(double value);
    /// Parses a whole stored text into out; false (out untouched) when it is not one number.
    static bool TryParse(std::string_view text, double& out);

private:
    std::string _key;
    double _valueCached = 0.0;

public:
    /// Raised with the new value after every assignment has been saved.
    engine::Event<double> OnChanged;
};

}  // namespace Modules::Saves
