#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"

namespace engine {

/// A plain struct read from a JSON object through its field list, the way components are:
///   struct StateJson {
///       static constexpr const char* JSON_WHAT = "a state object";  // "expected a state object"
///       static constexpr const char* JSON_PLURAL = "states";  // "expected an array of states"
///       static void Reflect(FieldList<StateJson>& f);
///   };
/// Every key of the object must name a field; a refused key or value is said with its JSON
/// pointer and the others are still read, so one load reports all its faults.
template <class T>
concept FieldObject = requires(FieldList<T>& fields) {
    T::Reflect(fields);
    { T::JSON_WHAT } -> std::convertible_to<const char*>;
};

/// The field table of a FieldObject type, built once.
template <class T> const std::vector<FieldInfo>& FieldsOf()
{
    static const std::vector<FieldInfo> fields = [] {
        FieldList<T> list;
        T::Reflect(list);
        return std::move(list.Fields());
    }();
    return fields;
}

namespace detail {
/// Reads each key of the object j into obj by fields; an unknown key is refused with the
/// keys that are known. True when nothing was refused.
bool ReadObjectFields(const std::vector<FieldInfo>& fields, void* obj, const nlohmann::json& j, LoadContext& ctx);
}  // namespace detail

template <FieldObject T> struct FieldCodec<T> {
    static bool Read(const nlohmann::json& j, T& v, LoadContext& ctx)
    {
        if (!j.is_object()) return ctx.Expected(T::JSON_WHAT, j);
        return detail::ReadObjectFields(FieldsOf<T>(), &v, j, ctx);
    }
    static nlohmann::json Write(const T& v, SaveContext& ctx)
    {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& f : FieldsOf<T>()) out[f.name] = f.write(&v, ctx);
        return out;
    }
};

/// A value that may be left out: present (and read) or not.
template <class T> struct FieldCodec<std::optional<T>> {
    static bool Read(const nlohmann::json& j, std::optional<T>& v, LoadContext& ctx)
    {
        v.emplace();
        if (FieldCodec<T>::Read(j, *v, ctx)) return true;
        v.reset();  // a refused value counts as left out, so no later check trips on it
        return false;
    }
    static nlohmann::json Write(const std::optional<T>& v, SaveContext& ctx)
    {
        return v ? FieldCodec<T>::Write(*v, ctx) : nlohmann::json();
    }
};

/// Any JSON value, kept as it stands for a reader that knows more (a value whose type
/// depends on another field).
template <> struct FieldCodec<nlohmann::json> {
    static bool Read(const nlohmann::json& j, nlohmann::json& v, LoadContext&)
    {
        v = j;
        return true;
    }
    static nlohmann::json Write(const nlohmann::json& v, SaveContext&) { return v; }
};

/// A list of entries (of a type with a codec and a JSON_PLURAL for messages) that remembers
/// which entries were read whole, so that a later step can leave out (and not complain again
/// about) the ones already refused.
template <class T> struct FieldEntries {
    std::vector<T> items;
    std::vector<bool> fine;  // per item: read without a refusal
    bool present = false;    // the key was in the file
};

template <class T> struct FieldCodec<FieldEntries<T>> {
    static bool Read(const nlohmann::json& j, FieldEntries<T>& v, LoadContext& ctx)
    {
        v.present = true;
        if (!j.is_array()) return ctx.Expected(std::string("an array of ") + T::JSON_PLURAL, j);
        v.items.assign(j.size(), T{});
        v.fine.assign(j.size(), false);
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            v.fine[i] = FieldCodec<T>::Read(j[i], v.items[i], ctx);
            ok = v.fine[i] && ok;
        }
        return ok;
    }
    static nlohmann::json Write(const FieldEntries<T>& v, SaveContext& ctx)
    {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v.items) out.push_back(FieldCodec<T>::Write(e, ctx));
        return out;
    }
};

}  // namespace engine
