#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "backend/MeshBuilder.h"
#include "engine/anim/HumanoidPose.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {
class RenderScene;
class Renderer;
}  // namespace engine

namespace throng::backend {

/// One drawn instance of a built-in mesh, as the instanced shaders read it (96 bytes).
struct InstanceData {
    /// Rows 0..2 of the affine object-to-world matrix (the last row is 0 0 0 1).
    glm::vec4 rows[3];
    glm::vec4 color{1.0f};
    /// x "_Active" (1: joined; 0: not yet), y "_Dead" (0..1 fade to grey), z "_Checker"
    /// cells across (0: none), w flags (INSTANCE_* bits).
    glm::vec4 params{1.0f, 0.0f, 0.0f, 0.0f};
    /// x "_Emission" (0: lit; 1: the colour glows at full strength, unshaded), yzw unused.
    glm::vec4 extra{0.0f};
};
static_assert(sizeof(InstanceData) == 96);

/// Flags in InstanceData::params.w.
inline constexpr int INSTANCE_CASTS_SHADOW = 1;
/// A body part of the procedural character: gets the rim light and the global "BlinkFX".
inline constexpr int INSTANCE_CHARACTER = 2;

/// One procedural character of the character pass (48 bytes); its bones are in BoneRows().
struct CharacterInstance {
    glm::vec4 body{1.0f};
    glm::vec4 accent{1.0f};
    /// As InstanceData::params: "_Active", "_Dead", 0, flags.
    glm::vec4 params{1.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(CharacterInstance) == 48);

/// Which character mesh draws a character: the detailed one while it is seen large.
enum class CharacterDetail { Near, Far };

/// One camera-facing particle.
struct ParticleInstance {
    glm::vec4 positionSize{0.0f};  // world position, diameter
    glm::vec4 color{1.0f};
};

/// Gathers what the current frame draws from a RenderScene into flat arrays: every visible
/// MeshRenderer as an instance of its mesh kind, and every procedural character as one
/// character instance with its eleven bone matrices, so that each mesh kind is one instanced
/// draw and all characters are one more, however many there are. Instances whose bounds miss
/// the culling frustum are left out; translucent ones (colour alpha < 1) go to a separate list
/// sorted far to near.
/// Storage is kept between frames, so a steady scene gathers without allocating.
class SceneBatcher {
public:
    /// A character this many pixels tall or more on screen is drawn with the detailed mesh.
    static constexpr float DETAIL_PIXELS = 64.0f;

    /// cullingMatrix: clip-from-world (Camera::CullingMatrix); cameraPosition and
    /// cameraForward order the translucent lists and measure distances; pixelsPerUnit is the
    /// screen height in pixels of one unit seen one unit away (0: every character detailed).
    void Gather(const engine::RenderScene& scene, const glm::mat4& cullingMatrix, const glm::vec3& cameraPosition,
                const glm::vec3& cameraForward, float pixelsPerUnit = 0.0f);
    void Clear();

    const std::vector<InstanceData>& Opaque(DrawMesh mesh) const { return _opaque[Index(mesh)]; }
    const std::vector<InstanceData>& Opaque(engine::PrimitiveMesh mesh) const { return Opaque(ToDrawMesh(mesh)); }
    /// Far to near.
    const std::vector<InstanceData>& Translucent(DrawMesh mesh) const { return _translucent[Index(mesh)]; }
    const std::vector<InstanceData>& Translucent(engine::PrimitiveMesh mesh) const { return Translucent(ToDrawMesh(mesh)); }
    const std::vector<ParticleInstance>& Particles() const { return _particles; }
    /// The characters drawn with each mesh, and their bones: for character i of a list, rows
    /// [i * BONE_ROWS, (i + 1) * BONE_ROWS) of its BoneRows hold rows 0..2 of each bone's
    /// segment matrix in world space (HumanoidBone order), taking the unit part onto the limb.
    static constexpr std::size_t BONE_ROWS = 3 * engine::HUMANOID_BONE_COUNT;
    const std::vector<CharacterInstance>& Characters(CharacterDetail detail) const
    {
        return _characterInstances[static_cast<std::size_t>(detail)];
    }
    const std::vector<glm::vec4>& BoneRows(CharacterDetail detail) const { return _boneRows[static_cast<std::size_t>(detail)]; }
    /// One BodyPart per shadow-casting character, the size of the whole body, drawn only into
    /// the shadow map: at a few centimetres per shadow texel the limbs' own shadows would
    /// cost eleven times the vertices and show no more.
    const std::vector<InstanceData>& ShadowProxies() const { return _shadowProxies; }

    /// Characters drawn in the last Gather (after culling).
    int CharacterCount() const { return static_cast<int>(_characterInstances[0].size() + _characterInstances[1].size()); }
    /// Instances of every kind in the last Gather.
    std::size_t InstanceCount() const;
    /// Objects whose bounds missed the frustum in the last Gather.
    int CulledCount() const { return _culled; }

    /// World-space bounding sphere of a unit primitive under a matrix: its centre and radius.
    static glm::vec4 BoundingSphere(const glm::mat4& model, float localRadius = 0.8660254f);
    /// Whether a sphere (xyz centre, w radius) touches the frustum of a clip-from-world matrix.
    static bool SphereInFrustum(const std::array<glm::vec4, 6>& planes, const glm::vec4& sphere);
    /// The six inward planes (a, b, c, d with ax + by + cz + d >= 0 inside) of a matrix.
    static std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& clipFromWorld);

private:
    static std::size_t Index(DrawMesh mesh) { return static_cast<std::size_t>(mesh); }
    void Add(DrawMesh mesh, const glm::mat4& model, const glm::vec4& color, const glm::vec4& params,
             float emission = 0.0f);
    void SortTranslucent(std::size_t kind, const glm::vec3& cameraPosition, const glm::vec3& cameraForward);

    std::array<std::vector<InstanceData>, DRAW_MESH_COUNT> _opaque;
    std::array<std::vector<InstanceData>, DRAW_MESH_COUNT> _translucent;
    std::vector<ParticleInstance> _particles;
    std::vector<InstanceData> _shadowProxies;
    std::array<std::vector<CharacterInstance>, 2> _characterInstances;
    std::array<std::vector<glm::vec4>, 2> _boneRows;
    std::vector<std::pair<float, std::uint32_t>> _order;
    std::vector<InstanceData> _sorted;
    int _culled = 0;
};

}  // namespace throng::backend
