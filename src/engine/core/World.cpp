#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
World* g_current = nullptr;
constexpr double TIME_EPSILON = 1e-6;

void ForEachInTree(GameObject* root, const std::function<void(GameObject*)>& f)
{
    f(root);
    // Index loop: a hook may add children while we walk.
    for (std::size_t i = 0; i < root->Children().size(); ++i) ForEachInTree(root->Children()[i].get(), f);
}
}  // namespace

World::World(std::uint32_t seed) : _random(seed), _previous(g_current)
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
    for (std::size_t i = 0; i < _dontDestroy->_roots.size(); ++i) TearDownTree(_dontDestroy->_roots[i].get());
    _dontDestroy->_roots.clear();
    for (auto& st : _routines) {
        if (st->handle) st->handle.destroy();
        st->handle = nullptr;
        st->done = true;
    }
    _routines.clear();
    while (!_systems.empty()) _systems.pop_back();
    if (g_current == this) {
        g_current = _previous;
        InputSystem::SetCurrent(_previous ? &_previous->_input : nullptr);
    }
}

World* World::Current() { return g_current; }

// ---------------------------------------------------------------------------------------
// The frame

void World::Tick(float frameDt)
{
    if (!(frameDt >= 0.0f)) frameDt = 0.0f;
    TimeState& t = _time;
    _inFrame = true;
    ++t.frameCount;
    t.unscaledDeltaTime = frameDt;
    t.unscaledTime += frameDt;
    const float scaled = std::min(frameDt, t.maximumDeltaTime) * t.timeScale;

    _input.BeginFrame(t.unscaledTime);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFrameStart(scaled);

    // Fixed steps on the accumulated scaled time.
    t.fixedTime = std::max(t.fixedTime, 0.0);
    double target = t.time + scaled;
    t.inFixedStep = true;
    while (t.fixedTime + t.fixedDeltaTime <= target + TIME_EPSILON) {
        t.fixedTime += t.fixedDeltaTime;
        ++t.fixedStepCount;
        t.deltaTime = t.fixedDeltaTime;
        _input.BeginFixedStep();
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStepBegin();
        RunStarts();
        RunHook(&Component::FixedUpdate, Component::HOOK_FIXED_UPDATE);
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStep(t.fixedDeltaTime);
        ResumeRoutines(RoutineWait::FixedStep);
        // The step is over: its poses are final and its presses have been seen.
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStepEnd();
        _input.EndFixedStep();
    }
    t.inFixedStep = false;

    t.time = target;
    t.deltaTime = scaled;
    RunStarts();
    RunHook(&Component::Update, Component::HOOK_UPDATE);
    ResumeRoutines(RoutineWait::NextFrame);
    RunHook(&Component::LateUpdate, Component::HOOK_LATE_UPDATE);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnLateFrame(scaled);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnRender();
    ResumeRoutines(RoutineWait::EndOfFrame);
    ProcessDestroys();
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnEndOfFrame();

    _input.EndFrame();
    _inFrame = false;
    CompactLive();
    if (_routinesDirty) {
        std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
        _routinesDirty = false;
    }
}

void World::Simulate(float seconds, float frameDt)
{
    const long long frames = std::max(1LL, std::llround(seconds / frameDt));
    for (long long i = 0; i < frames; ++i) Tick(frameDt);
}

void World::RunStarts()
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

void World::RunHook(void (Component::*hook)(), std::uint8_t bit)
{
    ++_iterating;
    const std::size_t count = _live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _live[i];
        if (c != nullptr && c->_started && (c->_idleHooks & bit) == 0) (c->*hook)();
    }
    --_iterating;
}

void World::CompactLive()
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
// Lifecycle of components

void World::OnObjectCreated(GameObject* object)
{
    if (_constructionDepth > 0) _constructed.emplace_back(object);
}

void World::OnComponentAttached(Component* component)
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

void World::RefreshComponent(Component* c)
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

void World::RemoveFromLive(Component* c)
{
    c->_live = false;
    if (c->_liveIndex >= 0) {
        _live[static_cast<std::size_t>(c->_liveIndex)] = nullptr;
        ++_liveHoles;
    }
    c->_liveIndex = -1;
}

void World::WakeTree(GameObject* root)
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

void World::RefreshTree(GameObject* root)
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
            StopRoutinesOf(c);
        }
    });
}

void World::BeginConstruction() { ++_constructionDepth; }

void World::EndConstruction()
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
// Destroy

void World::RequestDestroy(Object* object, float delay)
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

void World::ProcessDestroys()
{
    for (;;) {
        _destroyBatch.clear();
        const double now = _time.time + TIME_EPSILON;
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

void World::TearDownComponent(Component* c)
{
    if (c->_destroyed) return;
    if (c->_live) {
        RemoveFromLive(c);
        c->OnDisable();
    }
    StopRoutinesOf(c);
    c->_destroyed = true;
    if (c->_awoken) c->OnDestroy();
}

void World::TearDownTree(GameObject* object)
{
    object->_activeInHierarchy = false;
    for (std::size_t i = 0; i < object->_components.size(); ++i) TearDownComponent(object->_components[i].get());
    for (std::size_t i = 0; i < object->_children.size(); ++i) TearDownTree(object->_children[i].get());
}

void World::DestroyNow(Object* object)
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

void World::DestroyImmediate(Object* object)
{
    if (object == nullptr) return;
    if (!object->_destroyRequested) RequestDestroy(object, 0.0f);
    DestroyNow(object);
}

// ---------------------------------------------------------------------------------------
// Scenes

Scene* World::CreateScene(const std::string& name, int buildIndex)
{
    _scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene* s = _scenes.back().get();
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
    for (std::size_t i = 0; i < scene->_roots.size(); ++i) TearDownTree(scene->_roots[i].get());
    const std::string name = scene->GetName();
    scene->_loaded = false;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [scene](const auto& s) { return s.get() == scene; });
    if (it == _scenes.end()) return;
    std::unique_ptr<Scene> doomed = std::move(*it);
    _scenes.erase(it);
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
    _dontDestroy->_roots.push_back(std::move(*it));
    roots.erase(it);
    ForEachInTree(root, [this](GameObject* g) { g->_scene = _dontDestroy.get(); });
}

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

// ---------------------------------------------------------------------------------------
// Systems

void World::AddSystem(std::unique_ptr<WorldSystem> system)
{
    _systems.push_back(std::move(system));
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const auto& a, const auto& b) { return a->Stage() < b->Stage(); });
}

// ---------------------------------------------------------------------------------------
// Routines

std::shared_ptr<RoutineState> World::StartRoutine(Component* owner, Routine routine)
{
    auto state = std::make_shared<RoutineState>();
    Routine::Handle h = routine.Release();
    if (!h) {
        state->done = true;
        return state;
    }
    state->handle = h;
    state->owner = owner;
    h.promise().state = state.get();
    _routines.push_back(state);
    ResumeOne(state);
    return state;
}

void World::ResumeOne(const std::shared_ptr<RoutineState>& state)
{
    if (state->done || state->running) return;
    if (state->stopped || !state->owner) {
        state->stopped = true;
        FinishRoutine(state);
        return;
    }
    RoutineState* previous = _running;
    _running = state.get();
    state->running = true;
    state->wait = RoutineWait::None;
    state->awaited.reset();
    state->handle.resume();
    state->running = false;
    _running = previous;
    if (state->stopped || state->handle.done()) FinishRoutine(state);
}

void World::FinishRoutine(const std::shared_ptr<RoutineState>& state)
{
    if (state->done || state->running) return;
    state->done = true;
    if (state->handle) state->handle.destroy();
    state->handle = nullptr;
    state->predicate = nullptr;
    _routinesDirty = true;
    // A routine that awaited this one carries on in the same frame.
    if (auto parent = state->awaitedBy.lock()) {
        if (parent->wait == RoutineWait::Routine && parent->awaited == state) ResumeOne(parent);
    }
}

void World::StopRoutine(const std::shared_ptr<RoutineState>& state)
{
    if (state->done) return;
    state->stopped = true;
    if (!state->running) FinishRoutine(state);
}

void World::StopRoutinesOf(const Component* owner)
{
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> st = _routines[i];
        if (!st->done && st->owner.Get() == owner) StopRoutine(st);
    }
}

void World::SuspendCurrent(Routine::Handle h, RoutineWait wait, double seconds)
{
    RoutineState* st = h.promise().state;
    if (st == nullptr) return;
    st->wait = wait;
    st->frame = _time.frameCount;
    st->fixedStep = _time.fixedStepCount;
    if (wait == RoutineWait::Seconds) st->until = (_time.inFixedStep ? _time.fixedTime : _time.time) + seconds;
    if (wait == RoutineWait::SecondsRealtime) st->until = _time.unscaledTime + seconds;
}

void World::SuspendUntil(Routine::Handle h, std::function<bool()> predicate)
{
    SuspendCurrent(h, RoutineWait::Until, 0.0);
    if (RoutineState* st = h.promise().state) st->predicate = std::move(predicate);
}

void World::SuspendOn(Routine::Handle h, const std::shared_ptr<RoutineState>& awaited)
{
    SuspendCurrent(h, RoutineWait::Routine, 0.0);
    RoutineState* st = h.promise().state;
    if (st == nullptr) return;
    st->awaited = awaited;
    for (const auto& s : _routines) {
        if (s.get() == st) awaited->awaitedBy = s;
    }
}

void World::ResumeRoutines(RoutineWait kind)
{
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> st = _routines[i];
        if (st->done || st->running) continue;
        if (!st->owner || st->stopped) {
            StopRoutine(st);
            continue;
        }
        bool ready = false;
        switch (kind) {
        case RoutineWait::FixedStep:
            ready = st->wait == RoutineWait::FixedStep && _time.fixedStepCount > st->fixedStep;
            break;
        case RoutineWait::EndOfFrame:
            ready = st->wait == RoutineWait::EndOfFrame;
            break;
        default:
            switch (st->wait) {
            case RoutineWait::NextFrame: ready = _time.frameCount > st->frame; break;
            case RoutineWait::Seconds: ready = _time.time + TIME_EPSILON >= st->until; break;
            case RoutineWait::SecondsRealtime: ready = _time.unscaledTime + TIME_EPSILON >= st->until; break;
            case RoutineWait::Until: ready = _time.frameCount > st->frame && st->predicate && st->predicate(); break;
            case RoutineWait::Routine: ready = !st->awaited || st->awaited->done; break;
            default: break;
            }
        }
        if (ready) ResumeOne(st);
    }
}

// ---------------------------------------------------------------------------------------
// Awaitables

namespace detail {
void Suspend(Routine::Handle h, RoutineWait wait, double seconds)
{
    if (World* w = World::Current()) w->SuspendCurrent(h, wait, seconds);
}
}  // namespace detail

void WaitUntil::await_suspend(Routine::Handle h) const
{
    std::unique_ptr<std::function<bool()>> owned(_predicate);
    if (World* w = World::Current()) w->SuspendUntil(h, std::move(*owned));
}

void Coroutine::await_suspend(Routine::Handle h) const
{
    if (World* w = World::Current()) w->SuspendOn(h, _state);
}

}  // namespace engine
