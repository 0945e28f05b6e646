#pragma once

namespace throng::backend {

/// GLSL 3.30 sources of the renderer's programs. Instanced programs share the vertex
/// layout: 0 position, 1 normal, 2 capsule cap sign (per vertex); 3..5 model rows, 6 colour,
/// 7 params, 8 extra (per instance, see InstanceData).
class ShaderSource {
public:
    ShaderSource() = delete;

    /// Lit instanced meshes: sun with shadow map, sky ambient, fog, "_Active", "_Dead",
    /// "_Checker", "_Emission", the character rim light and "BlinkFX".
    static const char* LitVertex();
    static const char* LitFragment();
    /// The crowd: the character mesh once per character, its parts placed by the bone rows;
    /// shaded by LitFragment.
    static const char* CharacterVertex();
    /// Depth-only pass of the shadow casters into the light's map.
    static const char* ShadowVertex();
    static const char* ShadowFragment();
    /// Full-screen sky gradient behind everything.
    static const char* SkyVertex();
    static const char* SkyFragment();
    /// Camera-facing soft round particles.
    static const char* ParticleVertex();
    static const char* ParticleFragment();
    /// Unlit coloured ribbons (trails), fogged.
    static const char* TrailVertex();
    static const char* TrailFragment();
    /// Glyph quads of 3D text with a soft dark outline.
    static const char* TextVertex();
    static const char* TextFragment();
};

}  // namespace throng::backend
