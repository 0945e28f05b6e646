/*
 * Builds the scene graph and passes its changes on to the World's lifecycle. Create hands
 * ownership to a parent or a scene; parent links run back as plain pointers. Creating, attaching
 * and toggling first bring the object's own links and flags up to date and only then call the
 * lifecycle, so its code sees a consistent object.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name))
{
    auto transform = std::unique_ptr<Transform>(new Transform());
    _transform = transform.get();
    _transform->_gameObject = this;
    // Qualified because the member meant is the one in the Component base; the transform thus
    // points at itself.
    _transform->Component::_transform = _transform;
    // Pushed directly, not through Attach, so no lifecycle call is made for a half-built object;
    // being first, it is popped last.
    _components.push_back(std::move(transform));
}

GameObject::~GameObject()
{
    // Children first, then components in reverse order of addition, Transform last.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("GameObject::Create: no World");
        return nullptr;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    if (parent != nullptr) {
        GameObject* p = parent->GetGameObject();
        raw->_parent = p;
        raw->_scene = p->_scene;
        // Size before the push is the new index: with three children already there, the slot is 3.
        raw->_slot = p->_children.size();
        p->_children.push_back(std::move(owned));
    } else {
        Scene* scene = world->GetActiveScene();
        if (scene == nullptr) scene = world->CreateScene("Untitled");
        raw->_scene = scene;
        raw->_slot = scene->_roots.size();
        scene->_roots.push_back(std::move(owned));
    }
    raw->UpdateActiveInHierarchy();
    WorldInternal::Lifecycle(*world).OnObjectCreated(raw);
    return raw;
}

GameObject::List& GameObject::OwnerList() const { return _parent ? _parent->_children : _scene->_roots; }

std::size_t GameObject::FindSlot() const
{
    List& list = OwnerList();
    if (_slot < list.size() && list[_slot].get() == this) return _slot;
    // Stale: renumber the whole list once, so the next lookups in it are direct again.
    std::size_t found = list.size();
    // If the first of A, B, C was erased, B still holds slot 1, where C now sits; this pass gives
    // B 0 and C 1. Null entries are skipped, and list.size() comes back when the object is absent.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->_slot = i;
        if (list[i].get() == this) found = i;
    }
    return found;
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject::SetLayer: layer " + std::to_string(layer) + " is outside 0..31 on '" + _name + "'");
        return;
    }
    if (layer == _layer) return;
    _layer = layer;
    // Indexed so that a callback adding a component cannot invalidate the loop.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->OnLayerChanged();
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActiveInHierarchy();
    if (World* world = World::Current()) WorldInternal::Lifecycle(*world).RefreshTree(this);
}

void GameObject::UpdateActiveInHierarchy()
{
    // Reads the parent's cached flag, so parents must be updated before their children.
    _activeInHierarchy = _activeSelf && (_parent == nullptr || _parent->_activeInHierarchy);
    for (auto& child : _children) child->UpdateActiveInHierarchy();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

// The component must not be null, as it is written through at once.
void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->_transform = _transform;
    _components.push_back(std::move(component));
    if (World* world = World::Current()) WorldInternal::Lifecycle(*world).OnComponentAttached(raw);
}

}  // namespace engine
