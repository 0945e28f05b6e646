#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"

namespace engine {

class Component;

/// One serialized field of a reflected type.
struct FieldInfo {
    std::string name;
    std::function<bool(void* object, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<nlohmann::json(const void* object, SaveContext& ctx)> write;
};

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

/// A reflected type: its name, its fields and a factory.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::function<std::unique_ptr<Component>()> createComponent;  // components only
    std::function<std::shared_ptr<void>()> createAsset;           // tuning assets only

    const FieldInfo* FindField(const std::string& field) const;
    /// Reads every key of `fields` (an object) into obj; unknown keys are errors.
    bool ReadFields(void* obj, const nlohmann::json& fields, LoadContext& ctx, const char* skipKey = nullptr) const;
    nlohmann::json WriteFields(const void* obj, SaveContext& ctx) const;
};

/// Every component type and tuning-asset type that can be named in JSON.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T> bool RegisterComponent(const char* name)
    {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        FieldList<T> fields;
        T::Reflect(fields);
        info.fields = std::move(fields.Fields());
        info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
        return Add(std::move(info));
    }

    /// Tuning assets: plain classes with Reflect, loaded from JSON and shared by reference.
    template <class T> bool RegisterAsset(const char* name)
    {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        FieldList<T> fields;
        T::Reflect(fields);
        info.fields = std::move(fields.Fields());
        info.createAsset = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        return Add(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    bool Add(TypeInfo info);
    std::map<std::string, TypeInfo> _byName;
    std::map<std::type_index, std::string> _byType;
};

}  // namespace engine

#define THRONG_CONCAT_INNER(a, b) a##b
#define THRONG_CONCAT(a, b) THRONG_CONCAT_INNER(a, b)

/// Inside a component class: its registered name and field list.
#define THRONG_COMPONENT(Type)                                              \
public:                                                                     \
    const char* TypeName() const override { return #Type; }                 \
    static void Reflect(::engine::FieldList<Type>& fields);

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
