#include "backend/MeshBuilder.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/anim/HumanoidRig.h"

namespace throng::backend {

namespace {

constexpr float TAU = glm::two_pi<float>();

std::uint16_t AddVertex(MeshData& m, const glm::vec3& p, const glm::vec3& n, float capSign = 0.0f)
{
    m.vertices.push_back(MeshVertex{p, n, capSign});
    return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

// Where a vertex sits once a capsule's caps are pulled apart (the band between them has no
// height as stored); other meshes have capSign 0 and stay put.
glm::vec3 Stretched(const MeshVertex& v) { return v.position + glm::vec3(0.0f, 0.5f * v.capSign, 0.0f); }

// A triangle, wound so that its face normal agrees with `outward`.
void AddTriangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, const glm::vec3& outward)
{
    const glm::vec3 pa = Stretched(m.vertices[a]);
    const glm::vec3 face = glm::cross(Stretched(m.vertices[b]) - pa, Stretched(m.vertices[c]) - pa);
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

void AddQuad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, const glm::vec3& outward)
{
    AddTriangle(m, a, b, c, outward);
    AddTriangle(m, a, c, d, outward);
}

// A flat face: four corners in order around it.
void AddFace(MeshData& m, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
             const glm::vec3& n)
{
    const auto a = AddVertex(m, p0, n);
    const auto b = AddVertex(m, p1, n);
    const auto c = AddVertex(m, p2, n);
    const auto d = AddVertex(m, p3, n);
    AddQuad(m, a, b, c, d, n);
}

glm::vec3 OnCircle(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

}  // namespace

MeshData MeshBuilder::Build(engine::PrimitiveMesh mesh)
{
    using engine::PrimitiveMesh;
    switch (mesh) {
    case PrimitiveMesh::Box: return Box();
    case PrimitiveMesh::Sphere: return Sphere();
    case PrimitiveMesh::Capsule: return Capsule();
    case PrimitiveMesh::Cylinder: return Cylinder();
    case PrimitiveMesh::Plane: return Plane();
    case PrimitiveMesh::Torus: return Torus();
    case PrimitiveMesh::Cone: return Cone();
    case PrimitiveMesh::Quad: return Quad();
    }
    return Box();
}

MeshData MeshBuilder::Build(DrawMesh mesh)
{
    if (mesh == DrawMesh::BodyPart) return Capsule(6, 2);
    return Build(static_cast<engine::PrimitiveMesh>(mesh));
}

MeshData MeshBuilder::Character(bool detailed)
{
    // A limb is a few pixels wide on screen and a crowd has thousands of them: six sides and
    // two rings per cap read as round at a fraction of the vertices, four sides and pointed
    // caps once the whole body is a few dozen pixels tall. The trunk and the head are what a
    // player looks at, so they keep a few more.
    const MeshData limb = detailed ? Capsule(6, 2) : Capsule(4, 1);
    const MeshData trunk = detailed ? Capsule(12, 2) : Capsule(8, 2);
    const MeshData head = detailed ? Sphere(12, 6) : Sphere(8, 4);
    MeshData m;
    for (std::size_t b = 0; b < engine::HUMANOID_BONE_COUNT; ++b) {
        const auto bone = static_cast<engine::HumanoidBone>(b);
        const MeshData& part = bone == engine::HumanoidBone::Head                                       ? head
                               : bone == engine::HumanoidBone::Hips || bone == engine::HumanoidBone::Torso ? trunk
                                                                                                         : limb;
        const auto first = static_cast<std::uint16_t>(m.vertices.size());
        for (MeshVertex v : part.vertices) {
            v.bone = static_cast<float>(b);
            v.accent = engine::HumanoidRig::Info(bone).accent ? 1.0f : 0.0f;
            m.vertices.push_back(v);
        }
        for (std::uint16_t i : part.indices) m.indices.push_back(static_cast<std::uint16_t>(first + i));
    }
    return m;
}

MeshData MeshBuilder::Box()
{
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            glm::vec3 n(0.0f);
            n[axis] = static_cast<float>(side);
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 c[4];
            const float us[4] = {-h, h, h, -h};
            const float vs[4] = {-h, -h, h, h};
            for (int i = 0; i < 4; ++i) {
                c[i] = n * h;
                c[i][u] = us[i];
                c[i][v] = vs[i];
            }
            AddFace(m, c[0], c[1], c[2], c[3], n);
        }
    }
    return m;
}

MeshData MeshBuilder::Sphere(int segments, int rings)
{
    MeshData m;
    const float r = 0.5f;
    for (int j = 0; j <= rings; ++j) {
        const float phi = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(rings);  // 0 top .. pi bottom
        for (int i = 0; i <= segments; ++i) {
            const float theta = TAU * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            AddVertex(m, n * r, n);
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const auto a = static_cast<std::uint16_t>(j * row + i);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + row + 1);
            const auto d = static_cast<std::uint16_t>(a + row);
            const glm::vec3 out = m.vertices[a].normal + m.vertices[c].normal;
            if (j != 0) AddTriangle(m, a, b, c, out);
            if (j != rings - 1) AddTriangle(m, a, c, d, out);
        }
    }
    return m;
}

// The capsule is stored as a sphere of radius 0.5 split at the equator into two caps
// (capSign +1 above, -1 below) joined by a band of zero height. The vertex shader knows the
// instance's scale and moves each cap along y so that the caps stay round in world space
// and the band becomes the straight part; under a uniform scale it stays a sphere, which is
// exactly a unit capsule's -0.5..0.5 extent on every axis.
MeshData MeshBuilder::Capsule(int segments, int capRings)
{
    MeshData m;
    const float r = 0.5f;
    const int row = segments + 1;
    for (int cap = 0; cap < 2; ++cap) {
        const float sign = cap == 0 ? 1.0f : -1.0f;
        for (int j = 0; j <= capRings; ++j) {
            // From the pole (j = 0) down to the equator (j = capRings).
            const float phi = 0.5f * glm::pi<float>() * static_cast<float>(j) / static_cast<float>(capRings);
            for (int i = 0; i <= segments; ++i) {
                const float theta = TAU * static_cast<float>(i) / static_cast<float>(segments);
                const glm::vec3 n(std::sin(phi) * std::cos(theta), sign * std::cos(phi), std::sin(phi) * std::sin(theta));
                AddVertex(m, n * r, n, sign);
            }
        }
        const int base = cap * (capRings + 1) * row;
        for (int j = 0; j < capRings; ++j) {
            for (int i = 0; i < segments; ++i) {
                const auto a = static_cast<std::uint16_t>(base + j * row + i);
                const auto b = static_cast<std::uint16_t>(a + 1);
                const auto c = static_cast<std::uint16_t>(a + row + 1);
                const auto d = static_cast<std::uint16_t>(a + row);
                const glm::vec3 out = m.vertices[a].normal + m.vertices[c].normal;
                if (j != 0) AddTriangle(m, a, b, c, out);
                AddTriangle(m, a, c, d, out);
            }
        }
    }
    // The band between the two equators.
    const int upperEquator = capRings * row;
    const int lowerEquator = (capRings + 1) * row + capRings * row;
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint16_t>(upperEquator + i);
        const auto b = static_cast<std::uint16_t>(upperEquator + i + 1);
        const auto c = static_cast<std::uint16_t>(lowerEquator + i + 1);
        const auto d = static_cast<std::uint16_t>(lowerEquator + i);
        AddQuad(m, a, b, c, d, m.vertices[a].normal + m.vertices[b].normal);
    }
    return m;
}

MeshData MeshBuilder::Cylinder(int segments)
{
    MeshData m;
    const float r = 0.5f;
    const float h = 0.5f;
    // Side: smooth around, two rings.
    for (int i = 0; i <= segments; ++i) {
        const float a = TAU * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n = OnCircle(a, 1.0f, 0.0f);
        AddVertex(m, OnCircle(a, r, h), n);
        AddVertex(m, OnCircle(a, r, -h), n);
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint16_t>(2 * i);
        AddQuad(m, a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3),
                static_cast<std::uint16_t>(a + 1), m.vertices[a].normal + m.vertices[a + 2].normal);
    }
    // Caps: flat fans.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 n(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        const auto centre = AddVertex(m, glm::vec3(0.0f, y, 0.0f), n);
        const auto first = static_cast<std::uint16_t>(m.vertices.size());
        for (int i = 0; i < segments; ++i) AddVertex(m, OnCircle(TAU * static_cast<float>(i) / static_cast<float>(segments), r, y), n);
        for (int i = 0; i < segments; ++i) {
            AddTriangle(m, centre, static_cast<std::uint16_t>(first + i),
                        static_cast<std::uint16_t>(first + (i + 1) % segments), n);
        }
    }
    return m;
}

MeshData MeshBuilder::Plane()
{
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    return m;
}

MeshData MeshBuilder::Quad()
{
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    return m;
}

MeshData MeshBuilder::Torus(int segments, int tubeSegments)
{
    MeshData m;
    const float tube = 0.125f;
    const float ring = 0.5f - tube;
    const int row = tubeSegments + 1;
    for (int i = 0; i <= segments; ++i) {
        const float a = TAU * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 centre = OnCircle(a, ring, 0.0f);
        const glm::vec3 outward = OnCircle(a, 1.0f, 0.0f);
        for (int j = 0; j <= tubeSegments; ++j) {
            const float b = TAU * static_cast<float>(j) / static_cast<float>(tubeSegments);
            const glm::vec3 n = outward * std::cos(b) + glm::vec3(0, 1, 0) * std::sin(b);
            AddVertex(m, centre + n * tube, n);
        }
    }
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < tubeSegments; ++j) {
            const auto a = static_cast<std::uint16_t>(i * row + j);
            const auto b = static_cast<std::uint16_t>(a + row);
            const auto c = static_cast<std::uint16_t>(a + row + 1);
            const auto d = static_cast<std::uint16_t>(a + 1);
            AddQuad(m, a, b, c, d, m.vertices[a].normal + m.vertices[c].normal);
        }
    }
    return m;
}

MeshData MeshBuilder::Cone(int segments)
{
    MeshData m;
    const float r = 0.5f;
    const float h = 0.5f;
    // Side normals lean up by the slope: the side rises 1 over a run of 0.5.
    const float ny = r / std::sqrt(r * r + 1.0f);
    const float nr = 1.0f / std::sqrt(r * r + 1.0f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = TAU * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = TAU * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float am = 0.5f * (a0 + a1);
        const auto tip = AddVertex(m, {0.0f, h, 0.0f}, OnCircle(am, nr, ny));
        const auto p0 = AddVertex(m, OnCircle(a0, r, -h), OnCircle(a0, nr, ny));
        const auto p1 = AddVertex(m, OnCircle(a1, r, -h), OnCircle(a1, nr, ny));
        AddTriangle(m, tip, p0, p1, OnCircle(am, nr, ny));
    }
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const auto centre = AddVertex(m, {0.0f, -h, 0.0f}, down);
    const auto first = static_cast<std::uint16_t>(m.vertices.size());
    for (int i = 0; i < segments; ++i) AddVertex(m, OnCircle(TAU * static_cast<float>(i) / static_cast<float>(segments), r, -h), down);
    for (int i = 0; i < segments; ++i) {
        AddTriangle(m, centre, static_cast<std::uint16_t>(first + i), static_cast<std::uint16_t>(first + (i + 1) % segments), down);
    }
    return m;
}

}  // namespace throng::backend
