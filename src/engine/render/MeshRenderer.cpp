/*
 * Keeps a renderer in the RenderScene's list for its mesh while it is enabled, and moves it when
 * the mesh changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/FieldList.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::MeshRenderer, "MeshRenderer")

namespace engine {

void MeshRenderer::Reflect(FieldList<MeshRenderer>& fields)
{
    fields.Field("mesh", &MeshRenderer::_mesh)
        .Field("material", &MeshRenderer::_material)
        .Field("castShadows", &MeshRenderer::_castShadows);
}

void MeshRenderer::SetMesh(PrimitiveMesh mesh)
{
    if (mesh == _mesh) return;
    // Set before Relist, which picks the new list from _mesh. An unlisted renderer (_slot < 0)
    // just stores it for Add to use.
    _mesh = mesh;
    // Listed renderers move to the list of their new mesh.
    if (_slot >= 0) {
        if (RenderScene* scene = RenderScene::Find()) scene->Relist(this);
    }
}

void MeshRenderer::OnEnable()
{
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
}

void MeshRenderer::OnDisable()
{
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
}

}  // namespace engine
