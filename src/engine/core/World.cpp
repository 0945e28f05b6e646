/*
 * Ties scenes, systems, routines and the object lifecycle together and searches the active
 * objects. A new World makes itself current and remembers the one before it, which its destructor
 * restores. Objects are owned through the root lists of the scenes, or of a separate scene that
 * UnloadScene refuses. Unloading first has the lifecycle tear the trees down and only then frees
 * them. Searches hand a callback to the walk and end it by returning false.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldInternal.h"

namespace engine {

namespace {
World* g_current = nullptr;
}  // namespace

// Visits a parent before its children. Children() is read again on each pass, since a child added
// by f can move the list's storage.
void ForEachInTree(GameObject* root, const std::function<void(GameObject*)>& f)
{
    f(root);
    // Index loop: a hook may add children while we walk.
    for (std::size_t i = 0; i < root->Children().size(); ++i) ForEachInTree(root->Children()[i].get(), f);
}

World::World(std::uint32_t seed)
    : _random(seed),
      _previous(g_current),
      _routines(std::make_unique<WorldRoutines>(_time)),
      _lifecycle(std::make_unique<WorldLifecycle>(_time, *_routines))
{
    _dontDestroy = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    g_current = this;
    InputSystem::SetCurrent(&_input);
}

World::~World()
{
    // Objects go first, with their hooks, so that static subscriptions are dropped and
    // engine components can still reach their systems.
    while (!_scenes.empty()) UnloadScene(_scenes.back().get());
    // Kept objects need their own teardown because UnloadScene turns this scene away. The index
    // loop also reaches roots that hooks append meanwhile.
    auto& kept = _dontDestroy->_roots;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]) _lifecycle->TearDownTree(kept[i].get());
    }
    _dontDestroy->_roots.clear();
    _routines->DestroyAll();
    while (!_systems.empty()) {
        _systemCache.clear();  // a system's teardown must not find one already gone
        // Taken from the back, so a system outlives those that follow it in the list.
        _systems.pop_back();
    }
    _systemCache.clear();
    // A World that is not the current one leaves the global pointer and the input alone.
    if (g_current == this) {
        g_current = _previous;
        InputSystem::SetCurrent(_previous ? &_previous->_input : nullptr);
    }
}

World* World::Current() { return g_current; }

std::size_t World::LiveComponentCount() const { return _lifecycle->LiveCount(); }
void World::DestroyImmediate(Object* object) { _lifecycle->DestroyImmediate(object); }
void World::BeginConstruction() { _lifecycle->BeginConstruction(); }
void World::EndConstruction() { _lifecycle->EndConstruction(); }

// ---------------------------------------------------------------------------------------
// Scenes

Scene* World::CreateScene(const std::string& name, int buildIndex)
{
    _scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene* s = _scenes.back().get();
    // With no active scene yet, the new one takes that role; otherwise the choice stays.
    if (_activeScene == nullptr) _activeScene = s;
    return s;
}

std::vector<Scene*> World::LoadedScenes() const
{
    std::vector<Scene*> out;
    for (const auto& s : _scenes) out.push_back(s.get());
    return out;
}

Scene* World::FindScene(const std::string& name) const
{
    for (const auto& s : _scenes) {
        if (s->GetName() == name) return s.get();
    }
    return nullptr;
}

void World::UnloadScene(Scene* scene)
{
    if (scene == nullptr || scene == _dontDestroy.get()) return;
    for (std::size_t i = 0; i < scene->_roots.size(); ++i) {
        if (scene->_roots[i]) _lifecycle->TearDownTree(scene->_roots[i].get());
    }
    // Copied because the scene is already destroyed when SceneUnloaded is invoked.
    const std::string name = scene->GetName();
    scene->_loaded = false;
    // Looked up after the teardown, so hooks that add or remove scenes cannot leave the iterator
    // stale.
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [scene](const auto& s) { return s.get() == scene; });
    if (it == _scenes.end()) return;
    std::unique_ptr<Scene> doomed = std::move(*it);
    _scenes.erase(it);
    // Falls back to the first scene left in the list, or to none.
    if (_activeScene == scene) _activeScene = _scenes.empty() ? nullptr : _scenes.front().get();
    doomed.reset();
    SceneUnloaded.Invoke(name);
}

void World::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr) return;
    GameObject* root = object;
    while (root->_parent != nullptr) root = root->_parent;
    Scene* from = root->_scene;
    if (from == _dontDestroy.get()) return;
    auto& roots = from->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [root](const auto& r) { return r.get() == root; });
    if (it == roots.end()) return;
    // The size before the push is the index the root is about to get.
    root->_slot = _dontDestroy->_roots.size();
    _dontDestroy->_roots.push_back(std::move(*it));
    roots.erase(it);
    ForEachInTree(root, [this](GameObject* g) { g->_scene = _dontDestroy.get(); });
}

void World::CloseRootHoles()
{
    for (const auto& scene : _scenes) {
        if (scene->_rootHoles > 0) scene->CloseRootHoles();
    }
    if (_dontDestroy->_rootHoles > 0) _dontDestroy->CloseRootHoles();
}

// False means stop and is passed up through every level. An inactive object returns true, so its
// subtree is skipped but its siblings are still visited.
bool World::VisitTree(GameObject& g, const std::function<bool(GameObject&)>& f)
{
    if (!g.ActiveInHierarchy()) return true;
    if (!f(g)) return false;
    for (const auto& child : g.Children()) {
        if (!VisitTree(*child, f)) return false;
    }
    return true;
}

GameObject* World::FindWithTag(const std::string& tag) const
{
    GameObject* found = nullptr;
    VisitActiveObjects([&](GameObject& g) {
        if (g.CompareTag(tag)) found = &g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const
{
    std::vector<GameObject*> out;
    VisitActiveObjects([&](GameObject& g) {
        if (g.CompareTag(tag)) out.push_back(&g);
        return true;
    });
    return out;
}

GameObject* World::Find(const std::string& nameOrPath) const
{
    const std::size_t slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        GameObject* found = nullptr;
        VisitActiveObjects([&](GameObject& g) {
            if (g.GetName() == nameOrPath) found = &g;
            return found == nullptr;
        });
        return found;
    }
    // For "Enemies/Boss/Gun", a root named Enemies is sought and "Boss/Gun" is resolved below it.
    // If that root lacks the path or the target is inactive, the walk goes on, so another root of
    // the same name can still match.
    const std::string rootName = nameOrPath.substr(0, slash);
    const std::string rest = nameOrPath.substr(slash + 1);
    GameObject* found = nullptr;
    VisitActiveObjects([&](GameObject& g) {
        if (g.Parent() == nullptr && g.GetName() == rootName) {
            Transform* t = g.GetTransform()->Find(rest);
            if (t && t->GetGameObject()->ActiveInHierarchy()) found = t->GetGameObject();
        }
        return found == nullptr;
    });
    return found;
}

}  // namespace engine
