#pragma once

#include <cstddef>

#include <epoxy/gl.h>

#include "backend/MeshBuilder.h"

namespace throng::backend {

/// A built-in mesh on the GPU: static vertices and indices in a vertex array, drawn many
/// times per call with per-instance data (InstanceData) read from a shared buffer.
class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& data);
    /// Draws count instances whose InstanceData starts at byte offset in instanceBuffer.
    void DrawInstanced(GLuint instanceBuffer, std::size_t offset, std::size_t count) const;
    GLsizei IndexCount() const { return _indexCount; }

private:
    GLuint _vao = 0;
    GLuint _vertices = 0;
    GLuint _indices = 0;
    GLsizei _indexCount = 0;
};

}  // namespace throng::backend
