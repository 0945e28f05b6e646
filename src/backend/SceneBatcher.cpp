/*
 * Flattens a scene into instance arrays for one frame, entirely on the CPU. Gather empties the
 * previous frame's arrays, derives the frustum planes, then walks mesh renderers, characters and
 * particles, dropping renderers that are invisible or whose bounding sphere lies outside. Add
 * routes mesh instances by alpha to the opaque or translucent lists, and SortTranslucent runs
 * last, once those lists are complete. Characters fill two parallel arrays per detail level,
 * instances and bone rows, which must grow in step. The results hold until the next Gather or
 * Clear.
 */
#include "backend/SceneBatcher.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace throng::backend {

using engine::HumanoidBone;
using engine::HumanoidRig;
using engine::PrimitiveMesh;

namespace {

glm::vec4 ToVec4(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

// The bits travel as a float because they share a vec4 with other parameters; integers this small
// are represented exactly.
float Flags(const engine::Renderer& r, int extra)
{
    return static_cast<float>((r.CastShadows() ? INSTANCE_CASTS_SHADOW : 0) | extra);
}

}  // namespace

void SceneBatcher::Clear()
{
    // Clearing the inner vectors keeps their capacity; replacing them would allocate again each
    // frame.
    for (auto& v : _opaque) v.clear();
    for (auto& v : _translucent) v.clear();
    _particles.clear();
    _shadowProxies.clear();
    for (auto& v : _characterInstances) v.clear();
    for (auto& v : _boneRows) v.clear();
    _culled = 0;
}

std::size_t SceneBatcher::InstanceCount() const
{
    // A shadow-casting character counts twice, once as itself and once as its proxy. Bone rows are
    // data of an instance and are not counted.
    std::size_t n = _particles.size() + _shadowProxies.size() + _characterInstances[0].size() + _characterInstances[1].size();
    for (const auto& v : _opaque) n += v.size();
    for (const auto& v : _translucent) n += v.size();
    return n;
}

std::array<glm::vec4, 6> SceneBatcher::FrustumPlanes(const glm::mat4& m)
{
    // Rows of the matrix (GLM is column-major: m[col][row]).
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    // A point is inside when -w <= x, y, z <= w in clip space. Since x is r0 · p and w is r3 · p,
    // the left bound becomes (r3 + r0) · p >= 0 and the right one (r3 - r0) · p >= 0; y and z
    // follow alike.
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) {
        // Unit normals make the plane equation yield a distance in world units, which
        // SphereInFrustum compares with a radius. A zero normal is left as it is to avoid dividing
        // by zero.
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f) p /= len;
    }
    return planes;
}

bool SceneBatcher::SphereInFrustum(const std::array<glm::vec4, 6>& planes, const glm::vec4& s)
{
    for (const glm::vec4& p : planes) {
        // Rejected only when wholly behind one plane. A sphere near a corner can pass while
        // outside, which costs a needless draw but never drops a visible object.
        if (glm::dot(glm::vec3(p), glm::vec3(s)) + p.w < -s.w) return false;
    }
    return true;
}

glm::vec4 SceneBatcher::BoundingSphere(const glm::mat4& model, float localRadius)
{
    // The column lengths are the scales along the object's axes, and the largest one sets the
    // radius. The default local radius is half the diagonal of a unit cube, so a scale of (2, 1,
    // 1) gives about 1.732.
    const float sx = glm::length(glm::vec3(model[0]));
    const float sy = glm::length(glm::vec3(model[1]));
    const float sz = glm::length(glm::vec3(model[2]));
    return glm::vec4(glm::vec3(model[3]), localRadius * std::max(sx, std::max(sy, sz)));
}

namespace {

InstanceData MakeInstance(const glm::mat4& model, const glm::vec4& color, const glm::vec4& params, float emission)
{
    InstanceData d;
    d.rows[0] = glm::vec4(model[0][0], model[1][0], model[2][0], model[3][0]);
    d.rows[1] = glm::vec4(model[0][1], model[1][1], model[2][1], model[3][1]);
    d.rows[2] = glm::vec4(model[0][2], model[1][2], model[2][2], model[3][2]);
    d.color = color;
    d.params = params;
    d.extra.x = emission;
    return d;
}

}  // namespace

void SceneBatcher::Add(DrawMesh mesh, const glm::mat4& model, const glm::vec4& color, const glm::vec4& params,
                       float emission)
{
    (color.a < 0.999f ? _translucent : _opaque)[Index(mesh)].push_back(MakeInstance(model, color, params, emission));
}

void SceneBatcher::Gather(const engine::RenderScene& scene, const glm::mat4& cullingMatrix,
                          const glm::vec3& cameraPosition, const glm::vec3& cameraForward, float pixelsPerUnit)
{
    // Everything below appends, so the old contents must go first.
    Clear();
    const std::array<glm::vec4, 6> planes = FrustumPlanes(cullingMatrix);
    glm::mat4 blended;  // where a pose between two fixed steps is made

    for (std::size_t kind = 0; kind < engine::PRIMITIVE_MESH_COUNT; ++kind) {
        const auto mesh = static_cast<PrimitiveMesh>(kind);
        for (const engine::MeshRenderer* r : scene.MeshRenderers(mesh)) {
            if (!r->IsVisible()) continue;
            // The returned reference may point at blended, which the next DrawMatrix call can
            // overwrite, so model is used up within this iteration.
            const glm::mat4& model = scene.DrawMatrix(*r, blended);
            if (!SphereInFrustum(planes, BoundingSphere(model))) {
                ++_culled;
                continue;
            }
            const glm::vec4 params(r->ResolveFloat("_Active", 1.0f), r->ResolveFloat("_Dead", 0.0f),
                                   r->ResolveFloat("_Checker", 0.0f), Flags(*r, 0));
            Add(ToDrawMesh(mesh), model, ToVec4(r->GetColor()), params, r->ResolveFloat("_Emission", 0.0f));
        }
    }

    std::array<glm::mat4, engine::HUMANOID_BONE_COUNT> segments;
    for (const engine::SkinnedMeshRenderer* r : scene.SkinnedMeshRenderers()) {
        if (!r->IsVisible()) continue;
        const glm::mat4& world = scene.DrawMatrix(*r, blended);
        // The body stands HEIGHT tall on its origin; a ball around its middle holds any pose.
        const glm::vec4 centre = world * glm::vec4(0.0f, 0.5f * HumanoidRig::HEIGHT, 0.0f, 1.0f);
        // Only the radius is taken from here: this sphere is centred on the feet, so the test
        // below pairs it with the body's centre.
        const glm::vec4 bounds = BoundingSphere(world, 0.8f * HumanoidRig::HEIGHT);
        if (!SphereInFrustum(planes, glm::vec4(glm::vec3(centre), bounds.w))) {
            ++_culled;
            continue;
        }
        const float height = bounds.w / 0.8f;  // the body's height in world units
        const float depth = glm::dot(glm::vec3(centre) - cameraPosition, cameraForward);
        // At or behind the camera plane the division has no useful result, so a huge value selects
        // the detailed mesh. With pixelsPerUnit 1000, a body 1.8 tall is 60 pixels at depth 30
        // (Far) and 90 at depth 20 (Near).
        const float pixels = depth > 0.0f ? height * pixelsPerUnit / depth : 1e9f;
        const std::size_t detail =
            static_cast<std::size_t>(pixelsPerUnit > 0.0f && pixels < DETAIL_PIXELS ? CharacterDetail::Far : CharacterDetail::Near);
        const engine::HumanoidPose& pose = r->GetPose();
        HumanoidRig::SegmentMatrices(pose, world, segments);
        // The instance and its bone rows must go to the same detail list in the same iteration,
        // because a character's index alone locates its rows.
        _characterInstances[detail].push_back(CharacterInstance{
            ToVec4(r->GetBodyColor()), ToVec4(r->GetAccentColor()),
            glm::vec4(r->ResolveFloat("_Active", 1.0f), r->ResolveFloat("_Dead", 0.0f), 0.0f,
                      static_cast<float>(INSTANCE_CHARACTER))});
        for (const glm::mat4& m : segments) {
            _boneRows[detail].emplace_back(m[0][0], m[1][0], m[2][0], m[3][0]);
            _boneRows[detail].emplace_back(m[0][1], m[1][1], m[2][1], m[3][1]);
            _boneRows[detail].emplace_back(m[0][2], m[1][2], m[2][2], m[3][2]);
        }
        if (r->CastShadows()) {
            // Feet to head, leaning with the hips, and slimmer than the trunk: inside the body,
            // it shadows the ground and the others but never the body's own surface.
            const glm::mat4 proxy = world * glm::translate(glm::mat4(1.0f), pose.hipsOffset + glm::vec3(0.0f, 0.5f, 0.0f)) *
                                    glm::mat4_cast(pose[HumanoidBone::Hips]) * glm::scale(glm::mat4(1.0f), glm::vec3(0.2f, 0.98f, 0.12f));
            // Pushed directly instead of through Add, so a body colour with low alpha cannot send
            // the proxy to a translucent list.
            _shadowProxies.push_back(MakeInstance(proxy, ToVec4(r->GetBodyColor()), glm::vec4(1, 0, 0, INSTANCE_CASTS_SHADOW), 0.0f));
        }
    }

    for (const engine::ParticleSystem* p : scene.PlayingParticleSystems()) {
        for (const engine::Particle& q : p->Particles()) {
            // Written as negated comparisons so that NaN sizes and alphas are skipped along with
            // zero and negative ones. Particles get no frustum test.
            if (!(q.size > 0.0f) || !(q.color.a > 0.0f)) continue;
            _particles.push_back(ParticleInstance{glm::vec4(q.position, q.size), ToVec4(q.color)});
        }
    }

    for (std::size_t kind = 0; kind < DRAW_MESH_COUNT; ++kind) SortTranslucent(kind, cameraPosition, cameraForward);
}

void SceneBatcher::SortTranslucent(std::size_t kind, const glm::vec3& cameraPosition, const glm::vec3& cameraForward)
{
    std::vector<InstanceData>& list = _translucent[kind];
    if (list.size() < 2) return;
    _order.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The w components of the three rows hold the translation, so depth is measured to the
        // instance's origin, along the view direction.
        const glm::vec3 p(list[i].rows[0].w, list[i].rows[1].w, list[i].rows[2].w);
        _order.emplace_back(glm::dot(p - cameraPosition, cameraForward), static_cast<std::uint32_t>(i));
    }
    // Sorting small depth and index pairs avoids moving 96-byte instances around repeatedly.
    // Instances at equal depth come out in no guaranteed order.
    std::sort(_order.begin(), _order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    _sorted.clear();
    for (const auto& [depth, i] : _order) _sorted.push_back(list[i]);
    // The swap hands over the sorted data and leaves the old storage in _sorted for the next list
    // to reuse.
    list.swap(_sorted);
}

}  // namespace throng::backend
