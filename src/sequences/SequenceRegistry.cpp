/*
 * Turns JSON step entries into step objects and back, using a table of step classes keyed by name.
 * Step files add their class during static initialization; Read then looks up the entry's "type",
 * checks that each field is present and filled, creates the object and fills it. Write looks the
 * class up again by the step's TypeName().
 */
#include "sequences/SequenceRegistry.h"

#include "engine/core/Log.h"

SequenceRegistry& SequenceRegistry::Instance()
{
    // Built on first use, so a step file can register before this file's own statics are
    // initialized.
    static SequenceRegistry registry;
    return registry;
}

bool SequenceRegistry::Add(StepType type)
{
    // Copied first, because type is moved from in the next statement. On a duplicate name the map
    // keeps the first class.
    const std::string name = type.info.name;
    if (!_types.emplace(name, std::move(type)).second) {
        engine::Log::Error("SequenceRegistry: step type \"" + name + "\" registered twice");
        return false;
    }
    return true;
}

const SequenceRegistry::StepType* SequenceRegistry::Find(const std::string& name) const
{
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : &it->second;
}

std::string SequenceRegistry::Names() const
{
    std::string names;
    for (const auto& [name, type] : _types) names += (names.empty() ? "" : ", ") + name;
    return names;
}

namespace {
// Steps have no defaults and are never checked in play, so an unset value anywhere in a
// field (a null or "" reference, also inside an array) is refused here.
bool RequireFilled(const nlohmann::json& j, engine::LoadContext& ctx)
{
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return ctx.Fail("missing reference or value");
    bool ok = true;
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            engine::LoadContext::Scope s(ctx, i);
            // The call stands left of && so that checking goes on after a failure: [null, "a", ""]
            // is refused at indexes 0 and 2. An empty array, 0 and false pass.
            ok = RequireFilled(j[i], ctx) && ok;
        }
    }
    return ok;
}
}  // namespace

bool engine::FieldCodec<std::unique_ptr<ISequence>>::Read(const nlohmann::json& j, std::unique_ptr<ISequence>& step,
                                                          LoadContext& ctx)
{
    step.reset();
    const SequenceRegistry& registry = SequenceRegistry::Instance();
    if (!j.is_object()) return ctx.Expected("a step {\"type\": ...}", j);
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        LoadContext::Scope s(ctx, "type");
        return ctx.Fail("missing step type (one of " + registry.Names() + ")");
    }
    const std::string typeName = typeIt->get<std::string>();
    const SequenceRegistry::StepType* type = registry.Find(typeName);
    if (type == nullptr) {
        LoadContext::Scope s(ctx, "type");
        return ctx.Fail("unknown step type \"" + typeName + "\" (one of " + registry.Names() + ")");
    }
    bool ok = true;
    for (const auto& field : type->info.fields) {
        auto it = j.find(field.name);
        if (it == j.end()) {
            ok = ctx.Fail(typeName + " needs \"" + field.name + "\"") && ok;
            continue;
        }
        LoadContext::Scope s(ctx, field.name);
        ok = RequireFilled(*it, ctx) && ok;
    }
    // The object is created even when a field was missing. self() turns the interface pointer into
    // the address of the concrete class, which the field list needs.
    std::unique_ptr<ISequence> created = type->create();
    ok = type->info.ReadFields(type->self(created.get()), j, ctx, "type") && ok;
    // Kept even when refused: reference fix-ups queued above write into it later.
    step = std::move(created);
    return ok;
}

nlohmann::json engine::FieldCodec<std::unique_ptr<ISequence>>::Write(const std::unique_ptr<ISequence>& step,
                                                                     SaveContext& ctx)
{
    // A null or unregistered step is written as null, which Read refuses because it is not an
    // object.
    if (!step) return nullptr;
    const SequenceRegistry::StepType* type = SequenceRegistry::Instance().Find(step->TypeName());
    if (type == nullptr) return nullptr;
    nlohmann::json out = type->info.WriteFields(type->constSelf(step.get()), ctx);
    out["type"] = step->TypeName();
    return out;
}
