#pragma once

#include <cstddef>
#include <span>

#include "engine/assets/FieldCodec.h"

namespace engine {

/// The built-in meshes the renderer draws. All are unit sized around their origin: the
/// box, sphere, cylinder and capsule span -0.5..0.5 on every axis (capsule and cylinder
/// along y); the plane and the quad lie flat (plane in xz facing +y, quad in xy facing -z)
/// spanning -0.5..0.5; the torus is a ring of outer diameter 1 in xz; the cone has its
/// base at y = -0.5 and its tip at y = 0.5.
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Torus, Cone, Quad };
inline constexpr std::size_t PRIMITIVE_MESH_COUNT = 8;

template <> struct EnumTraits<PrimitiveMesh> {
    static std::span<const EnumName<PrimitiveMesh>> Names()
    {
        static constexpr EnumName<PrimitiveMesh> NAMES[] = {
            {PrimitiveMesh::Box, "Box"},   {PrimitiveMesh::Sphere, "Sphere"}, {PrimitiveMesh::Capsule, "Capsule"},
            {PrimitiveMesh::Cylinder, "Cylinder"}, {PrimitiveMesh::Plane, "Plane"}, {PrimitiveMesh::Torus, "Torus"},
            {PrimitiveMesh::Cone, "Cone"}, {PrimitiveMesh::Quad, "Quad"},
        };
        return NAMES;
    }
};

}  // namespace engine
