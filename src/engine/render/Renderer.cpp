/*
 * Resolves a shader float from the narrowest override outwards.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Shader.h"

namespace engine {

float Renderer::ResolveFloat(std::string_view name, float fallback) const
{
    float v = fallback;
    if (_block.TryGetFloat(name, v)) return v;
    if (_material.Floats().TryGetFloat(name, v)) return v;
    // Asked first because an unset global reads as 0, which would hide fallback.
    if (Shader::HasGlobalFloat(name)) return Shader::GetGlobalFloat(name);
    return fallback;
}

}  // namespace engine
