#pragma once

#include <string>

#include "engine/core/Event.h"

namespace Modules::Saves {

/// A 32-bit float preference bound to one key, cached and written through like PrefsInt.
/// Values compare numerically (0.0 equals -0.0; NaN differs from everything, itself included).
class PrefsFloat {
public:
    /// Binds key and loads the stored float (0.0 when absent, which writes nothing).
    explicit PrefsFloat(std::string key);
    /// Binds key and loads the stored float, or valueIfNone when the key is absent or holds
    /// another type; a non-zero valueIfNone is thereby written and saved.
    PrefsFloat(std::string key, float valueIfNone);
    PrefsFloat(const PrefsFloat&) = delete;
    PrefsFloat& operator=(const PrefsFloat&) = delete;

    /// The cached value.
    float Value() const { return _valueCached; }
    /// Caches value; if it differs from the old one, writes it, saves the store, then raises
    /// OnChanged with it.
    void Value(float value);
    /// Value(Value() + value).
    void Add(float value);

private:
    std::string _key;
    float _valueCached = 0.0f;

public:
    /// Raised with the new value after an effective change has been saved.
    engine::Event<float> OnChanged;
};

}  // namespace Modules::Saves
