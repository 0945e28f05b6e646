#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "backend/GlProgram.h"
#include "backend/GpuMesh.h"
#include "backend/SceneBatcher.h"
#include "backend/ShadowMap.h"

struct ImFont;

namespace engine {
class Camera;
class RenderScene;
}  // namespace engine

namespace throng::backend {

/// Draws the current World's 3D scene with OpenGL 3.3 from the main camera: the sky
/// gradient, the sun's shadow map, every built-in mesh and character body part as one
/// instanced draw per mesh kind (opaque, then translucent far to near), particles, trails
/// and 3D text, all fogged toward the horizon. Call from the frame's render phase with the
/// window's GL context current.
class Renderer {
public:
    /// Per-frame numbers of the last Render.
    struct Stats {
        int drawCalls = 0;
        std::size_t instances = 0;
        int characters = 0;
        /// CPU milliseconds spent gathering and submitting (not GPU time).
        double cpuMilliseconds = 0.0;
    };

    /// Texels per side of the sun's shadow map, and the radius (units) of the area it covers
    /// around where the camera looks; 3 cm texels, sized for software GL as much as for GPUs.
    static constexpr int SHADOW_MAP_SIZE = 1024;
    static constexpr float SHADOW_RADIUS = 16.0f;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the programs and uploads the meshes; false with the reason in error.
    bool Init(std::string& error);
    /// The font of 3D text: a font of the UI's atlas and the atlas texture (alpha in .a).
    void SetTextFont(const ImFont* font, GLuint atlasTexture, int atlasWidth, int atlasHeight);

    /// Draws the frame into the default framebuffer (width x height pixels). Without a
    /// scene or camera only the sky is drawn.
    void Render(int width, int height);

    const Stats& LastStats() const { return _stats; }
    const SceneBatcher& Batcher() const { return _batcher; }

private:
    struct TrailVertex {
        glm::vec3 position;
        glm::vec4 color;
    };
    struct TextVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct FrameLight {
        glm::vec3 direction{0.35f, -0.8f, 0.5f};
        glm::vec3 color{1.0f};
        bool shadows = true;
    };
    struct SkyColors {
        glm::vec3 zenith;
        glm::vec3 horizon;
        glm::vec3 nadir;
    };

    void DrawSky();
    void UploadInstances();
    void SetCommonUniforms(const GlProgram& program) const;
    void DrawShadows();
    void DrawMeshes(bool translucent);
    void DrawCharacters();
    void SetLitUniforms(const GlProgram& program, bool translucent) const;
    void DrawParticles();
    void DrawTrails(const engine::RenderScene& scene);
    void DrawTexts(const engine::RenderScene& scene);  // RendererText.cpp
    /// Writes this frame's bytes into a stream buffer (an array buffer), grown as needed.
    static void StreamData(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);

    GlProgram _lit;
    GlProgram _character;
    GlProgram _shadow;
    GlProgram _sky;
    GlProgram _particle;
    GlProgram _trail;
    GlProgram _text;
    std::array<GpuMesh, DRAW_MESH_COUNT> _meshes;
    std::array<GpuMesh, 2> _characterMeshes;  // by CharacterDetail
    ShadowMap _shadowMap;
    SceneBatcher _batcher;

    // Instances go to a ring of buffers written in place: by the time a buffer comes round
    // again its frame has been presented, so the write never waits for the GPU and never
    // reallocates (orphaning would fault in fresh pages every frame on software GL).
    static constexpr std::size_t BUFFER_RING = 3;
    std::array<GLuint, BUFFER_RING> _instanceBuffers{};
    std::array<std::size_t, BUFFER_RING> _instanceCapacity{};  // bytes
    std::size_t _ring = 0;
    GLuint _instanceBuffer = 0;  // this frame's
    std::array<std::size_t, DRAW_MESH_COUNT> _opaqueOffset{};
    std::array<std::size_t, DRAW_MESH_COUNT> _translucentOffset{};
    std::size_t _proxyOffset = 0;
    std::size_t _characterOffset = 0;
    // The characters' bone rows, read by the character pass as a buffer texture; a ring too.
    std::array<GLuint, BUFFER_RING> _boneBuffers{};
    std::array<std::size_t, BUFFER_RING> _boneCapacity{};  // bytes
    GLuint _boneTexture = 0;
    std::size_t _maxBoneTexels = 65536;
    bool _warnedBoneLimit = false;
    GLuint _emptyVao = 0;
    GLuint _particleVao = 0;
    GLuint _particleBuffer = 0;
    std::size_t _particleCapacity = 0;
    GLuint _trailVao = 0;
    GLuint _trailBuffer = 0;
    std::size_t _trailCapacity = 0;
    GLuint _textVao = 0;
    GLuint _textBuffer = 0;
    std::size_t _textCapacity = 0;
    std::vector<TrailVertex> _trailVertices;
    std::vector<TextVertex> _textVertices;

    const ImFont* _font = nullptr;
    GLuint _fontTexture = 0;
    glm::vec2 _fontTexel{1.0f};

    // This frame's view.
    glm::mat4 _viewProj{1.0f};
    glm::mat4 _lightViewProj{1.0f};
    glm::vec3 _cameraPosition{0.0f};
    glm::vec3 _cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 _cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec2 _fog{40.0f, 150.0f};
    FrameLight _light;
    SkyColors _skyColors{};
    float _blink = 0.0f;
    bool _shadowsDrawn = false;
    Stats _stats;
};

}  // namespace throng::backend
