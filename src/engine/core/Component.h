#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

/// Base of every behaviour. Override the hooks you need; all have empty defaults.
/// Order: Awake, OnEnable when the object first becomes active; Start before the first
/// FixedUpdate or Update; OnDisable when disabled, deactivated or destroyed; OnDestroy last.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    // Kept beside the owner: crowds of components read it every step, and going through
    // the GameObject costs a cache miss each.
    Transform* GetTransform() const { return _transform; }

    /// Enabled flag of this component; hooks run only while enabled and active in hierarchy.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// True while its hooks run: enabled, object active in hierarchy, awoken.
    bool IsActiveAndEnabled() const { return _live; }

    const std::string& GetName() const;
    const std::string& GetTag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    /// Returns a handle that can be awaited or stopped; refused (logged) on an inactive object.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    /// Registered type name (the ComponentRegistry's), or "Component" for unregistered types.
    virtual const char* TypeName() const { return "Component"; }

    // Hooks, called by the World.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark themselves as not overridden, so the World stops calling them
    // (most of a crowd member's components have no per-frame work).
    virtual void FixedUpdate() { _idleHooks |= HOOK_FIXED_UPDATE; }
    virtual void Update() { _idleHooks |= HOOK_UPDATE; }
    virtual void LateUpdate() { _idleHooks |= HOOK_LATE_UPDATE; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    /// Engine-internal: Destroy() was called on this component or its object. Engine
    /// components that mirror the object elsewhere (physics bodies) leave at once.
    virtual void OnDestroyRequested() {}
    /// Engine-internal: the object's physics layer changed.
    virtual void OnLayerChanged() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class WorldLifecycle;
    static constexpr std::uint8_t HOOK_FIXED_UPDATE = 1, HOOK_UPDATE = 2, HOOK_LATE_UPDATE = 4;
    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;
    bool _pendingStart = false;
    bool _destroyed = false;  // OnDestroy has run
    std::uint8_t _idleHooks = 0;  // HOOK_* bits of per-frame hooks found not overridden
    int _liveIndex = -1;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }

}  // namespace engine
