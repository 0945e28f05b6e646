#pragma once

#include <cstddef>

#include <epoxy/gl.h>

#include "backend/MeshBuilder.h"

namespace throng::backend {

/// A mesh on the GPU: static vertices and indices in a vertex array, drawn many times per
/// call with per-instance data read from a shared buffer: InstanceData for the built-in
/// meshes, CharacterInstance for the character mesh (whose vertices carry bone and accent).
class GpuMesh {
public:
    enum class Layout { Instanced, Character };

    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& data, Layout layout = Layout::Instanced);
    /// Draws count instances whose data starts at byte offset in instanceBuffer.
    void DrawInstanced(GLuint instanceBuffer, std::size_t offset, std::size_t count) const;
    GLsizei IndexCount() const { return _indexCount; }

private:
    GLuint _vao = 0;
    GLuint _vertices = 0;
    GLuint _indices = 0;
    GLsizei _indexCount = 0;
    Layout _layout = Layout::Instanced;
};

}  // namespace throng::backend
