#pragma once

#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Modules::Saves {

/// A string preference bound to one key, cached and written through like PrefsInt. The cache
/// starts as "no text", which differs from the empty text, so construction always writes.
class PrefsString {
public:
    /// Binds key and loads the stored text, or the empty text when absent; either way the
    /// text is written back and saved.
    explicit PrefsString(std::string key);
    /// Binds key and loads the stored text (written back and saved); when absent, assigns
    /// valueIfNone and then writes and saves it once more.
    PrefsString(std::string key, std::string valueIfNone);
    PrefsString(const PrefsString&) = delete;
    PrefsString& operator=(const PrefsString&) = delete;

    /// The cached text (empty before the first assignment, which construction makes).
    const std::string& Value() const;
    /// Caches value; if it differs byte for byte from the old text, writes it, saves the
    /// store, then raises OnChanged with it.
    void Value(std::string value);

private:
    std::string _key;
    std::optional<std::string> _valueCached;

public:
    /// Raised with the new text after an effective change has been saved.
    engine::Event<const std::string&> OnChanged;
};

}  // namespace Modules::Saves
