#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

/// Base of everything drawn with a material: mesh renderers, the skinned character and
/// trails. Drawn while enabled and active; GetComponent<Renderer>() finds any of them.
class Renderer : public Component {
public:
    /// This renderer's own material instance.
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    Color GetColor() const { return _material.GetColor(); }
    void SetColor(const Color& color) { _material.SetColor(color); }

    /// Copies the block's values; they override the material's for this renderer only.
    /// An empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block.Floats(); }
    /// Copies the renderer's current overrides into block.
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block.Floats() = _block; }
    bool HasPropertyBlock() const { return !_block.Empty(); }

    /// What the shader reads for name: the property block's value, else the material's,
    /// else the global shader float, else fallback.
    float ResolveFloat(std::string_view name, float fallback = 0.0f) const;

    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }
    /// Drawn this frame: enabled and its object active in the hierarchy.
    bool IsVisible() const { return IsActiveAndEnabled(); }

protected:
    Material _material;
    PropertyTable _block;
    bool _castShadows = true;
};

}  // namespace engine
