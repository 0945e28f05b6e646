/*
 * Lists a text's template fields and keeps it registered with the RenderScene while it is enabled,
 * which is how the backend finds it.
 */
#include "engine/render/TextMesh.h"

#include "engine/assets/FieldList.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::TextMesh, "TextMesh")

namespace engine {

void TextMesh::Reflect(FieldList<TextMesh>& fields)
{
    fields.Field("text", &TextMesh::_text)
        .Field("color", &TextMesh::_color)
        .Field("characterSize", &TextMesh::_characterSize)
        .Field("anchor", &TextMesh::_anchor);
}

void TextMesh::OnEnable()
{
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
}

void TextMesh::OnDisable()
{
    // Find rather than Current, so disabling doesn't create a scene just to leave it.
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
}

}  // namespace engine
