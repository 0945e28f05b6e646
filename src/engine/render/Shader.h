#pragma once

#include <string_view>

namespace engine {

/// Global shader values of the current World ("BlinkFX"), read by every shader that names
/// them. Without a World, setting does nothing and reading gives 0.
class Shader {
public:
    Shader() = delete;

    static void SetGlobalFloat(std::string_view name, float value);
    /// The global value, or 0 when it was never set.
    static float GetGlobalFloat(std::string_view name);
    static bool HasGlobalFloat(std::string_view name);
};

}  // namespace engine
