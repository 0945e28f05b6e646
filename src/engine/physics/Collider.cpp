#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider()
{
    if (_system != nullptr && (_slot >= 0 || _pending)) _system->Leave(*this);
}

void Collider::SetTrigger(bool trigger)
{
    if (_isTrigger == trigger) return;
    if (_system != nullptr && _slot >= 0) {
        _system->Leave(*this);
        _isTrigger = trigger;
        _system->RequestJoin(*this);
        return;
    }
    _isTrigger = trigger;
}

void Collider::SetCenter(const Vector3& center)
{
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged()
{
    if (_system != nullptr) _system->OnShapeChanged(*this);
}

Bounds Collider::GetBounds() const
{
    const Transform* t = GetTransform();
    if (!IsActiveAndEnabled()) return Bounds(t->GetPosition(), Vector3(0.0f));
    return ComputeBounds(t->LocalToWorldMatrix(), t->GetLossyScale());
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (_slot >= 0) return _body;
    for (const GameObject* g = GetGameObject(); g != nullptr; g = g->Parent()) {
        if (auto* rb = g->GetComponent<Rigidbody>(); rb != nullptr && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void Collider::OnEnable()
{
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("Collider: no World; '" + GetName() + "' stays out of physics");
        return;
    }
    world->GetOrAddSystem<PhysicsSystem>().RequestJoin(*this);
}

void Collider::OnDisable()
{
    if (_system != nullptr) _system->Leave(*this);
}

void Collider::OnDestroyRequested()
{
    if (_system != nullptr) _system->Leave(*this);
}

void Collider::OnLayerChanged()
{
    if (_system != nullptr) _system->OnLayerChanged(*this);
}

}  // namespace engine
