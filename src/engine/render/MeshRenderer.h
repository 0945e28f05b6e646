#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws one built-in mesh (see PrimitiveMesh) with the object's transform.
class MeshRenderer : public Renderer {
    THRONG_COMPONENT(MeshRenderer)

public:
    PrimitiveMesh GetMesh() const { return _mesh; }
    void SetMesh(PrimitiveMesh mesh);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    PrimitiveMesh _mesh = PrimitiveMesh::Box;
    PrimitiveMesh _listedMesh = PrimitiveMesh::Box;  // list the RenderScene holds it in
    int _slot = -1;
};

}  // namespace engine
