#pragma once

// The light half of the field reflection: the component macro and the registry's lookups,
// with JSON only forward-declared. Listing fields and registering a type need
// engine/assets/FieldList.h, which the .cpp files that do so include.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/EnumNames.h"

namespace engine {

class Component;
class LoadContext;
class SaveContext;
template <class T> class FieldList;

/// One serialized field of a reflected type.
struct FieldInfo {
    std::string name;
    std::function<bool(void* object, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<nlohmann::json(const void* object, SaveContext& ctx)> write;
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

    // Defined in FieldList.h, beside the field codecs they instantiate.
    template <class T> bool RegisterComponent(const char* name);
    /// Tuning assets: plain classes with Reflect, loaded from JSON and shared by reference.
    template <class T> bool RegisterAsset(const char* name);

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    // Name, type and fields of T, read from its Reflect.
    template <class T> static TypeInfo Reflected(const char* name);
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
