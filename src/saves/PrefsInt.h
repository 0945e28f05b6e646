#pragma once

#include <string>

#include "engine/core/Event.h"

namespace Modules::Saves {

/// A 32-bit int preference bound to one key of engine::PreferenceStore::Instance(). The value
/// is cached: reads never touch the store; an effective change is written, saved at once and
/// announced. Main thread only.
class PrefsInt {
public:
    /// Binds key and loads the stored int (0 when absent, which writes nothing).
    explicit PrefsInt(std::string key);
    /// Binds key and loads the stored int, or valueIfNone when the key is absent; a stored
    /// value of another type or out of range is logged and kept aside (AcceptStored) and
    /// valueIfNone is taken. A non-zero valueIfNone is thereby written and saved.
    PrefsInt(std::string key, int valueIfNone);
    PrefsInt(const PrefsInt&) = delete;
    PrefsInt& operator=(const PrefsInt&) = delete;

    /// The cached value.
    int Value() const { return _valueCached; }
    /// Caches value; if it differs from the old one, writes it, saves the store, then raises
    /// OnChanged with it. An equal value does nothing more.
    void Value(int value);
    /// Value(Value() + value), held within STORED_INT_LIMIT of 0 (saved/StoredValue.h).
    void Add(int value);

private:
    std::string _key;
    int _valueCached = 0;

public:
    /// Raised with the new value after an effective change has been saved.
    engine::Event<int> OnChanged;
};

}  // namespace Modules::Saves
