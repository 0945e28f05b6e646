#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/math/Color.h"
#include "engine/render/PropertyTable.h"

namespace engine {

/// Surface settings of one renderer: its colour and float properties ("_Active", "_Dead",
/// whatever its shader reads). Each renderer owns its material instance, so changing it
/// affects that renderer only.
class Material {
public:
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    void SetFloat(std::string_view name, float value) { _floats.SetFloat(name, value); }
    /// The property, or 0 when it is not set.
    float GetFloat(std::string_view name) const { return _floats.GetFloat(name); }
    bool HasFloat(std::string_view name) const { return _floats.HasFloat(name); }
    const PropertyTable& Floats() const { return _floats; }

private:
    friend struct FieldCodec<Material>;
    Color _color = Color::White();
    PropertyTable _floats;
};

/// JSON: {"color": "#3080FF", "floats": {"_Active": 0}} (both optional).
template <> struct FieldCodec<Material> {
    static bool Read(const nlohmann::json& j, Material& v, LoadContext& ctx);
    static nlohmann::json Write(const Material& v, SaveContext& ctx);
};

}  // namespace engine
