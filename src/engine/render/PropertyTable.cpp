/*
 * Stores named floats in a plain vector searched from the front, and converts them to and from a
 * JSON object. SetFloat overwrites a name that is present, so names stay unique, which lookups and
 * comparison count on.
 */
#include "engine/render/PropertyTable.h"

namespace engine {

// The pointer holds only until the next SetFloat or Clear, which may move or drop the entries.
const PropertyTable::Entry* PropertyTable::Find(std::string_view name) const
{
    for (const auto& e : _entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

void PropertyTable::SetFloat(std::string_view name, float value)
{
    for (auto& e : _entries) {
        if (e.name == name) {
            e.value = value;
            return;
        }
    }
    _entries.push_back(Entry{std::string(name), value});
}

float PropertyTable::GetFloat(std::string_view name, float fallback) const
{
    const Entry* e = Find(name);
    return e ? e->value : fallback;
}

bool PropertyTable::TryGetFloat(std::string_view name, float& value) const
{
    const Entry* e = Find(name);
    // A missing name leaves value as the caller set it.
    if (e) value = e->value;
    return e != nullptr;
}

bool operator==(const PropertyTable& a, const PropertyTable& b)
{
    // Names are unique, so with equal sizes a one-way search is enough, and the order of entries
    // does not matter. A NaN value makes tables unequal.
    if (a._entries.size() != b._entries.size()) return false;
    for (const auto& e : a._entries) {
        const PropertyTable::Entry* o = b.Find(e.name);
        if (o == nullptr || o->value != e.value) return false;
    }
    return true;
}

bool FieldCodec<PropertyTable>::Read(const nlohmann::json& j, PropertyTable& v, LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("an object of named numbers", j);
    // Reached only for an object, so input of another type leaves v as it was.
    v.Clear();
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (!it.value().is_number()) {
            ok = ctx.Expected("a number", it.value());
            // The bad entry is left out and the rest are still read.
            continue;
        }
        v.SetFloat(it.key(), it.value().get<float>());
    }
    return ok;
}

nlohmann::json FieldCodec<PropertyTable>::Write(const PropertyTable& v, SaveContext&)
{
    // Starts as an object, so an empty table is written as {} and not null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& e : v.Entries()) out[e.name] = e.value;
    return out;
}

}  // namespace engine
