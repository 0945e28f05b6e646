#pragma once

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/render/LiveList.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/PropertyTable.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class TextMesh;
class TrailRenderer;

/// What there is to draw in the current World: registries of the enabled render components
/// (kept up to date as they are enabled and disabled, so the backend gathers a frame
/// without searching or allocating), the global shader floats, and the per-frame
/// simulation of particles and trails (Order 300: after the animators and the camera brain).
class RenderScene final : public WorldSystem {
public:
    static constexpr int ORDER = 300;

    /// The current World's scene, created on first use; nullptr without a World.
    static RenderScene* Current();
    /// The current World's scene if it exists already.
    static RenderScene* Find();

    int Order() const override { return ORDER; }
    /// Simulates particles and trails, then applies the stop actions of finished effects.
    void OnLateFrame(float deltaTime) override;
    /// Raises every enabled camera's OnPreCull before the backend draws.
    void OnRender() override;

    /// Enabled mesh renderers of one mesh kind (their objects active), in no fixed order.
    const std::vector<MeshRenderer*>& MeshRenderers(PrimitiveMesh mesh) const
    {
        return _meshes[static_cast<std::size_t>(mesh)].Items();
    }
    const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderers() const { return _skinned.Items(); }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles.Items(); }
    const std::vector<TrailRenderer*>& TrailRenderers() const { return _trails.Items(); }
    const std::vector<TextMesh*>& TextMeshes() const { return _texts.Items(); }
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return _cameras.Items(); }
    const std::vector<Light*>& Lights() const { return _lights.Items(); }

    /// Shader globals ("BlinkFX"); see Shader.
    PropertyTable& GlobalFloats() { return _globals; }
    const PropertyTable& GlobalFloats() const { return _globals; }

    // Registration, called by the components from OnEnable / OnDisable.
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(SkinnedMeshRenderer* r);
    void Remove(SkinnedMeshRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);
    void Add(TextMesh* t);
    void Remove(TextMesh* t);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);

private:
    std::array<LiveList<MeshRenderer>, PRIMITIVE_MESH_COUNT> _meshes;
    LiveList<SkinnedMeshRenderer> _skinned;
    LiveList<ParticleSystem> _particles;
    LiveList<TrailRenderer> _trails;
    LiveList<TextMesh> _texts;
    LiveList<Camera> _cameras{true};
    LiveList<Light> _lights{true};
    PropertyTable _globals;
    std::vector<Ref<ParticleSystem>> _finished;
};

}  // namespace engine
