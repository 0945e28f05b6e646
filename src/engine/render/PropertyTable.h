#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"

namespace engine {

/// Named float properties of a material, a property block or the global shader table.
/// Lookups take a string_view and do not allocate; setting a new name stores it once
/// (short names such as "_Active" stay in the string's own buffer).
class PropertyTable {
public:
    struct Entry {
        std::string name;
        float value = 0.0f;
    };

    void SetFloat(std::string_view name, float value);
    /// The value of name, or fallback when it is not set.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool TryGetFloat(std::string_view name, float& value) const;
    bool HasFloat(std::string_view name) const { return Find(name) != nullptr; }
    /// Forgets every value (keeps the storage).
    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    const std::vector<Entry>& Entries() const { return _entries; }

    friend bool operator==(const PropertyTable& a, const PropertyTable& b);

private:
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> _entries;
};

/// JSON: {"_Active": 1, "_Dead": 0}.
template <> struct FieldCodec<PropertyTable> {
    static bool Read(const nlohmann::json& j, PropertyTable& v, LoadContext& ctx);
    static nlohmann::json Write(const PropertyTable& v, SaveContext& ctx);
};

}  // namespace engine
