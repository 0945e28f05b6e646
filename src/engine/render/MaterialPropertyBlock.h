#pragma once

#include <string_view>

#include "engine/render/PropertyTable.h"

namespace engine {

/// Per-renderer overrides of material floats, applied with Renderer::SetPropertyBlock
/// (which copies them), so many renderers can share one look and differ in a few values.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { _floats.SetFloat(name, value); }
    /// The value, or 0 when it is not set.
    float GetFloat(std::string_view name) const { return _floats.GetFloat(name); }
    bool HasFloat(std::string_view name) const { return _floats.HasFloat(name); }
    void Clear() { _floats.Clear(); }
    bool IsEmpty() const { return _floats.Empty(); }
    const PropertyTable& Floats() const { return _floats; }
    PropertyTable& Floats() { return _floats; }

private:
    PropertyTable _floats;
};

}  // namespace engine
