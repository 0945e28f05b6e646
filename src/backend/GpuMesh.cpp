/*
 * Uploads a mesh into buffers described by one vertex array, then draws it instanced. Upload fixes
 * the per-vertex attributes and enables the per-instance ones; DrawInstanced points the latter at
 * the caller's buffer for every draw, since buffer and offset may differ each time. Both must
 * agree on the attribute numbers, which _layout selects.
 */
#include "backend/GpuMesh.h"

#include "backend/SceneBatcher.h"

namespace throng::backend {

GpuMesh::~GpuMesh()
{
    if (_indices != 0) glDeleteBuffers(1, &_indices);
    if (_vertices != 0) glDeleteBuffers(1, &_vertices);
    if (_vao != 0) glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::Upload(const MeshData& data, Layout layout)
{
    _layout = layout;
    // The GL names are made once; a later Upload refills the same buffers.
    if (_vao == 0) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vertices);
        glGenBuffers(1, &_indices);
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while it is bound;
    // the draw relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, capSign)));
    GLuint firstInstanceAttribute = 3;
    if (layout == Layout::Character) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, bone)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, accent)));
        firstInstanceAttribute = 5;
    }
    // Character uses 0-4 per vertex and 5-7 per instance (three vec4s); Instanced uses 0-2 and 3-8
    // (six vec4s).
    const GLuint lastInstanceAttribute = layout == Layout::Character ? 7 : 8;
    for (GLuint a = firstInstanceAttribute; a <= lastInstanceAttribute; ++a) {
        glEnableVertexAttribArray(a);
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    _indexCount = static_cast<GLsizei>(data.indices.size());
}

void GpuMesh::DrawInstanced(GLuint instanceBuffer, std::size_t offset, std::size_t count) const
{
    if (count == 0 || _vao == 0) return;
    glBindVertexArray(_vao);
    // Each attribute pointer captures the buffer bound at that moment, so this bind comes first.
    // With offset 96, the third vec4 is read from byte 96 + 2 * 16 = 128.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (_layout == Layout::Character) {
        const auto stride = static_cast<GLsizei>(sizeof(CharacterInstance));
        for (GLuint i = 0; i < 3; ++i) {
            glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + i * sizeof(glm::vec4)));
        }
    } else {
        const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        for (GLuint i = 0; i < 6; ++i) {
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + i * sizeof(glm::vec4)));
        }
    }
    // The null pointer means byte 0 of the recorded index buffer, and the type matches the 16-bit
    // indices uploaded.
    glDrawElementsInstanced(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
}

}  // namespace throng::backend
