/*
 * Maps physics layer names to indices and back through a table of 32 names, read from the settings
 * file on first use and kept for the rest of the run.
 */
#include "engine/assets/LayerNames.h"

#include <array>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

const std::array<std::string, 32>& Names()
{
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        // Set before the file is read, so the early returns below still give layer 0 its name.
        n[0] = "Default";
        LoadContext ctx("settings/physics_layers.json");
        nlohmann::json j;
        if (!Assets::ReadJson(ctx.File(), j, ctx)) return n;
        if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array() || j["layers"].size() > 32) {
            Log::Error(ctx.File() + ": /layers: expected an array of at most 32 layer names");
            return n;
        }
        for (std::size_t i = 0; i < j["layers"].size(); ++i) {
            // An entry that is not a string leaves its slot as it was and does not shift the later
            // ones.
            if (j["layers"][i].is_string()) n[i] = j["layers"][i].get<std::string>();
        }
        return n;
    }();
    return names;
}

}  // namespace

int LayerNames::NameToLayer(const std::string& name)
{
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Unnamed slots hold "", so without the empty test an empty name would match one of them.
        // For a duplicate name the lowest index wins.
        if (!name.empty() && names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string LayerNames::LayerToName(int layer)
{
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

}  // namespace engine
