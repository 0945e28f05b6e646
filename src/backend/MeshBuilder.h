#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/PrimitiveMesh.h"

namespace throng::backend {

/// The meshes the instanced pass draws, one call each: the engine's built-in meshes in
/// PrimitiveMesh order, then BodyPart, the low-poly capsule of the characters' shadow
/// proxies. (The characters themselves are one mesh, MeshBuilder::Character, with a pass of
/// their own.)
enum class DrawMesh { Box, Sphere, Capsule, Cylinder, Plane, Torus, Cone, Quad, BodyPart };
inline constexpr std::size_t DRAW_MESH_COUNT = 9;
static_assert(static_cast<std::size_t>(DrawMesh::Quad) + 1 == engine::PRIMITIVE_MESH_COUNT);

constexpr DrawMesh ToDrawMesh(engine::PrimitiveMesh mesh) { return static_cast<DrawMesh>(mesh); }

/// One vertex of a built-in mesh.
struct MeshVertex {
    glm::vec3 position{0.0f};
    /// Unit outward normal.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Capsules only: +1 for the upper cap, -1 for the lower one. The vertex shader keeps the
    /// caps round under any scale (see the capsule comment in MeshBuilder.cpp); 0 elsewhere.
    float capSign = 0.0f;
    /// The character mesh only: the HumanoidBone this vertex moves with, and 1 when that bone
    /// takes the accent colour.
    float bone = 0.0f;
    float accent = 0.0f;
};

/// Triangles over shared vertices. Faces wind counter-clockwise seen from outside:
/// cross(b - a, c - a) points along the outward normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

/// Builds the engine's built-in meshes on the CPU, sized as PrimitiveMesh documents. The
/// look is low-poly: boxes and planes with flat faces, curved shapes with few segments.
/// Segment counts of the built-in meshes are multiples of four, so curved shapes reach their
/// extents on each axis; the character's limbs are hexagonal (a few pixels wide on screen).
class MeshBuilder {
public:
    MeshBuilder() = delete;

    static MeshData Build(engine::PrimitiveMesh mesh);
    static MeshData Build(DrawMesh mesh);
    /// The whole procedural character as one mesh: a unit part per HumanoidBone (the hips and
    /// torso a rounder capsule, the head a sphere, the limbs thin capsules), each vertex
    /// tagged with its bone. The vertex shader places each part with its bone's segment
    /// matrix (HumanoidRig::SegmentMatrices), so a crowd is one instance per character.
    /// detailed: the mesh for characters seen large; the other has under half the triangles,
    /// for the many seen a few dozen pixels tall.
    static MeshData Character(bool detailed = true);

    static MeshData Box();
    /// segments around, rings from pole to pole.
    static MeshData Sphere(int segments = 20, int rings = 10);
    /// A sphere split at its equator, the halves marked with capSign (round caps at draw).
    static MeshData Capsule(int segments = 16, int capRings = 4);
    static MeshData Cylinder(int segments = 20);
    static MeshData Plane();
    static MeshData Quad();
    static MeshData Torus(int segments = 24, int tubeSegments = 12);
    static MeshData Cone(int segments = 20);
};

}  // namespace throng::backend
