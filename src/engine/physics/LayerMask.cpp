/*
 * Translates between layer names and bit masks through the PhysicsLayers table, for code and for
 * JSON fields. GetMask skips a name it cannot find, whereas Read reports it and leaves the target
 * unchanged. Write prefers names and falls back to the number; Read accepts both forms.
 */
#include "engine/physics/LayerMask.h"

#include "engine/assets/PhysicsLayers.h"
#include "engine/core/Log.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return PhysicsLayers::Instance().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return PhysicsLayers::Instance().LayerName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Error("LayerMask::GetMask: no layer named \"" + std::string(n) + "\"");
            continue;
        }
        // Names on layers 0 and 3 give 1 | 8 = 9; the unsigned shift also covers layer 31.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

bool FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& v, LoadContext& ctx)
{
    if (j.is_number_integer()) {
        // Going through long long lets an unsigned mask such as 4294967295 wrap to -1, all bits
        // set.
        v.value = static_cast<int>(j.get<long long>());
        return true;
    }
    if (!j.is_array()) return ctx.Expected("a list of layer names or an integer mask", j);
    unsigned mask = 0;
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        if (!j[i].is_string()) {
            // The call stands left of && so that it runs, and reports, even after an earlier
            // element failed.
            ok = ctx.Expected("a layer name", j[i]) && ok;
            continue;
        }
        const int layer = LayerMask::NameToLayer(j[i].get<std::string>());
        if (layer < 0) {
            ok = ctx.Fail("no layer named \"" + j[i].get<std::string>() + "\"") && ok;
            continue;
        }
        mask |= 1u << layer;
    }
    if (ok) v.value = static_cast<int>(mask);
    return ok;
}

nlohmann::json FieldCodec<LayerMask>::Write(const LayerMask& v, SaveContext&)
{
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) {
        if (!v.Contains(i)) continue;
        const std::string& n = PhysicsLayers::Instance().LayerName(i);
        if (n.empty()) return v.value;  // an unnamed layer cannot be written by name
        names.push_back(n);
    }
    return names;
}

}  // namespace engine
