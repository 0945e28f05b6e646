#pragma once

// The JSON-facing half of the field reflection: what a type's Reflect body and the
// registration macros need. Only the .cpp files that list fields or read them include it;
// the headers that merely declare a component include the light ComponentRegistry.h.

#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"

namespace engine {

/// The values a numeric field accepts, both ends included: a value outside is refused at
/// load with the file, the JSON pointer, the value and the range.
struct FieldRange {
    double min;
    double max;
};

/// Collects the serialized fields of T; each type lists its fields once in
/// `static void Reflect(FieldList<T>&)`. Base-class members may be listed too.
template <class T>
class FieldList {
public:
    template <class F, class Owner>
    FieldList& Field(const char* name, F Owner::*member)
    {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo info;
        info.name = name;
        info.read = [member](void* obj, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<F>::Read(j, static_cast<T*>(obj)->*member, ctx);
        };
        info.write = [member](const void* obj, SaveContext& ctx) {
            return FieldCodec<F>::Write(static_cast<const T*>(obj)->*member, ctx);
        };
        _fields.push_back(std::move(info));
        return *this;
    }
    /// A numeric field (or a list of numbers) that takes only values in range.
    template <class F, class Owner>
    FieldList& Field(const char* name, F Owner::*member, FieldRange range)
    {
        Field(name, member);
        auto plain = std::move(_fields.back().read);
        _fields.back().read = [plain = std::move(plain), member, range](void* obj, const nlohmann::json& j,
                                                                        LoadContext& ctx) {
            if (!plain(obj, j, ctx)) return false;
            return CheckRange(static_cast<T*>(obj)->*member, j, range, ctx);
        };
        return *this;
    }
    std::vector<FieldInfo>& Fields() { return _fields; }

private:
    // value as read from j; the message quotes j, as written in the file.
    template <class F>
    static bool CheckRange(const F& value, const nlohmann::json& j, FieldRange range, LoadContext& ctx)
    {
        if constexpr (std::is_arithmetic_v<F>) {
            const double v = static_cast<double>(value);
            if (v >= range.min && v <= range.max) return true;
            return ctx.Fail("expected a value in " + detail::NumberText(range.min) + ".." +
                            detail::NumberText(range.max) + ", got " + LoadContext::Excerpt(j));
        } else {
            bool ok = true;
            for (std::size_t i = 0; i < value.size(); ++i) {
                LoadContext::Scope s(ctx, i);
                ok = CheckRange(value[i], j[i], range, ctx) && ok;
            }
            return ok;
        }
    }

    std::vector<FieldInfo> _fields;
};

template <class T> TypeInfo ComponentRegistry::Reflected(const char* name)
{
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    FieldList<T> fields;
    T::Reflect(fields);
    info.fields = std::move(fields.Fields());
    return info;
}

template <class T> bool ComponentRegistry::RegisterComponent(const char* name)
{
    TypeInfo info = Reflected<T>(name);
    info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    return Add(std::move(info));
}

template <class T> bool ComponentRegistry::RegisterAsset(const char* name)
{
    TypeInfo info = Reflected<T>(name);
    info.createAsset = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    return Add(std::move(info));
}

}  // namespace engine

/// In the component's .cpp: makes the type known to the loader by its class name.
#define THRONG_REGISTER_COMPONENT(Type, Name)                                                        \
    namespace {                                                                                      \
    [[maybe_unused]] const bool THRONG_CONCAT(throngRegistered_, __LINE__) =                         \
        ::engine::ComponentRegistry::Instance().RegisterComponent<Type>(Name);                       \
    }

/// In a tuning asset's .cpp.
#define THRONG_REGISTER_ASSET(Type, Name)                                                            \
    namespace {                                                                                      \
    [[maybe_unused]] const bool THRONG_CONCAT(throngRegistered_, __LINE__) =                         \
        ::engine::ComponentRegistry::Instance().RegisterAsset<Type>(Name);                           \
    }
