#include "engine/core/WorldLifecycle.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldInternal.h"
#include "engine/core/WorldRoutines.h"

namespace engine {

namespace {
// A destroyed crowd is tens of thousands of cold components. Reading a byte of each of an
// object's components and children in a tight loop lets their cache misses overlap instead
// of queueing one by one behind the hooks. Plain reads: on the machines we measured,
// prefetch hints to pages not in the TLB were mostly dropped.
inline void Touch(const void* p) { (void)*static_cast<const volatile char*>(p); }

// Every cache line of [p, p + bytes): objects sit at the pool's 16-byte grain, so the fields
// the teardown reads (a component's flags, a GameObject's lists) often lie on a second or
// third line that a read of the first byte leaves cold.
inline void TouchSpan(const void* p, std::size_t bytes)
{
    const auto* first = static_cast<const char*>(p);
    for (std::size_t i = 0; i < bytes; i += 64) Touch(first + i);
    Touch(first + bytes - 1);
}

// Both classes are final, so comparing the dynamic type is the cast without its search
// (a crowd's teardown asks tens of thousands of times).
GameObject* AsGameObject(Object* o)
{
    return o != nullptr && typeid(*o) == typeid(GameObject) ? static_cast<GameObject*>(o) : nullptr;
}
bool IsTransform(const Object* o) { return typeid(*o) == typeid(Transform); }
}  // namespace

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
        if (c->_liveIndex >= 0) _live[static_cast<std::size_t>(c->_liveIndex)].skip &= ~LiveSlot::NOT_STARTED;
        c->Start();
    }
    _pendingStart.clear();
}

void WorldLifecycle::RunFixedUpdates() { RunHook<&Component::FixedUpdate, Component::HOOK_FIXED_UPDATE>(); }
void WorldLifecycle::RunUpdates() { RunHook<&Component::Update, Component::HOOK_UPDATE>(); }
void WorldLifecycle::RunLateUpdates() { RunHook<&Component::LateUpdate, Component::HOOK_LATE_UPDATE>(); }

template <void (Component::*Hook)(), std::uint8_t Bit>
void WorldLifecycle::RunHook()
{
    ++_iterating;
    const std::size_t count = _live.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The slot says whether to skip, so components whose hook is idle are not touched.
        if ((_live[i].skip & (Bit | LiveSlot::NOT_STARTED)) != 0) continue;
        Component* c = _live[i].component;
        if (c == nullptr) continue;
        (c->*Hook)();
        // Still in its slot, so still alive: note an idle hook found on the way.
        if (_live[i].component == c) _live[i].skip |= c->_idleHooks & Bit;
    }
    --_iterating;
}

void WorldLifecycle::CompactLive()
{
    if (_liveHoles == 0 || _iterating > 0) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < _live.size(); ++r) {
        if (Component* c = _live[r].component) {
            c->_liveIndex = static_cast<int>(w);
            _live[w++] = _live[r];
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
    if (IsTransform(c)) return;
    GameObject* g = c->GetGameObject();
    const bool should = c->_awoken && c->_enabled && !c->_destroyed && g->ActiveInHierarchy();
    if (should && !c->_live) {
        c->_live = true;
        c->_liveIndex = static_cast<int>(_live.size());
        _live.push_back({c, static_cast<std::uint8_t>(c->_idleHooks | (c->_started ? 0 : LiveSlot::NOT_STARTED))});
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
        _live[static_cast<std::size_t>(c->_liveIndex)] = {nullptr, LiveSlot::EMPTY};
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
    if (IsTransform(object)) {
        Log::Error("Destroy: a Transform cannot be destroyed; destroy its GameObject");
        return;
    }
    const double now = _time.inFixedStep ? _time.fixedTime : _time.time;
    if (delay <= 0.0f && !object->_destroyRequested) {
        object->_destroyRequested = true;
        if (GameObject* g = AsGameObject(object)) {
            WarmTree(g);
            MarkTreeDestroyRequested(g);
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            c->OnDestroyRequested();
        }
    }
    _destroyQueue.push_back({Ref<Object>(object), now + std::max(0.0f, delay)});
}

void WorldLifecycle::MarkTreeDestroyRequested(GameObject* object)
{
    object->_destroyRequested = true;
    // Index loops: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < object->_components.size(); ++i) {
        object->_components[i]->_destroyRequested = true;
        object->_components[i]->OnDestroyRequested();
    }
    for (std::size_t i = 0; i < object->_children.size(); ++i) MarkTreeDestroyRequested(object->_children[i].get());
}

void WorldLifecycle::WarmBatch(std::size_t begin, std::size_t end)
{
    // Tight loops, one level of the trees at a time across the whole slice: the misses of
    // a level are in flight together, where walking one tree after the other would wait
    // for each of them in turn.
    _warm.clear();
    for (std::size_t i = begin; i < end; ++i) {
        if (Object* o = _destroyBatch[i].Get()) Touch(o);
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (GameObject* g = AsGameObject(_destroyBatch[i].Get())) {
            TouchSpan(g, sizeof(GameObject));
            _warm.push_back(g);
        }
    }
    WarmLevels(true);
}

void WorldLifecycle::WarmTree(GameObject* root)
{
    _warm.clear();
    _warm.push_back(root);
    WarmLevels(false);
}

void WorldLifecycle::WarmLevels(bool lifeBlocks)
{
    for (int depth = 0; depth < WARM_DEPTH && !_warm.empty(); ++depth) {
        for (const GameObject* g : _warm) {
            if (!g->_components.empty()) Touch(g->_components.data());
            if (!g->_children.empty()) Touch(g->_children.data());
        }
        _warmNext.clear();
        for (const GameObject* g : _warm) {
            for (const auto& c : g->_components) TouchSpan(c.get(), sizeof(Component));
            for (const auto& child : g->_children) {
                Touch(child.get());
                _warmNext.push_back(child.get());
            }
        }
        for (const GameObject* g : _warmNext) TouchSpan(g, sizeof(GameObject));
        if (lifeBlocks) {  // the blocks the components' destructors clear
            for (const GameObject* g : _warm) {
                for (const auto& c : g->_components) Touch(c->_life);
            }
        }
        _warm.swap(_warmNext);
    }
}

void WorldLifecycle::ProcessDestroys()
{
    _inDestroyBatch = true;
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
        for (std::size_t i = 0; i < _destroyBatch.size(); ++i) {
            if (i % WARM_BATCH == 0) WarmBatch(i, std::min(_destroyBatch.size(), i + WARM_BATCH));
            if (Object* o = _destroyBatch[i].Get()) {
                if (!o->_destroyRequested) RequestDestroy(o, 0.0f);  // a delayed request fell due
                DestroyNow(o);
            }
        }
    }
    _destroyBatch.clear();
    _inDestroyBatch = false;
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
    if (GameObject* g = AsGameObject(object)) {
        TearDownTree(g);
        GameObject::List& list = g->OwnerList();
        const std::size_t slot = g->FindSlot();
        if (slot == list.size()) return;
        std::unique_ptr<GameObject> doomed = std::move(list[slot]);
        if (g->_parent != nullptr) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(slot));
            for (std::size_t i = slot; i < list.size(); ++i) list[i]->_slot = i;
        } else {
            // The root's slot stays empty until the batch ends (World::CloseRootHoles).
            ++g->_scene->_rootHoles;
            if (!_inDestroyBatch) g->_scene->CloseRootHoles();
        }
        doomed.reset();  // with its children and components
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
