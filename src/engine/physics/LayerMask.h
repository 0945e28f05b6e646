#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/FieldCodec.h"

namespace engine {

/// A set of physics layers as a bit mask (bit i = layer i), with lookups by layer name in
/// the project's PhysicsLayers table. Converts to and from int.
struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int mask) : value(mask) {}
    operator int() const { return value; }

    /// Index of the named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// Name of layer 0..31, "" when unnamed.
    static std::string LayerToName(int layer);
    /// Mask of the named layers; unknown names are skipped (and logged).
    static int GetMask(std::initializer_list<std::string_view> names);
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(value) >> layer) & 1u); }
};

/// In JSON a layer mask is a list of layer names (["Ground", "Road"]) or a plain integer.
template <> struct FieldCodec<LayerMask> {
    static bool Read(const nlohmann::json& j, LayerMask& v, LoadContext& ctx);
    static nlohmann::json Write(const LayerMask& v, SaveContext& ctx);
};

}  // namespace engine
