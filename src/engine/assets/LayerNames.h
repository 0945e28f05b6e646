#pragma once

#include <string>

namespace engine {

/// Names of the 32 physics layers, from assets/settings/physics_layers.json (layer 0 is
/// "Default" when the file is missing).
class LayerNames {
public:
    /// Index of a named layer, or -1.
    static int NameToLayer(const std::string& name);
    /// Name of a layer index, or empty.
    static std::string LayerToName(int layer);
};

}  // namespace engine
