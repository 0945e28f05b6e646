/*
 * Names a light's fields for loading and saving, reads its direction from the transform, and keeps
 * it listed with the RenderScene while it is enabled.
 */
#include "engine/render/Light.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::Light, "Light")

namespace engine {

void Light::Reflect(FieldList<Light>& fields)
{
    fields.Field("type", &Light::_type)
        .Field("color", &Light::_color)
        .Field("intensity", &Light::_intensity)
        .Field("shadows", &Light::_shadows);
}

Vector3 Light::Direction() const { return GetTransform()->Forward(); }

void Light::OnEnable()
{
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
}

void Light::OnDisable()
{
    // Find, unlike Current, does not create a scene just to leave it.
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
}

}  // namespace engine
