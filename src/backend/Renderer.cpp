/*
 * Draws one frame of the world with OpenGL. Init must succeed once, with a current context, before
 * Render runs. Render settles the camera, sky colours and light in members that the later passes
 * read, lets the batcher gather what is visible, and copies that into shared buffers whose byte
 * offsets the draws use. The passes then run in a fixed order: shadow map, opaque meshes,
 * characters, sky, and last the blended things, which test depth without writing it. Without a
 * scene or a camera the frame is just the sky.
 */
#include "backend/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "backend/ShaderSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TrailRenderer.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

namespace throng::backend {

using engine::PrimitiveMesh;

namespace {

// Flat things are seen from both sides (gate panels, the finish strip from below).
bool IsTwoSided(DrawMesh mesh) { return mesh == DrawMesh::Plane || mesh == DrawMesh::Quad; }

glm::vec3 Rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }

// The main camera wins; otherwise the first active one in the scene's list is used. Null is a
// normal result, and Render then stops after the sky.
engine::Camera* FindCamera(const engine::RenderScene& scene)
{
    if (engine::Camera* main = engine::Camera::Main()) return main;
    for (engine::Camera* c : scene.Cameras()) {
        if (c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

// The camera's world matrix to draw with. The brain places the main camera every frame from
// the live virtual camera, which the game moves in its fixed steps: the camera is drawn
// shifted by how far the virtual camera's drawn pose lies from its live one, which keeps the
// brain's noise. A camera without a brain is drawn from its own pose.
glm::mat4 DrawnCameraMatrix(engine::RenderScene& scene, const engine::Camera& camera)
{
    const engine::Transform& own = *camera.GetTransform();
    const auto* brain = camera.GetComponent<engine::CameraBrain>();
    const engine::VirtualCamera* live = brain != nullptr ? brain->ActiveVirtualCamera() : nullptr;
    // Declared outside the branches because the matrix DrawMatrix returns by reference may live in
    // it, so it must outlast that reference.
    glm::mat4 blended;
    if (live == nullptr) {
        scene.Track(own);
        return scene.DrawMatrix(own, blended);
    }
    const engine::Transform& followed = *live->GetTransform();
    scene.Track(followed);
    const glm::mat4& drawn = scene.DrawMatrix(followed, blended);
    const glm::mat4& now = followed.LocalToWorldMatrix();
    // The addresses are compared, not the values: when DrawMatrix hands back the live matrix
    // itself there is no shift to apply, and the inverse is saved.
    if (&drawn == &now) return own.LocalToWorldMatrix();
    // Read from the right: the camera's pose, taken into the virtual camera's live space, then
    // placed by its drawn pose. With the virtual camera live at x = 10 but drawn at 9.5, and the
    // brain's noise holding the camera at 10.1, the camera is drawn at 9.6.
    return drawn * glm::affineInverse(now) * own.LocalToWorldMatrix();
}


}  // namespace

// Grows a stream buffer to hold bytes and orphans the old storage, so the driver never
// waits for last frame's draws before we write this frame's data; then writes it.
void Renderer::StreamData(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Growth is by at least half, so a slowly rising load does not resize every frame: from 1000
    // bytes, a need of 1200 gives 1500, a need of 4000 gives 4000. Capacity never shrinks here.
    if (bytes > capacity) capacity = std::max(bytes, capacity + capacity / 2);
    // Runs on every call, not just on growth, since passing null for the data is what detaches the
    // old storage. The whole capacity is asked for, so the size stays steady between frames.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

Renderer::Renderer() = default;

// Needs the GL context to be current still. The zero checks cover an Init that returned early,
// before some of the names were generated.
Renderer::~Renderer()
{
    const GLuint buffers[] = {_particleBuffer, _trailBuffer, _textBuffer};
    for (GLuint b : buffers) {
        if (b != 0) glDeleteBuffers(1, &b);
    }
    // Testing the first name is enough, because glGenBuffers fills the whole ring in one call.
    if (_instanceBuffers[0] != 0) glDeleteBuffers(static_cast<GLsizei>(BUFFER_RING), _instanceBuffers.data());
    if (_boneBuffers[0] != 0) glDeleteBuffers(static_cast<GLsizei>(BUFFER_RING), _boneBuffers.data());
    if (_boneTexture != 0) glDeleteTextures(1, &_boneTexture);
    const GLuint arrays[] = {_emptyVao, _particleVao, _trailVao, _textVao};
    for (GLuint a : arrays) {
        if (a != 0) glDeleteVertexArrays(1, &a);
    }
}

// Stops at the first failure and returns false, leaving what was already created to the
// destructor. Changes vertex array and buffer bindings as it goes, and ends with no vertex array
// bound.
bool Renderer::Init(std::string& error)
{
    if (!_lit.Build("lit", ShaderSource::LitVertex(), ShaderSource::LitFragment(), error)) return false;
    // Characters share the lit fragment shader and differ in the vertex stage alone, which is why
    // SetLitUniforms can serve both programs.
    if (!_character.Build("character", ShaderSource::CharacterVertex(), ShaderSource::LitFragment(), error)) return false;
    if (!_shadow.Build("shadow", ShaderSource::ShadowVertex(), ShaderSource::ShadowFragment(), error)) return false;
    if (!_sky.Build("sky", ShaderSource::SkyVertex(), ShaderSource::SkyFragment(), error)) return false;
    if (!_particle.Build("particle", ShaderSource::ParticleVertex(), ShaderSource::ParticleFragment(), error)) return false;
    if (!_trail.Build("trail", ShaderSource::TrailVertex(), ShaderSource::TrailFragment(), error)) return false;
    if (!_text.Build("text", ShaderSource::TextVertex(), ShaderSource::TextFragment(), error)) return false;

    // The enum value is the index into _meshes, and the draw loops rely on the same numbering.
    for (std::size_t i = 0; i < DRAW_MESH_COUNT; ++i) _meshes[i].Upload(MeshBuilder::Build(static_cast<DrawMesh>(i)));
    _characterMeshes[static_cast<std::size_t>(CharacterDetail::Near)].Upload(MeshBuilder::Character(true), GpuMesh::Layout::Character);
    _characterMeshes[static_cast<std::size_t>(CharacterDetail::Far)].Upload(MeshBuilder::Character(false), GpuMesh::Layout::Character);
    // Just names for now: UploadInstances gives the bone buffers storage when characters first
    // appear, and DrawCharacters attaches the current one to the texture.
    glGenBuffers(static_cast<GLsizei>(BUFFER_RING), _boneBuffers.data());
    glGenTextures(1, &_boneTexture);
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // If the query yields nothing, _maxBoneTexels keeps the value it had.
    if (maxTexels > 0) _maxBoneTexels = static_cast<std::size_t>(maxTexels);
    if (!_shadowMap.Create(SHADOW_MAP_SIZE)) {
        error = "the shadow map framebuffer is not supported by this driver";
        return false;
    }

    // No attribute pointers are set for these here, because the buffer and the byte offset vary by
    // frame and by mesh; both are passed along with each DrawInstanced call.
    glGenBuffers(static_cast<GLsizei>(BUFFER_RING), _instanceBuffers.data());
    _instanceBuffer = _instanceBuffers[0];
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes, as with the sky triangle.
    glGenVertexArrays(1, &_emptyVao);

    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleBuffer);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // A particle record is read as two vec4 attributes, at bytes 0 and 16. The divisor of 1
    // advances them once per instance, so the four corners of a quad see the same record. Changing
    // ParticleInstance means changing this loop.
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(a * sizeof(glm::vec4)));
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &_trailVao);
    glGenBuffers(1, &_trailBuffer);
    glBindVertexArray(_trailVao);
    // glVertexAttribPointer stores the buffer bound at that moment in the vertex array. StreamData
    // later replaces the storage but keeps the buffer name, so this setup stays valid for every
    // frame.
    glBindBuffer(GL_ARRAY_BUFFER, _trailBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), reinterpret_cast<void*>(offsetof(TrailVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), reinterpret_cast<void*>(offsetof(TrailVertex, color)));

    glGenVertexArrays(1, &_textVao);
    glGenBuffers(1, &_textBuffer);
    glBindVertexArray(_textVao);
    glBindBuffer(GL_ARRAY_BUFFER, _textBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, color)));
    glBindVertexArray(0);
    _trailVertices.reserve(1024);
    _textVertices.reserve(1024);
    return true;
}

// Callers make the program current with Use first. The values are those Render worked out earlier
// in the same frame, so this must not run before the camera and sky are settled.
void Renderer::SetCommonUniforms(const GlProgram& p) const
{
    p.Set("uViewProj", _viewProj);
    p.Set("uCameraPos", _cameraPosition);
    p.Set("uFog", _fog);
    p.Set("uSkyZenith", _skyColors.zenith);
    p.Set("uSkyHorizon", _skyColors.horizon);
    p.Set("uSkyNadir", _skyColors.nadir);
}

void Renderer::Render(int width, int height)
{
    const auto started = std::chrono::steady_clock::now();
    _stats = Stats{};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The scissor test and the depth mask also limit glClear: a leftover scissor box would clear
    // part of the window, and a mask left off would keep last frame's depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.8f, 0.9f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    engine::RenderScene* scene = engine::RenderScene::Find();
    engine::Camera* camera = scene ? FindCamera(*scene) : nullptr;

    // The camera's clear colour is the sky at the horizon; zenith and the void below derive
    // from it so that a scene tints its whole sky with one value.
    const glm::vec3 clear = camera ? Rgb(camera->GetClearColor()) : glm::vec3(0.72f, 0.86f, 0.97f);
    // With the fallback colour, red 0.72 becomes 0.72 * 0.55 + 0.45 = 0.846 at the horizon, 0.396
    // at the zenith and 0.36 in the void.
    _skyColors.horizon = glm::mix(clear, glm::vec3(1.0f), 0.45f);
    _skyColors.zenith = clear * glm::vec3(0.55f, 0.76f, 0.98f);
    // The void under the track is a deeper blue than the road's grey, so an edge reads at once.
    _skyColors.nadir = clear * glm::vec3(0.50f, 0.70f, 0.95f);

    glm::mat4 view(1.0f);
    glm::mat4 projection(1.0f);
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    glm::mat4 culling(1.0f);
    if (camera != nullptr) {
        const glm::mat4 drawn = DrawnCameraMatrix(*scene, *camera);
        const glm::vec3 position(drawn[3]);
        // Only position and rotation go on to the view matrix, so a scale on the camera's
        // transform is not passed to it. The columns of a matrix product drift from unit length,
        // hence the normalize.
        const glm::quat rotation = glm::normalize(glm::quat_cast(glm::mat3(drawn)));
        view = engine::Matrix::WorldToCamera(position, rotation);
        projection = camera->ProjectionMatrix();
        // A custom culling matrix changes what the batcher gathers, not how it is projected:
        // _viewProj is still built from projection and view.
        culling = camera->HasCustomCullingMatrix() ? camera->CullingMatrix() : projection * view;
        _cameraPosition = position;
        forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        // Right and up are kept for the particles, which are spread along them to face the camera;
        // right is also the fallback direction for trails.
        _cameraRight = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        _cameraUp = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        const float far = camera->GetFarClipPlane();
        // Both distances follow the far plane until their caps: a far plane of 50 gives 22.5 and
        // 49, one of 1000 gives 45 and 160. The second stays short of the far plane.
        _fog = glm::vec2(std::min(far * 0.45f, 45.0f), std::min(far * 0.98f, 160.0f));
    } else {
        projection = glm::perspective(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.3f, 1000.0f);
    }
    _viewProj = projection * view;

    // Start from the defaults each frame, so a light that was switched off leaves nothing behind.
    // The default direction is normalized here because the loop may find no active light.
    _light = FrameLight{};
    _light.direction = glm::normalize(_light.direction);
    if (scene != nullptr) {
        // The first active light in the scene's list is the one used; the break ignores the
        // others. Its intensity is folded into the colour.
        for (const engine::Light* l : scene->Lights()) {
            if (!l->IsActiveAndEnabled()) continue;
            _light.direction = glm::normalize(l->Direction());
            _light.color = Rgb(l->GetColor()) * l->GetIntensity();
            _light.shadows = l->GetShadows();
            break;
        }
    }
    _blink = scene ? scene->GlobalFloats().GetFloat("BlinkFX") : 0.0f;

    if (scene == nullptr || camera == nullptr) {
        DrawSky();
        glBindVertexArray(0);
        _stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return;
    }

    // Pixels covered by one unit at distance 1. For a height of 1080 and a 60 degree vertical
    // field of view this is 1080 / (2 * 0.577), about 935, so at distance 10 a unit covers about
    // 94 pixels.
    const float pixelsPerUnit =
        static_cast<float>(height) / (2.0f * std::tan(glm::radians(camera->GetFieldOfView()) * 0.5f));
    _batcher.Gather(*scene, culling, _cameraPosition, forward, pixelsPerUnit);
    _stats.instances = _batcher.InstanceCount();
    _stats.characters = _batcher.CharacterCount();
    UploadInstances();

    // Shadows around where the camera looks at the ground (the crowd), or ahead of it.
    glm::vec3 focus = _cameraPosition + forward * 12.0f;
    // The sight line meets the ground plane y = 0 at distance t. From height 10 with forward.y =
    // -0.5, t is 20, and the focus moves a little further along the horizontal view direction. A
    // nearly level view would send t towards infinity, and a camera below the ground looking down
    // gives a negative t; both keep the point 12 units ahead.
    if (forward.y < -0.05f) {
        const float t = -_cameraPosition.y / forward.y;
        if (t > 0.0f && t < 60.0f) focus = _cameraPosition + forward * t + glm::vec3(forward.x, 0.0f, forward.z) * 6.0f;
    }
    _lightViewProj = ShadowMap::FitLight(_light.direction, focus, SHADOW_RADIUS, _shadowMap.Size());
    // Remembered for SetLitUniforms: when the pass is skipped the map still holds an older frame,
    // and a shadow strength of 0 keeps it out of the lighting.
    _shadowsDrawn = _light.shadows;
    if (_shadowsDrawn) DrawShadows();

    // The shadow pass draws into its own target at its own size, so the window's framebuffer and
    // viewport are set again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // World-to-camera turns the left-handed world into GL's right-handed view, which mirrors
    // the winding: outward faces arrive clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    DrawMeshes(false);
    DrawCharacters();
    DrawSky();

    glEnable(GL_BLEND);
    // Alpha has its own factors so that a target alpha of 1 stays 1: a source alpha of 0.25 gives
    // 0.25 + 1 * 0.75. The plain factors would give 0.8125 and leave the window's alpha partly
    // see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Must come after DrawSky, which turns depth writes back on. Blended things are hidden by
    // opaque ones in front but do not cut holes into each other.
    glDepthMask(GL_FALSE);
    DrawMeshes(true);
    DrawTrails(*scene);
    DrawParticles();
    DrawTexts(*scene);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    _stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Sets all the depth, blend and cull state it needs, because Render also calls it on the path
// without a camera, where no earlier pass has prepared anything.
void Renderer::DrawSky()
{
    // A full-screen triangle on the far plane, after the opaque scene: the depth test leaves
    // it only the pixels nothing covers, which in the game's view is a small part.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal matters: the cleared depth is 1, the same as the triangle's on the far plane,
    // and a strict less would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _sky.Use();
    _sky.Set("uInvViewProj", glm::inverse(_viewProj));
    _sky.Set("uCameraPos", _cameraPosition);
    _sky.Set("uLightDir", _light.direction);
    _sky.Set("uLightColor", _light.color);
    _sky.Set("uSkyZenith", _skyColors.zenith);
    _sky.Set("uSkyHorizon", _skyColors.horizon);
    _sky.Set("uSkyNadir", _skyColors.nadir);
    glBindVertexArray(_emptyVao);
    // No attributes are bound, so the three corners have to come from the vertex index in the
    // shader.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++_stats.drawCalls;
}

// Packs the frame's instances into one buffer in two passes: first the byte offsets and the total,
// then the copies. With 3 opaque and 2 translucent boxes, the opaque boxes start at 0, the
// translucent ones at 3 records and the opaque spheres at 5. The draw methods reuse these offsets,
// so the batches must not change between here and the last draw.
void Renderer::UploadInstances()
{
    std::size_t total = 0;
    for (std::size_t k = 0; k < DRAW_MESH_COUNT; ++k) {
        const auto mesh = static_cast<DrawMesh>(k);
        _opaqueOffset[k] = total;
        total += _batcher.Opaque(mesh).size() * sizeof(InstanceData);
        _translucentOffset[k] = total;
        total += _batcher.Translucent(mesh).size() * sizeof(InstanceData);
    }
    _proxyOffset = total;
    total += _batcher.ShadowProxies().size() * sizeof(InstanceData);
    // Near characters, then far ones: one run of instances, one run of bones.
    _characterOffset = total;
    total += static_cast<std::size_t>(_batcher.CharacterCount()) * sizeof(CharacterInstance);
    // With nothing to upload the ring stays where it is; the draws skip empty batches, so the old
    // buffer is not read.
    if (total == 0) return;
    // Moving to the next buffer lets this frame be written while the GPU may still be reading the
    // previous one. Instances and bones share the index, so both always belong to the same frame.
    _ring = (_ring + 1) % BUFFER_RING;
    _instanceBuffer = _instanceBuffers[_ring];
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Capacity is tracked per ring slot, so after a jump in load each slot grows when its turn
    // comes. Unlike StreamData, storage is replaced only on growth.
    std::size_t& capacity = _instanceCapacity[_ring];
    if (total > capacity) {
        capacity = std::max(total, capacity + capacity / 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    for (std::size_t k = 0; k < DRAW_MESH_COUNT; ++k) {
        const auto mesh = static_cast<DrawMesh>(k);
        const auto& opaque = _batcher.Opaque(mesh);
        const auto& translucent = _batcher.Translucent(mesh);
        if (!opaque.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_opaqueOffset[k]),
                            static_cast<GLsizeiptr>(opaque.size() * sizeof(InstanceData)), opaque.data());
        }
        if (!translucent.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_translucentOffset[k]),
                            static_cast<GLsizeiptr>(translucent.size() * sizeof(InstanceData)), translucent.data());
        }
    }
    const auto& proxies = _batcher.ShadowProxies();
    if (!proxies.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_proxyOffset),
                        static_cast<GLsizeiptr>(proxies.size() * sizeof(InstanceData)), proxies.data());
    }
    if (_batcher.CharacterCount() > 0) {
        const auto& near = _batcher.Characters(CharacterDetail::Near);
        const auto& far = _batcher.Characters(CharacterDetail::Far);
        if (!near.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_characterOffset),
                            static_cast<GLsizeiptr>(near.size() * sizeof(CharacterInstance)), near.data());
        }
        if (!far.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_characterOffset + near.size() * sizeof(CharacterInstance)),
                            static_cast<GLsizeiptr>(far.size() * sizeof(CharacterInstance)), far.data());
        }
        // Bones follow the same order as the instances, near then far. With 3 near characters, the
        // first far one is character 3 in both runs, and DrawCharacters counts on that to find its
        // bones.
        const auto& nearBones = _batcher.BoneRows(CharacterDetail::Near);
        const auto& farBones = _batcher.BoneRows(CharacterDetail::Far);
        const std::size_t nearBytes = nearBones.size() * sizeof(glm::vec4);
        const std::size_t bytes = nearBytes + farBones.size() * sizeof(glm::vec4);
        glBindBuffer(GL_TEXTURE_BUFFER, _boneBuffers[_ring]);
        std::size_t& boneCapacity = _boneCapacity[_ring];
        if (bytes > boneCapacity) {
            boneCapacity = std::max(bytes, boneCapacity + boneCapacity / 2);
            glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(boneCapacity), nullptr, GL_DYNAMIC_DRAW);
        }
        if (nearBytes > 0) glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(nearBytes), nearBones.data());
        if (!farBones.empty()) {
            glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(nearBytes), static_cast<GLsizeiptr>(bytes - nearBytes),
                            farBones.data());
        }
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }
}

// Fills the shadow map from the opaque batches and the characters' proxies. Translucent meshes are
// left out, so they cast no shadow. Needs UploadInstances and _lightViewProj first.
void Renderer::DrawShadows()
{
    _shadowMap.BeginPass();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Flat meshes have to cast a shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so lit surfaces
    // do not shadow themselves in stripes. It is switched off at the end so the colour passes keep
    // their true depth.
    glPolygonOffset(1.5f, 2.0f);
    _shadow.Use();
    _shadow.Set("uLightViewProj", _lightViewProj);
    for (std::size_t k = 0; k < DRAW_MESH_COUNT; ++k) {
        const auto mesh = static_cast<DrawMesh>(k);
        const std::size_t count = _batcher.Opaque(mesh).size();
        if (count == 0) continue;
        _meshes[k].DrawInstanced(_instanceBuffer, _opaqueOffset[k], count);
        ++_stats.drawCalls;
    }
    if (!_batcher.ShadowProxies().empty()) {
        _meshes[static_cast<std::size_t>(DrawMesh::BodyPart)].DrawInstanced(_instanceBuffer, _proxyOffset,
                                                                            _batcher.ShadowProxies().size());
        ++_stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Makes p current and sets everything the lit fragment shader shares between meshes and
// characters. Leaves texture unit 0 active with the shadow map bound.
void Renderer::SetLitUniforms(const GlProgram& p, bool translucent) const
{
    p.Use();
    SetCommonUniforms(p);
    p.Set("uLightViewProj", _lightViewProj);
    p.Set("uLightDir", _light.direction);
    p.Set("uLightColor", _light.color * 0.62f);
    // The sky's ambient is white pulled 40% towards the zenith colour, then dimmed: a zenith red
    // of 0.396 gives 0.758 * 0.46, about 0.35.
    p.Set("uAmbientSky", glm::mix(glm::vec3(1.0f), _skyColors.zenith, 0.4f) * 0.46f);
    p.Set("uAmbientGround", glm::vec3(0.30f, 0.29f, 0.30f));
    p.Set("uBlink", _blink);
    // Translucent panels take no shadow: a post's shadow across a gate reads as a crack.
    p.Set("uShadowStrength", _shadowsDrawn && !translucent ? 0.75f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _shadowMap.Texture());
    p.Set("uShadowMap", 0);
}

// Draws one instanced call per mesh that has instances. Blending, depth writes and the front-face
// winding are the caller's to set; culling is handled here per mesh and left off, so the trails
// and particles that follow show both sides.
void Renderer::DrawMeshes(bool translucent)
{
    SetLitUniforms(_lit, translucent);
    for (std::size_t k = 0; k < DRAW_MESH_COUNT; ++k) {
        const auto mesh = static_cast<DrawMesh>(k);
        const std::size_t count = translucent ? _batcher.Translucent(mesh).size() : _batcher.Opaque(mesh).size();
        if (count == 0) continue;
        if (IsTwoSided(mesh)) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        _meshes[k].DrawInstanced(_instanceBuffer, translucent ? _translucentOffset[k] : _opaqueOffset[k], count);
        ++_stats.drawCalls;
    }
    glDisable(GL_CULL_FACE);
}

void Renderer::DrawCharacters()
{
    std::size_t total = static_cast<std::size_t>(_batcher.CharacterCount());
    if (total == 0) return;
    // The smallest GL 3.3 buffer texture holds the bones of about two thousand characters;
    // drivers offer far more, but past the limit the rest are not drawn rather than garbled.
    const std::size_t limit = _maxBoneTexels / SceneBatcher::BONE_ROWS;
    // A bone row takes one texel, so the limit is the texel count divided by the rows per
    // character. The flag keeps the warning from repeating every frame.
    if (total > limit && !_warnedBoneLimit) {
        _warnedBoneLimit = true;
        engine::Log::Warning("renderer: this GL driver draws at most " + std::to_string(limit) + " characters");
    }
    SetLitUniforms(_character, false);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, _boneTexture);
    // Attached again each frame because the ring has moved to another buffer. One RGBA32F texel is
    // one vec4 row.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, _boneBuffers[_ring]);
    _character.Set("uBones", 1);
    glEnable(GL_CULL_FACE);
    std::size_t first = 0;
    for (const CharacterDetail detail : {CharacterDetail::Near, CharacterDetail::Far}) {
        // With a limit of 2000, 1500 near and 900 far characters draw 1500 and 500. With 2100 near
        // ones, 2000 are drawn and first becomes 2100; the comparison then yields 0, where the
        // unsigned subtraction would wrap to a huge count.
        const std::size_t count = std::min(_batcher.Characters(detail).size(), limit > first ? limit - first : 0);
        if (count > 0) {
            // The instance index starts at 0 in each draw call, so the shader needs this offset to
            // reach the far characters' bones.
            _character.Set("uFirstCharacter", static_cast<int>(first));
            _characterMeshes[static_cast<std::size_t>(detail)].DrawInstanced(
                _instanceBuffer, _characterOffset + first * sizeof(CharacterInstance), count);
            ++_stats.drawCalls;
        }
        // Advances by the uploaded count, not the drawn one, to stay in step with the buffer
        // layout.
        first += _batcher.Characters(detail).size();
    }
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    // Back to unit 0, which the other passes expect to be active.
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::DrawParticles()
{
    const auto& particles = _batcher.Particles();
    if (particles.empty()) return;
    StreamData(_particleBuffer, _particleCapacity, particles.data(), particles.size() * sizeof(ParticleInstance));
    _particle.Use();
    SetCommonUniforms(_particle);
    _particle.Set("uCameraRight", _cameraRight);
    _particle.Set("uCameraUp", _cameraUp);
    glBindVertexArray(_particleVao);
    // Four strip vertices per particle, one instance each. Blending and the depth mask come from
    // Render.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++_stats.drawCalls;
}

// Turns every visible trail into camera-facing ribbons and draws them together in one call. The
// vertices are rebuilt each frame because the ribbons turn with the camera.
void Renderer::DrawTrails(const engine::RenderScene& scene)
{
    _trailVertices.clear();
    for (const engine::TrailRenderer* trail : scene.TrailRenderers()) {
        if (!trail->IsTrailVisible()) continue;
        const auto points = trail->Points();
        if (points.empty()) continue;
        const glm::vec3 head = trail->GetTransform()->GetPosition();
        // The object's current position is added as a last point of age 0, so the ribbon reaches
        // the object and a single stored point already gives a segment.
        const std::size_t n = points.size() + 1;
        // The floor avoids dividing by zero for a trail with no lifetime.
        const float life = std::max(trail->GetTime(), 1e-4f);
        const engine::Color tint = trail->GetColor();
        auto pointAt = [&](std::size_t i) { return i < points.size() ? points[i].position : head; };
        auto ageAt = [&](std::size_t i) { return i < points.size() ? points[i].age : 0.0f; };
        for (std::size_t i = 0; i + 1 < n; ++i) {
            TrailVertex quad[4];
            for (int e = 0; e < 2; ++e) {
                const std::size_t j = i + static_cast<std::size_t>(e);
                const glm::vec3 p = pointAt(j);
                // The direction runs from the previous point to the next, clamped at both ends. It
                // depends on the point alone, so two neighbouring segments compute the same edge
                // there and join without a gap.
                const glm::vec3 along = pointAt(std::min(j + 1, n - 1)) - pointAt(j > 0 ? j - 1 : 0);
                // Perpendicular to both the trail and the line of sight, which turns the ribbon's
                // flat side to the camera. The product vanishes when the trail points straight at
                // the camera or its points coincide, and the camera's right stands in.
                glm::vec3 side = glm::cross(along, p - _cameraPosition);
                const float len = glm::length(side);
                side = len > 1e-6f ? side / len : _cameraRight;
                // 0 at the head, 1 at the oldest point.
                const float t = std::clamp(ageAt(j) / life, 0.0f, 1.0f);
                // At age 0.5 of a lifetime of 2, t is 0.25: widths 0.4 to 0 give 0.3, so each edge
                // lies 0.15 from the centre.
                const float width = glm::mix(trail->startWidth, trail->endWidth, t);
                const engine::Color c = engine::Color::Lerp(trail->startColor, trail->endColor, t);
                const glm::vec4 color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
                quad[e * 2 + 0] = TrailVertex{p - side * (0.5f * width), color};
                quad[e * 2 + 1] = TrailVertex{p + side * (0.5f * width), color};
            }
            // Corners 0 and 1 lie at point i, 2 and 3 at the next; the two triangles share the
            // edge from 1 to 2. Four points including the head make 3 segments and 18 vertices.
            const int order[6] = {0, 1, 2, 1, 3, 2};
            for (int o : order) _trailVertices.push_back(quad[o]);
        }
    }
    if (_trailVertices.empty()) return;
    StreamData(_trailBuffer, _trailCapacity, _trailVertices.data(), _trailVertices.size() * sizeof(TrailVertex));
    _trail.Use();
    SetCommonUniforms(_trail);
    glBindVertexArray(_trailVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_trailVertices.size()));
    ++_stats.drawCalls;
}

}  // namespace throng::backend
