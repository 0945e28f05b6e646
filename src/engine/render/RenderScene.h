#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/render/InterpolatedPose.h"
#include "engine/render/LiveList.h"
#include "engine/render/PosedList.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/PropertyTable.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
class TextMesh;
class Transform;
class TrailRenderer;

/// What there is to draw in the current World: registries of the enabled render components
/// (kept up to date as they are enabled and disabled, so the backend gathers a frame
/// without searching or allocating), the global shader floats, and the per-frame
/// simulation of particles and trails (Order 300: after the animators and the camera brain).
///
/// Interpolation: around every fixed step it records how the step moved each drawn object
/// (and each tracked transform), so that the backend draws what the fixed step moves part of
/// the way along its last step, by the frame's leftover fraction of a step (InterpolatedPose).
/// Motion is then even at any refresh rate, one fixed step behind the simulation; what moves
/// outside the fixed steps is drawn as it is. The simulation never reads these poses. They are
/// kept beside the lists of renderers and texts (a crowd's passes then never touch the
/// components), so one that leaves its list starts again from a fresh pose when it comes back.
class RenderScene final : public WorldSystem {
public:

    /// The current World's scene, created on first use; nullptr without a World.
    static RenderScene* Current();
    /// The current World's scene if it exists already.
    static RenderScene* Find();

    FrameStage Stage() const override { return FrameStage::RenderScene; }
    /// Simulates the playing particle systems and the trails, then applies the stop actions of
    /// finished effects.
    void OnLateFrame(float deltaTime) override;
    /// Raises every enabled camera's OnPreCull before the backend draws.
    void OnRender() override;
    /// Record the poses before and after each step (see Interpolation above).
    void OnFixedStepBegin() override;
    void OnFixedStepEnd() override;

    /// Interpolation on (the default) or off: off draws every object where it is now.
    void SetInterpolation(bool on) { _interpolation = on; }
    bool GetInterpolation() const { return _interpolation; }
    /// How far this frame is past the last fixed step, in steps: 0..1 (0 with it off).
    float InterpolationFraction() const;
    /// The world matrix to draw r's object with this frame; blended is the storage for a
    /// blend (see InterpolatedPose::DrawMatrix).
    const glm::mat4& DrawMatrix(const MeshRenderer& r, glm::mat4& blended) const;
    const glm::mat4& DrawMatrix(const SkinnedMeshRenderer& r, glm::mat4& blended) const;
    /// Either of the above by r's kind; any other renderer is drawn where it is.
    const glm::mat4& DrawMatrix(const Renderer& r, glm::mat4& blended) const;
    const glm::mat4& DrawMatrix(const TextMesh& t, glm::mat4& blended) const;
    /// Records t at every fixed step from now on as long as it lives (for what is drawn from a
    /// transform without a renderer on it, such as the virtual camera). Tracking twice is once.
    void Track(const Transform& t);
    /// t's draw matrix if it is tracked, else its live matrix.
    const glm::mat4& DrawMatrix(const Transform& t, glm::mat4& blended) const;

    /// Enabled mesh renderers of one mesh kind (their objects active), in no fixed order.
    const std::vector<MeshRenderer*>& MeshRenderers(PrimitiveMesh mesh) const
    {
        return _meshes[static_cast<std::size_t>(mesh)].Items();
    }
    const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderers() const { return _skinned.Items(); }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles.Items(); }
    /// The enabled particle systems that are playing (the only ones with particles to draw),
    /// in the order ParticleSystems() lists them.
    const std::vector<ParticleSystem*>& PlayingParticleSystems() const;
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
    /// After r's mesh changed: moves it to the list of its new mesh, keeping its pose.
    void Relist(MeshRenderer* r);
    void Add(SkinnedMeshRenderer* r);
    void Remove(SkinnedMeshRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    /// p started playing: simulated from now on while it plays.
    void Wake(ParticleSystem* p);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);
    void Add(TextMesh* t);
    void Remove(TextMesh* t);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);

private:
    std::array<PosedList<MeshRenderer>, PRIMITIVE_MESH_COUNT> _meshes;
    PosedList<SkinnedMeshRenderer> _skinned;
    LiveList<ParticleSystem> _particles;
    LiveList<TrailRenderer> _trails;
    PosedList<TextMesh> _texts;
    LiveList<Camera> _cameras{true};
    LiveList<Light> _lights{true};
    PropertyTable _globals;
    // Playing ones among _particles: a crowd has thousands of idle effects, and an idle one
    // has nothing to simulate or draw. Kept in the order of _particles, which changes when one
    // leaves it (the last fills the gap), so it is sorted again when read after that.
    mutable std::vector<ParticleSystem*> _playing;
    mutable bool _playingSorted = true;
    std::vector<Ref<ParticleSystem>> _finished;
    struct Tracked {
        Ref<Transform> transform;
        InterpolatedPose pose;
    };
    std::vector<Tracked> _tracked;
    template <class F> void ForEachPose(F&& f);
    bool _interpolation = true;
};

}  // namespace engine
