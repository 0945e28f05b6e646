/*
 * Stores reflected types by name, with a second map from C++ type to name, and moves their fields
 * between objects and JSON. Lookup by type goes through the name, so both lookups return the same
 * TypeInfo. ReadFields and WriteFields work on untyped object pointers, so the caller must pass an
 * object of the described type.
 */
#include "engine/assets/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include "engine/assets/LoadContext.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance()
{
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Add(TypeInfo info)
{
    if (_byName.count(info.name) != 0) {
        Log::Error("ComponentRegistry: type \"" + info.name + "\" is registered twice");
        return false;
    }
    _byType[info.type] = info.name;
    // Copied so that the key does not refer to a string inside the object being moved.
    const std::string name = info.name;
    _byName.emplace(name, std::move(info));
    return true;
}

const TypeInfo* ComponentRegistry::Find(const std::string& name) const
{
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const
{
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : Find(it->second);
}

std::vector<const TypeInfo*> ComponentRegistry::All() const
{
    std::vector<const TypeInfo*> out;
    // Map order makes the list sorted by name. The pointers stay valid as types are added, since
    // map nodes do not move.
    for (const auto& [name, info] : _byName) out.push_back(&info);
    return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const
{
    for (const auto& f : fields) {
        if (f.name == field) return &f;
    }
    return nullptr;
}

bool TypeInfo::ReadFields(void* obj, const nlohmann::json& values, LoadContext& ctx, const char* skipKey) const
{
    if (!values.is_object()) return ctx.Expected("an object of fields", values);
    bool ok = true;
    // The loop follows the JSON keys, not the field list, so a field absent from the JSON keeps
    // the value obj already had.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (skipKey != nullptr && it.key() == skipKey) continue;
        if (it.key() == "enabled") continue;  // the component's own flag, read by the loader
        LoadContext::Scope s(ctx, it.key());
        const FieldInfo* f = FindField(it.key());
        if (f == nullptr) {
            std::string known;
            for (const auto& k : fields) known += (known.empty() ? "" : ", ") + k.name;
            ok = ctx.Fail("unknown field \"" + it.key() + "\" of " + name +
                          (known.empty() ? " (it has no fields)" : " (fields: " + known + ")")) &&
                 ok;
            continue;
        }
        // The read stands left of && so that it runs even after an earlier failure, letting one
        // load report every bad field.
        ok = f->read(obj, it.value(), ctx) && ok;
    }
    return ok;
}

nlohmann::json TypeInfo::WriteFields(const void* obj, SaveContext& ctx) const
{
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : fields) out[f.name] = f.write(obj, ctx);
    return out;
}

}  // namespace engine
