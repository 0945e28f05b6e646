#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "backend/MeshBuilder.h"
#include "engine/anim/HumanoidPose.h"

using throng::backend::DrawMesh;
using throng::backend::MeshBuilder;
using throng::backend::MeshData;
using throng::backend::MeshVertex;

namespace {

struct MeshCase {
    DrawMesh mesh;
    const char* name;
    glm::vec3 min;     // expected bounds of the unit mesh
    glm::vec3 max;
    bool closed;       // watertight: every edge shared by exactly two faces, in opposite order
};

const MeshCase CASES[] = {
    {DrawMesh::Box, "Box", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {DrawMesh::Sphere, "Sphere", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {DrawMesh::Capsule, "Capsule", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {DrawMesh::Cylinder, "Cylinder", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    {DrawMesh::Plane, "Plane", glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 0.0f, 0.5f), false},
    {DrawMesh::Quad, "Quad", glm::vec3(-0.5f, -0.5f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f), false},
    {DrawMesh::Torus, "Torus", glm::vec3(-0.5f, -0.125f, -0.5f), glm::vec3(0.5f, 0.125f, 0.5f), true},
    {DrawMesh::Cone, "Cone", glm::vec3(-0.5f), glm::vec3(0.5f), true},
    // Hexagonal: corners on x, flat sides on z.
    {DrawMesh::BodyPart, "BodyPart", glm::vec3(-0.5f, -0.5f, -0.4330127f), glm::vec3(0.5f, 0.5f, 0.4330127f), true},
};

class MeshBuilderTest : public ::testing::TestWithParam<MeshCase> {};

// The capsule's band has no height as stored; pull the caps apart as the shader does for a
// tall capsule, so its winding can be checked like any other mesh.
glm::vec3 DrawnPosition(const MeshVertex& v) { return v.position + glm::vec3(0.0f, 0.5f * v.capSign, 0.0f); }

// Vertices that share a place count as one (faces of a box keep their own vertices).
using Key = std::tuple<long, long, long>;
Key KeyOf(const glm::vec3& p)
{
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

}  // namespace

TEST_P(MeshBuilderTest, FillsTheDocumentedUnitBounds)
{
    const MeshCase& c = GetParam();
    const MeshData m = MeshBuilder::Build(c.mesh);
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << c.name << " axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << c.name << " axis " << axis;
    }
    for (std::uint16_t i : m.indices) EXPECT_LT(i, m.vertices.size()) << c.name;
}

TEST_P(MeshBuilderTest, FacesWindCounterClockwiseSeenFromOutside)
{
    const MeshCase& c = GetParam();
    const MeshData m = MeshBuilder::Build(c.mesh);
    int checked = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& d = m.vertices[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(DrawnPosition(b) - DrawnPosition(a), DrawnPosition(d) - DrawnPosition(a));
        if (glm::length(face) < 1e-7f) continue;  // pole slivers
        const glm::vec3 normals = a.normal + b.normal + d.normal;
        EXPECT_GT(glm::dot(face, normals), 0.0f) << c.name << " triangle " << t / 3;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Primitives, MeshBuilderTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilder, ClosedMeshesHaveNoHoles)
{
    for (const MeshCase& c : CASES) {
        if (!c.closed) continue;  // the plane and the quad are single faces
        const MeshData m = MeshBuilder::Build(c.mesh);
        // Directed edges between places: a closed, consistently wound surface uses each
        // edge once in each direction.
        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                const Key from = KeyOf(DrawnPosition(m.vertices[m.indices[t + e]]));
                const Key to = KeyOf(DrawnPosition(m.vertices[m.indices[t + (e + 1) % 3]]));
                if (from != to) ++edges[{from, to}];
            }
        }
        ASSERT_FALSE(edges.empty()) << c.name;
        for (const auto& [edge, count] : edges) {
            const auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end()) << c.name << ": an edge has no face on its other side";
            EXPECT_EQ(count, reverse->second) << c.name;
        }
    }
}

TEST(MeshBuilder, CapsuleCapsAreMarkedForTheShader)
{
    const MeshData m = MeshBuilder::Capsule();
    int upper = 0;
    int lower = 0;
    for (const MeshVertex& v : m.vertices) {
        ASSERT_TRUE(v.capSign == 1.0f || v.capSign == -1.0f);
        // Each cap is its own half of the sphere, so moving it along y keeps it whole.
        if (v.capSign > 0.0f) {
            EXPECT_GE(v.position.y, -1e-6f);
            ++upper;
        } else {
            EXPECT_LE(v.position.y, 1e-6f);
            ++lower;
        }
    }
    EXPECT_EQ(upper, lower);
    for (const MeshVertex& v : MeshBuilder::Sphere().vertices) EXPECT_EQ(v.capSign, 0.0f);
}

TEST(MeshBuilder, TheCharacterIsOnePartPerBoneTaggedWithItsBone)
{
    for (bool detailed : {true, false}) {
        const MeshData m = MeshBuilder::Character(detailed);
        std::array<int, engine::HUMANOID_BONE_COUNT> vertices{};
        for (const MeshVertex& v : m.vertices) {
            const int bone = static_cast<int>(v.bone);
            ASSERT_EQ(static_cast<float>(bone), v.bone);
            ASSERT_GE(bone, 0);
            ASSERT_LT(bone, static_cast<int>(engine::HUMANOID_BONE_COUNT));
            ++vertices[static_cast<std::size_t>(bone)];
            const bool leg = bone >= static_cast<int>(engine::HumanoidBone::UpperLegL);
            EXPECT_EQ(v.accent, leg ? 1.0f : 0.0f) << "bone " << bone;
            // Trunk and limbs are capsules (caps kept round by the shader), the head a sphere.
            EXPECT_EQ(v.capSign == 0.0f, bone == static_cast<int>(engine::HumanoidBone::Head)) << "bone " << bone;
        }
        for (int count : vertices) EXPECT_GT(count, 0);
        // A triangle never spans two parts: each part moves with its own bone.
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            ASSERT_EQ(m.vertices[m.indices[t]].bone, m.vertices[m.indices[t + 1]].bone);
            ASSERT_EQ(m.vertices[m.indices[t]].bone, m.vertices[m.indices[t + 2]].bone);
        }
    }
    // The far mesh is for crowds seen small: well under the near one's cost.
    EXPECT_LT(MeshBuilder::Character(false).indices.size() * 2, MeshBuilder::Character(true).indices.size());
}

TEST(MeshBuilder, TheCharacterMeshWindsOutward)
{
    for (bool detailed : {true, false}) {
        const MeshData m = MeshBuilder::Character(detailed);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& c = m.vertices[m.indices[t + 2]];
            const glm::vec3 face = glm::cross(DrawnPosition(b) - DrawnPosition(a), DrawnPosition(c) - DrawnPosition(a));
            if (glm::length(face) < 1e-7f) continue;
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
        }
    }
}
