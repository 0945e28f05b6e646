/*
 * Builds a scene from a JSON file in two stages and replaces the loaded scenes only if both
 * succeed. The first parses the object nodes without touching the world; the second builds them in
 * a new scene and then runs the fixups. Errors gather in one load context, which is checked after
 * each stage. The earlier scenes are unloaded last, so a refused file does not unload them.
 */
#include "app/SceneFile.h"

#include <filesystem>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace throng {

std::string AssetPathOfSceneFile(const std::string& path)
{
    namespace fs = std::filesystem;
    // These overloads report file system errors through ec instead of throwing.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(engine::Assets::Root(), ec);
    // A file named from the working folder (assets/scenes/x.json, /abs/.../x.json) is
    // turned into its path inside the assets folder; anything else is taken as one already.
    if (fs::is_regular_file(path, ec)) {
        const fs::path full = fs::weakly_canonical(path, ec);
        const fs::path relative = full.lexically_relative(root);
        // With root /g/assets, /g/assets/scenes/x.json gives scenes/x.json and is accepted, while
        // /g/other/x.json gives ../other/x.json, whose first element shows that it lies outside.
        if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    }
    return path;
}

engine::Scene* LoadSceneFile(const std::string& file)
{
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const std::string path = AssetPathOfSceneFile(file);
    engine::LoadContext ctx(path);
    nlohmann::json j;
    std::vector<engine::PrefabNode> roots;
    std::string name = path;
    if (engine::Assets::ReadJson(path, j, ctx)) {
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
            ctx.Fail("expected {\"name\": ..., \"objects\": [...]}");
        } else {
            if (j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
            engine::LoadContext::Scope s(ctx, "objects");
            roots.resize(j["objects"].size());
            for (std::size_t i = 0; i < roots.size(); ++i) {
                engine::LoadContext::Scope si(ctx, i);
                engine::Prefab::ParseNode(j["objects"][i], roots[i], ctx);
            }
        }
    }
    if (ctx.HasErrors()) {
        engine::Log::Error("scene refused: " + ctx.ErrorText());
        return nullptr;
    }
    // Copied before the new scene is created, so the new one is not in the list, and unloading
    // cannot change the list while it is walked.
    const std::vector<engine::Scene*> previous = world->LoadedScenes();
    engine::Scene* scene = world->CreateScene(name);
    world->SetActiveScene(scene);
    world->BeginConstruction();
    std::vector<engine::GameObject*> built;
    for (const auto& node : roots) built.push_back(engine::Prefab::Build(node, nullptr, ctx));
    // Fixups wait until every root is built, so an object can refer to one that comes later in the
    // file.
    ctx.SetTreeRoot(nullptr, built);
    ctx.RunFixups();
    if (ctx.HasErrors()) {
        // The half-built objects and their scene are removed inside the construction bracket,
        // which must be closed on this path too.
        for (engine::GameObject* g : built) world->DestroyImmediate(g);
        world->UnloadScene(scene);
        world->EndConstruction();
        engine::Log::Error("scene refused: " + ctx.ErrorText());
        return nullptr;
    }
    for (engine::Scene* s : previous) world->UnloadScene(s);
    world->EndConstruction();
    return scene;
}

}  // namespace throng
