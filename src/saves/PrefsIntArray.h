#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Modules::Saves {

/// A list of 32-bit ints bound to one key, kept as a string entry holding the compact JSON of
/// an ArrayWrapper: the list 3, 1, 4 is stored as {"Array":[3,1,4]}. Every assignment is
/// written, saved and announced (there is no equality test).
class PrefsIntArray {
public:
    /// The stored JSON record.
    struct ArrayWrapper {
        std::vector<int> Array;
    };

    /// Binds key and loads the stored list. An absent key, or a text that is not a JSON
    /// object whose "Array" is a list of 32-bit ints, gives an empty list; nothing is written.
    explicit PrefsIntArray(std::string key);
    PrefsIntArray(const PrefsIntArray&) = delete;
    PrefsIntArray& operator=(const PrefsIntArray&) = delete;

    /// The cached list (an empty one is cached first when there is none).
    const std::vector<int>& Value();
    /// Caches the list, writes its JSON, saves the store, then raises OnChanged with it.
    void Value(std::vector<int> value);
    /// "No list": stored and cached as the empty list.
    void Value(std::nullopt_t);

    /// The compact JSON form of wrapper.
    static std::string ToJson(const ArrayWrapper& wrapper);

private:
    std::string _key;
    std::optional<std::vector<int>> valueCached;

public:
    /// Raised with the list after every assignment has been saved.
    engine::Event<const std::vector<int>&> OnChanged;
};

}  // namespace Modules::Saves
