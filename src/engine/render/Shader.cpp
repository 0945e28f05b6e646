/*
 * Forwards the static shader globals to the current World's RenderScene, which holds the table, so
 * the values belong to that scene.
 */
#include "engine/render/Shader.h"

#include "engine/render/RenderScene.h"

namespace engine {

void Shader::SetGlobalFloat(std::string_view name, float value)
{
    // Writing may create the scene; the reads use Find, so a mere query doesn't.
    if (RenderScene* scene = RenderScene::Current()) scene->GlobalFloats().SetFloat(name, value);
}

float Shader::GetGlobalFloat(std::string_view name)
{
    const RenderScene* scene = RenderScene::Find();
    return scene ? scene->GlobalFloats().GetFloat(name) : 0.0f;
}

bool Shader::HasGlobalFloat(std::string_view name)
{
    const RenderScene* scene = RenderScene::Find();
    return scene && scene->GlobalFloats().HasFloat(name);
}

}  // namespace engine
