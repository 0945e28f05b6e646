/*
 * Answers name and tag queries from the owning GameObject, and hands enabling and routines to the
 * current World through WorldInternal. With no current World, SetEnabled still stores the flag,
 * while the routine calls do nothing and StartCoroutine returns an empty handle.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace engine {

Component::~Component() = default;


// These three need an owner: _gameObject is used without a null check.
const std::string& Component::GetName() const { return _gameObject->GetName(); }
const std::string& Component::GetTag() const { return _gameObject->GetTag(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled)
{
    // Setting the same value again does not trigger another refresh.
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (World* world = World::Current()) WorldInternal::Lifecycle(*world).RefreshComponent(this);
}

Coroutine Component::StartCoroutine(Routine routine)
{
    World* world = World::Current();
    if (world == nullptr) return Coroutine();
    // _enabled is not tested, so a disabled component on an active object can still start a
    // routine.
    if (_gameObject == nullptr || !_gameObject->ActiveInHierarchy() || _destroyed) {
        Log::Error("StartCoroutine: '" + (_gameObject ? _gameObject->GetName() : std::string("?")) +
                   "' is inactive; the routine does not start");
        return Coroutine();
    }
    return Coroutine(WorldInternal::Routines(*world).Start(this, std::move(routine)));
}

void Component::StopCoroutine(const Coroutine& routine)
{
    if (World* world = World::Current(); world && routine.State()) WorldInternal::Routines(*world).Stop(routine.State());
}

void Component::StopAllCoroutines()
{
    if (World* world = World::Current()) WorldInternal::Routines(*world).StopAllOf(this);
}

}  // namespace engine
