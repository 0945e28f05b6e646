/*
 * Reads and writes a material as a JSON object, handing the colour and the float table to their
 * own codecs and reporting unknown keys.
 */
#include "engine/render/Material.h"

namespace engine {

bool FieldCodec<Material>::Read(const nlohmann::json& j, Material& v, LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("a material object {\"color\": ..., \"floats\": {...}}", j);
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        // The codec runs before "&& ok", so a key is still read after an earlier one failed. A key
        // left out keeps the value v had.
        if (it.key() == "color") ok = FieldCodec<Color>::Read(it.value(), v._color, ctx) && ok;
        else if (it.key() == "floats") ok = FieldCodec<PropertyTable>::Read(it.value(), v._floats, ctx) && ok;
        else ok = ctx.Fail("unknown key \"" + it.key() + "\" of a material (color, floats)");
    }
    return ok;
}

nlohmann::json FieldCodec<Material>::Write(const Material& v, SaveContext& ctx)
{
    return {{"color", FieldCodec<Color>::Write(v._color, ctx)}, {"floats", FieldCodec<PropertyTable>::Write(v._floats, ctx)}};
}

}  // namespace engine
