#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "engine/prefs/PreferenceStore.h"

namespace Modules::Saves {

/// How one value type sits in engine::PreferenceStore. Specialised per type:
///   Initial(store, key, valueIfNone): the value construction assigns, or none (nothing written);
///   Write(store, key, value): puts the value into the store;
///   Sum(a, b): what Add makes of the cached value and the addend;
///   WRITE_UNCHANGED: whether an assignment of the same value is written and announced too.
template <class T> struct PrefsTraits;

/// A preference bound to one key of engine::PreferenceStore::Instance(). The value is
/// cached: reads never touch the store; an effective change is written, saved at once and
/// announced. Main thread only.
template <class T>
class Prefs {
public:
    using Traits = PrefsTraits<T>;

    /// Binds key and loads the stored value (see the type's traits for an absent key).
    explicit Prefs(std::string key) : _key(std::move(key)) { Load(std::nullopt); }
    /// Binds key and loads the stored value, or valueIfNone when the key is absent.
    Prefs(std::string key, T valueIfNone) : _key(std::move(key)) { Load(std::move(valueIfNone)); }
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The cached value.
    T Value() const { return _valueCached; }
    /// Caches value; if it differs from the old one (or the type writes every assignment),
    /// writes it, saves the store, then raises OnChanged with it.
    void Value(T value)
    {
        const T old = _valueCached;
        _valueCached = value;
        if (!Traits::WRITE_UNCHANGED && value == old) return;
        engine::PreferenceStore& store = engine::PreferenceStore::Instance();
        Traits::Write(store, _key, value);
        store.Save();
        OnChanged.Invoke(value);
    }
    /// Value(Value() + value), as the type's traits add (ints stop at the stored limit).
    void Add(T value) { Value(Traits::Sum(_valueCached, value)); }

private:
    void Load(std::optional<T> valueIfNone)
    {
        if (auto initial = Traits::Initial(engine::PreferenceStore::Instance(), _key, valueIfNone)) Value(*initial);
    }

    std::string _key;
    T _valueCached{};

public:
    /// Raised with the new value after an effective change has been saved.
    engine::Event<T> OnChanged;
};

/// Whole numbers: the stored int (0 or valueIfNone when absent); a stored value of another
/// type or beyond STORED_INT_LIMIT is logged and kept aside (AcceptStored), and the default
/// is taken. Add saturates at the limit instead of wrapping.
template <> struct PrefsTraits<int> {
    static constexpr bool WRITE_UNCHANGED = false;
    static std::optional<int> Initial(engine::PreferenceStore& store, const std::string& key,
                                      std::optional<int> valueIfNone);
    static void Write(engine::PreferenceStore& store, const std::string& key, int value);
    static int Sum(int a, int b);
};

/// 32-bit floats: compared numerically (0.0 equals -0.0; NaN differs from everything).
template <> struct PrefsTraits<float> {
    static constexpr bool WRITE_UNCHANGED = false;
    static std::optional<float> Initial(engine::PreferenceStore& store, const std::string& key,
                                        std::optional<float> valueIfNone);
    static void Write(engine::PreferenceStore& store, const std::string& key, float value);
    static float Sum(float a, float b) { return a + b; }
};

/// 64-bit floats, kept as a string entry (see PrefsDouble); every assignment is written.
template <> struct PrefsTraits<double> {
    static constexpr bool WRITE_UNCHANGED = true;
    static std::optional<double> Initial(engine::PreferenceStore& store, const std::string& key,
                                         std::optional<double> valueIfNone);
    static void Write(engine::PreferenceStore& store, const std::string& key, double value);
    static double Sum(double a, double b) { return a + b; }
};

}  // namespace Modules::Saves
