#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

/// Sends UI events to handler interfaces (IPointerDownHandler, ...) on objects. Only
/// components that are active and enabled receive them.
class ExecuteEvents {
public:
    ExecuteEvents() = delete;

    /// True when the object has an active, enabled component implementing H.
    template <class H> static bool CanHandle(const GameObject& object)
    {
        for (const auto& c : object.Components()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) return true;
        }
        return false;
    }

    /// The nearest object, from `from` up through its ancestors, that can handle H; or nullptr.
    template <class H> static GameObject* GetEventHandler(GameObject* from)
    {
        for (GameObject* g = from; g != nullptr; g = g->Parent()) {
            if (CanHandle<H>(*g)) return g;
        }
        return nullptr;
    }

    /// Calls fn(handler) for every active, enabled H on target, in component order; returns
    /// how many were called.
    template <class H, class F> static int Execute(GameObject* target, F&& fn)
    {
        if (target == nullptr) return 0;
        const Ref<GameObject> alive(target);
        int called = 0;
        // Index loop and liveness check: a handler may add components or tear the object down.
        for (std::size_t i = 0; alive && i < target->Components().size(); ++i) {
            Component* c = target->Components()[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            if (H* h = dynamic_cast<H*>(c)) {
                fn(*h);
                ++called;
            }
        }
        return called;
    }

    /// Execute on GetEventHandler<H>(from); returns the object that handled it, or nullptr.
    template <class H, class F> static GameObject* ExecuteHierarchy(GameObject* from, F&& fn)
    {
        GameObject* target = GetEventHandler<H>(from);
        if (target != nullptr) Execute<H>(target, fn);
        return target;
    }
};

}  // namespace engine
