/*
 * Passes collider changes on to the physics world, but only while the collider is linked to one
 * and holds a slot; otherwise a new value is just stored. A new centre goes through ShapeChanged,
 * while a new trigger state takes the collider out and asks to join again.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : PhysicsComponent(Kind::Collider) {}

Collider::~Collider() { LeavePhysics(); }

void Collider::SetTrigger(bool trigger)
{
    if (_isTrigger == trigger) return;
    PhysicsWorld* world = Link().world;
    if (world != nullptr && Link().slot >= 0) {
        // Leave must run while _isTrigger still has its old value; the rejoin then sees the new
        // one.
        world->Leave(*this);
        _isTrigger = trigger;
        world->RequestJoin(*this);
        return;
    }
    _isTrigger = trigger;
}

void Collider::SetCenter(const Vector3& center)
{
    _center = center;
    ShapeChanged();
}

// Only a collider in the world has a shape to rebuild (and a physics that is surely alive).
void Collider::ShapeChanged()
{
    if (Link().world != nullptr && Link().slot >= 0) Link().world->OnShapeChanged(*this);
}

Bounds Collider::GetBounds() const
{
    const Transform* t = GetTransform();
    // An inactive collider gives a zero-size box at its object's position, ignoring _center.
    if (!IsActiveAndEnabled()) return Bounds(t->GetPosition(), Vector3(0.0f));
    return ComputeBounds(t->LocalToWorldMatrix(), t->GetLossyScale());
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    // A record settles the answer even when its body is null; only without one does the walk up
    // the parents look for the nearest active Rigidbody.
    if (const ColliderRecord* r = PhysicsWorld::RecordOf(*this)) return r->body ? r->body->rigidbody : nullptr;
    for (const GameObject* g = GetGameObject(); g != nullptr; g = g->Parent()) {
        if (auto* rb = g->GetComponent<Rigidbody>(); rb != nullptr && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void Collider::OnLayerChanged()
{
    if (Link().world != nullptr && Link().slot >= 0) Link().world->OnLayerChanged(*this);
}

}  // namespace engine
