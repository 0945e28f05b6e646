#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;

/// A node of the scene graph: a name, tag, layer, active flag, a Transform and components.
/// GameObjects are owned by their parent (or by their scene when they are roots).
class GameObject final : public Object {
public:
    /// Creates an object in the World's active scene (or under parent). Its components
    /// wake at once unless a construction scope is open (the asset loader uses one).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    /// Physics layer index 0..31.
    int GetLayer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform* GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }

    /// Adds a component of type T (constructed with args) and wakes it if the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    /// Adds an already constructed component (the registry's factories use it).
    Component* AddComponent(std::unique_ptr<Component> component);

    /// First component of type T (class or interface), or nullptr.
    template <class T> T* GetComponent() const
    {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    /// First T on this object or its descendants (depth first); inactive ones only on request.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents<T>(out);
        for (const auto& child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    /// First T on this object or its ancestors.
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* g = this; g != nullptr; g = g->_parent) {
            if (T* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    GameObject* Parent() const { return _parent; }

private:
    friend class Transform;
    friend class World;
    friend class WorldLifecycle;
    friend class Scene;

    using List = std::vector<std::unique_ptr<GameObject>>;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();
    /// The list that owns this object: its parent's children or its scene's roots.
    List& OwnerList() const;
    /// This object's index in OwnerList(), found from _slot when that is still right.
    std::size_t FindSlot() const;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _awoken = false;
    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    // Index in the owning list, kept by the code that fills and compacts it; code that
    // shifts the list may leave it stale, so it is checked before it is trusted.
    mutable std::size_t _slot = 0;
    std::vector<std::unique_ptr<Component>> _components;
    List _children;
};

}  // namespace engine
