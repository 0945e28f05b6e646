/*
 * Reads a JSON object by matching each key to a field table by name and running that field's
 * reader; fields without a key keep their value.
 */
#include "engine/assets/FieldObject.h"

namespace engine::detail {

bool ReadObjectFields(const std::vector<FieldInfo>& fields, void* obj, const nlohmann::json& j, LoadContext& ctx)
{
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const FieldInfo* field = nullptr;
        for (const auto& f : fields) {
            if (f.name == it.key()) field = &f;
        }
        if (field == nullptr) {
            std::string known;
            for (const auto& f : fields) known += (known.empty() ? "" : ", ") + f.name;
            ok = ctx.Fail("unknown key \"" + it.key() + "\" (expected " + known + ")") && ok;
            continue;
        }
        // The read stands left of && so that it still runs after an earlier refusal.
        ok = field->read(obj, it.value(), ctx) && ok;
    }
    return ok;
}

}  // namespace engine::detail
