#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;
struct TimeState;
class WorldRoutines;

/// The component lifecycle of one World: wakes what is built or activated (Awake, OnEnable,
/// the queued Start), keeps the live list the per-frame hooks walk, and tears down what is
/// deactivated or destroyed (OnDisable, OnDestroy). Engine code reaches it through
/// WorldInternal.
class WorldLifecycle {
public:
    WorldLifecycle(const TimeState& time, WorldRoutines& routines) : _time(time), _routines(routines) {}
    WorldLifecycle(const WorldLifecycle&) = delete;
    WorldLifecycle& operator=(const WorldLifecycle&) = delete;

    // Waking and activation.
    void OnObjectCreated(GameObject* object);
    void OnComponentAttached(Component* component);
    /// Enables or disables the component's hooks after its enabled flag or its object changed.
    void RefreshComponent(Component* component);
    /// Wakes or puts to sleep a whole tree after its object's active flag changed.
    void RefreshTree(GameObject* root);
    /// While a construction scope is open, new objects wait to wake until it closes.
    void BeginConstruction();
    void EndConstruction();
    bool IsConstructing() const { return _constructionDepth > 0; }

    // The per-frame hooks, over the live components that were started.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    /// Closes the holes left in the live list by components that left it; between frames.
    void CompactLive();
    std::size_t LiveCount() const { return _live.size() - _liveHoles; }

    // Destroying.
    /// Marks the object (and a GameObject's tree) as going; it goes when the delay is over.
    void RequestDestroy(Object* object, float delay);
    /// Destroys what fell due (after the frame's end-of-frame routines). The slots of the
    /// roots it destroys stay empty until the World closes them (World::CloseRootHoles).
    void ProcessDestroys();
    void DestroyImmediate(Object* object);
    /// Runs OnDisable/OnDestroy over a tree that is about to be dropped with its scene.
    void TearDownTree(GameObject* object);

private:
    void WakeTree(GameObject* root);
    template <void (Component::*Hook)(), std::uint8_t Bit> void RunHook();
    void MarkTreeDestroyRequested(GameObject* object);
    /// Reads ahead through the trees of _destroyBatch[begin, end), or of one root, so that
    /// their objects are in cache when their hooks and destructors run.
    void WarmBatch(std::size_t begin, std::size_t end);
    void WarmTree(GameObject* root);
    /// Warms _warm and the levels below it, one level at a time (with the components'
    /// liveness blocks when they are about to go).
    void WarmLevels(bool lifeBlocks);
    void DestroyNow(Object* object);
    void TearDownComponent(Component* component);
    void RemoveFromLive(Component* component);

    const TimeState& _time;
    WorldRoutines& _routines;

    // A live component with the hooks it skips: Component::HOOK_* bits of hooks found idle,
    // and NOT_STARTED until its Start ran. Empty slots (component left) skip everything.
    struct LiveSlot {
        static constexpr std::uint8_t NOT_STARTED = 0x80, EMPTY = 0xff;
        Component* component;
        std::uint8_t skip;
    };
    std::vector<LiveSlot> _live;
    std::size_t _liveHoles = 0;
    int _iterating = 0;
    std::vector<Ref<Component>> _pendingStart;

    struct DestroyRequest {
        Ref<Object> object;
        double due;
    };
    std::vector<DestroyRequest> _destroyQueue;
    std::vector<Ref<Object>> _destroyBatch;
    static constexpr std::size_t WARM_BATCH = 32;  // trees warmed at once: a few hundred KiB
    static constexpr int WARM_DEPTH = 4;
    std::vector<GameObject*> _warm, _warmNext;
    bool _inDestroyBatch = false;

    int _constructionDepth = 0;
    std::vector<Ref<GameObject>> _constructed;
};

}  // namespace engine
