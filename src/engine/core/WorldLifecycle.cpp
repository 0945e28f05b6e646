#include "engine/core/WorldLifecycle.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldInternal.h"
#include "engine/core/WorldRoutines.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// The per-frame hooks

void WorldLifecycle::RunStarts()
{
    // New components may be queued while we run Starts: the loop takes them too.
    for (std::size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i].Get();
        if (c == nullptr || c->_started) continue;
        c->_pendingStart = false;
        if (!c->_live) continue;  // re-queued by its next OnEnable
        c->_started = true;
        c->Start();
    }
    _pendingStart.clear();
}

void WorldLifecycle::RunFixedUpdates() { RunHook(&Component::FixedUpdate, Component::HOOK_FIXED_UPDATE); }
void WorldLifecycle::RunUpdates() { RunHook(&Component::Update, Component::HOOK_UPDATE); }
void WorldLifecycle::RunLateUpdates() { RunHook(&Component::LateUpdate, Component::HOOK_LATE_UPDATE); }

void WorldLifecycle::RunHook(void (Component::*hook)(), std::uint8_t bit)
{
    ++_iterating;
    const std::size_t count = _live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _live[i];
        if (c != nullptr && c->_started && (c->_idleHooks & bit) == 0) (c->*hook)();
    }
    --_iterating;
}

void WorldLifecycle::CompactLive()
{
    if (_liveHoles == 0 || _iterating > 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < _live.size(); ++r) {
        if (Component* c = _live[r]) {
            c->_liveIndex = static_cast<int>(w);
            _live[w++] = c;
        }
    }
    _live.resize(w);
    _liveHoles = 0;
}

// ---------------------------------------------------------------------------------------
// Waking and activation

void WorldLifecycle::OnObjectCreated(GameObject* object)
{
    if (_constructionDepth > 0) _constructed.emplace_back(object);
}

void WorldLifecycle::OnComponentAttached(Component* component)
{
    if (_constructionDepth > 0) return;
    GameObject* g = component->GetGameObject();
    if (!g->ActiveInHierarchy()) return;
    if (!component->_awoken) {
        component->_awoken = true;
        component->Awake();
    }
    RefreshComponent(component);
}

void WorldLifecycle::RefreshComponent(Component* c)
{
    if (dynamic_cast<Transform*>(c) != nullptr) return;
    GameObject* g = c->GetGameObject();
    const bool should = c->_awoken && c->_enabled && !c->_destroyed && g->ActiveInHierarchy();
    if (should && !c->_live) {
        c->_live = true;
        c->_liveIndex = static_cast<int>(_live.size());
        _live.push_back(c);
        if (!c->_started && !c->_pendingStart) {
            c->_pendingStart = true;
            _pendingStart.emplace_back(c);
        }
        c->OnEnable();
    } else if (!should && c->_live) {
        RemoveFromLive(c);
        c->OnDisable();
    }
}

void WorldLifecycle::RemoveFromLive(Component* c)
{
    c->_live = false;
    if (c->_liveIndex >= 0) {
        _live[static_cast<std::size_t>(c->_liveIndex)] = nullptr;
        ++_liveHoles;
    }
    c->_liveIndex = -1;
}

void WorldLifecycle::WakeTree(GameObject* root)
{
    if (!root->ActiveInHierarchy()) return;
    auto& comps = root->_components;
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->_awoken && !c->_destroyed) {
            c->_awoken = true;
            c->Awake();
        }
        RefreshComponent(c);
    }
    for (std::size_t i = 0; i < root->_children.size(); ++i) WakeTree(root->_children[i].get());
}

void WorldLifecycle::RefreshTree(GameObject* root)
{
    if (_constructionDepth > 0) return;
    if (root->ActiveInHierarchy()) {
        WakeTree(root);
        return;
    }
    ForEachInTree(root, [this](GameObject* g) {
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            Component* c = g->_components[i].get();
            RefreshComponent(c);
            // A deactivated object's routines end; they do not resume on reactivation.
            _routines.StopAllOf(c);
        }
    });
}

void WorldLifecycle::BeginConstruction() { ++_constructionDepth; }

void WorldLifecycle::EndConstruction()
{
    if (_constructionDepth == 0 || --_constructionDepth > 0) return;
    std::vector<Ref<GameObject>> built;
    built.swap(_constructed);
    for (auto& ref : built) {
        GameObject* g = ref.Get();
        // Only roots of what was built: WakeTree walks their children.
        if (g == nullptr) continue;
        bool childOfBuilt = false;
        for (GameObject* p = g->_parent; p != nullptr && !childOfBuilt; p = p->_parent) {
            for (auto& other : built) childOfBuilt = childOfBuilt || other.Get() == p;
        }
        if (!childOfBuilt) WakeTree(g);
    }
}

// ---------------------------------------------------------------------------------------
// Destroying

void WorldLifecycle::RequestDestroy(Object* object, float delay)
{
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("Destroy: a Transform cannot be destroyed; destroy its GameObject");
        return;
    }
    const double now = _time.inFixedStep ? _time.fixedTime : _time.time;
    if (delay <= 0.0f && !object->_destroyRequested) {
        object->_destroyRequested = true;
        if (auto* g = dynamic_cast<GameObject*>(object)) {
            ForEachInTree(g, [](GameObject* o) {
                o->_destroyRequested = true;
                for (std::size_t i = 0; i < o->_components.size(); ++i) {
                    o->_components[i]->_destroyRequested = true;
                    o->_components[i]->OnDestroyRequested();
                }
            });
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            c->OnDestroyRequested();
        }
    }
    _destroyQueue.push_back({Ref<Object>(object), now + std::max(0.0f, delay)});
}

void WorldLifecycle::ProcessDestroys()
{
    for (;;) {
        _destroyBatch.clear();
        const double now = _time.time + WORLD_TIME_EPSILON;
        for (std::size_t i = 0; i < _destroyQueue.size();) {
            if (_destroyQueue[i].due <= now) {
                _destroyBatch.push_back(std::move(_destroyQueue[i].object));
                _destroyQueue[i] = std::move(_destroyQueue.back());
                _destroyQueue.pop_back();
            } else {
                ++i;
            }
        }
        if (_destroyBatch.empty()) break;
        for (auto& ref : _destroyBatch) {
            if (Object* o = ref.Get()) {
                if (!o->_destroyRequested) RequestDestroy(o, 0.0f);  // a delayed request fell due
                DestroyNow(o);
            }
        }
    }
    _destroyBatch.clear();
}

void WorldLifecycle::TearDownComponent(Component* c)
{
    if (c->_destroyed) return;
    if (c->_live) {
        RemoveFromLive(c);
        c->OnDisable();
    }
    _routines.StopAllOf(c);
    c->_destroyed = true;
    if (c->_awoken) c->OnDestroy();
}

void WorldLifecycle::TearDownTree(GameObject* object)
{
    object->_activeInHierarchy = false;
    for (std::size_t i = 0; i < object->_components.size(); ++i) TearDownComponent(object->_components[i].get());
    for (std::size_t i = 0; i < object->_children.size(); ++i) TearDownTree(object->_children[i].get());
}

void WorldLifecycle::DestroyNow(Object* object)
{
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        TearDownTree(g);
        auto& list = g->_parent ? g->_parent->_children : g->_scene->_roots;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == g) {
                std::unique_ptr<GameObject> doomed = std::move(*it);
                list.erase(it);
                break;  // doomed dies here with its children and components
            }
        }
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        TearDownComponent(c);
        auto& comps = c->GetGameObject()->_components;
        for (auto it = comps.begin(); it != comps.end(); ++it) {
            if (it->get() == c) {
                std::unique_ptr<Component> doomed = std::move(*it);
                comps.erase(it);
                break;
            }
        }
    }
}

void WorldLifecycle::DestroyImmediate(Object* object)
{
    if (object == nullptr) return;
    if (!object->_destroyRequested) RequestDestroy(object, 0.0f);
    DestroyNow(object);
}

}  // namespace engine
