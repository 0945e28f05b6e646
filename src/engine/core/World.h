#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/InputSystem.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;
class WorldLifecycle;
class WorldRoutines;

/// Owns the scenes, the systems and the clocks, and runs the frame. One World is current
/// at a time (the latest constructed); the static facades (Time, Random, Input,
/// FindObjectOfType) read it. The component lifecycle (WorldLifecycle) and the routine
/// scheduler (WorldRoutines) are its parts that only engine code reaches (WorldInternal).
class World {
public:
    explicit World(std::uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    /// Runs one frame of frameDt unscaled seconds:
    /// input, fixed steps (FixedUpdate, physics, contacts, fixed-step routines), Start,
    /// Update, routines, LateUpdate, late systems (animation, camera), render,
    /// end-of-frame routines, deferred destroys, scene switch-in.
    void Tick(float frameDt);
    /// Ticks frames of frameDt until `seconds` of unscaled time have passed.
    void Simulate(float seconds, float frameDt = 1.0f / 60.0f);

    /// True while Tick runs.
    bool IsInFrame() const { return _inFrame; }
    TimeState& GetTime() { return _time; }
    RandomState& GetRandom() { return _random; }
    InputSystem& GetInput() { return _input; }

    // Scenes.
    /// Makes an empty loaded scene; the first one becomes the active scene.
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    Scene* GetActiveScene() const { return _activeScene; }
    void SetActiveScene(Scene* scene) { _activeScene = scene; }
    /// Loaded scenes in load order, without the DontDestroyOnLoad scene.
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindScene(const std::string& name) const;
    Scene* DontDestroyOnLoadScene() { return _dontDestroy.get(); }
    /// Destroys the scene's objects now (OnDisable/OnDestroy run) and drops the scene.
    void UnloadScene(Scene* scene);
    /// Moves a root object (or the root of the given object) to the scene that survives loads.
    void DontDestroyOnLoad(GameObject* object);

    // Systems.
    /// Takes the system; each hook calls it at its Stage(), after the systems of that stage
    /// added before it.
    void AddSystem(std::unique_ptr<WorldSystem> system);
    template <class T> T* GetSystem() const
    {
        // Queries look their system up per call (thousands of rays a step): found ones are
        // remembered by type, so the casts run once.
        static const char key = 0;
        for (const SystemSlot& slot : _systemCache) {
            if (slot.key == &key) return static_cast<T*>(slot.system);
        }
        for (const auto& s : _systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                _systemCache.push_back({&key, t});
                return t;
            }
        }
        return nullptr;
    }
    /// The system of type T, created on first use.
    template <class T> T& GetOrAddSystem()
    {
        if (T* t = GetSystem<T>()) return *t;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AddSystem(std::move(owned));
        return *raw;
    }

    // Lookups over loaded scenes (DontDestroyOnLoad included), active objects only.
    template <class T> T* FindObjectOfType() const
    {
        T* found = nullptr;
        VisitActiveObjects([&](GameObject& g) {
            if (!found) found = g.template GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const
    {
        std::vector<T*> out;
        VisitActiveObjects([&](GameObject& g) {
            g.template GetComponents<T>(out);
            return true;
        });
        return out;
    }
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    /// Finds an active object by name, or by a "Root/Child" path.
    GameObject* Find(const std::string& nameOrPath) const;

    /// Number of components whose hooks currently run.
    std::size_t LiveComponentCount() const;

    /// Destroys the object (a GameObject with its tree) now, hooks included.
    void DestroyImmediate(Object* object);
    /// While a construction scope is open, new objects wait to wake until it closes (loaders
    /// build a whole tree, then wake it at once).
    void BeginConstruction();
    void EndConstruction();

    /// Raised after a scene was unloaded or replaced (its objects are gone).
    Event<const std::string&> SceneUnloaded;

private:
    friend class WorldInternal;
    template <class F> void VisitActiveObjects(F&& f) const;
    /// Closes the slots a batch of destroys left in the scenes' root lists.
    void CloseRootHoles();
    static bool VisitTree(GameObject& g, const std::function<bool(GameObject&)>& f);

    TimeState _time;
    RandomState _random;
    InputSystem _input;
    World* _previous = nullptr;
    // Before the scenes, so they outlive the objects they tear down.
    std::unique_ptr<WorldRoutines> _routines;
    std::unique_ptr<WorldLifecycle> _lifecycle;

    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _dontDestroy;
    Scene* _activeScene = nullptr;
    std::vector<std::unique_ptr<WorldSystem>> _systems;
    struct SystemSlot {
        const void* key;
        void* system;
    };
    mutable std::vector<SystemSlot> _systemCache;  // emptied when a system is added

    bool _inFrame = false;
};


template <class F> void World::VisitActiveObjects(F&& f) const
{
    const std::function<bool(GameObject&)> visit = std::forward<F>(f);
    // Straight over the lists: a walk from a hook inside a batch of destroys skips the
    // batch's empty slots instead of closing them each time.
    for (const auto& scene : _scenes) {
        for (const auto& root : scene->_roots) {
            if (root && !VisitTree(*root, visit)) return;
        }
    }
    for (const auto& root : _dontDestroy->_roots) {
        if (root && !VisitTree(*root, visit)) return;
    }
}

/// Shorthands over the current World.
template <class T> T* FindObjectOfType() { return World::Current() ? World::Current()->FindObjectOfType<T>() : nullptr; }
template <class T> std::vector<T*> FindObjectsOfType()
{
    return World::Current() ? World::Current()->FindObjectsOfType<T>() : std::vector<T*>{};
}
inline void DontDestroyOnLoad(GameObject* object)
{
    if (World::Current()) World::Current()->DontDestroyOnLoad(object);
}

}  // namespace engine
