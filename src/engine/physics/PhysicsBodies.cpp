#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

// Body building: colliders and rigidbodies joining and leaving the world, their slots,
// shared shapes, compound bodies, filters, flags and mass.

namespace engine {

using namespace physics_internal;

// ---------------------------------------------------------------------------------------
// Slots: every collider in the world has one; pairs refer to colliders by slot and
// generation, so a pair whose collider left is recognised without touching the collider.

void PhysicsSystem::AllocSlot(Collider& c)
{
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
    }
    _slots[slot].collider = &c;
    c._slot = static_cast<int>(slot);
    c._gen = _slots[slot].gen;
}

void PhysicsSystem::FreeSlot(Collider& c)
{
    if (c._slot < 0) return;
    Slot& s = _slots[static_cast<std::size_t>(c._slot)];
    s.collider = nullptr;
    ++s.gen;
    _freeSlots.push_back(static_cast<std::uint32_t>(c._slot));
    c._slot = -1;
}

Collider* PhysicsSystem::Valid(std::uint32_t slot, std::uint32_t gen) const
{
    const Slot& s = _slots[slot];
    return s.gen == gen ? s.collider : nullptr;
}

Collider* PhysicsSystem::Resolve(const btCollisionObject* o, int childIndex)
{
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
    if (rb->_solids.empty()) return nullptr;
    if (!rb->_compound) return rb->_solids.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->_solids.size())) return nullptr;
    return rb->_solids[static_cast<std::size_t>(childIndex)];
}

void PhysicsSystem::SetMovingCounted(Collider& c, bool counted)
{
    if (c._countedMoving == counted) return;
    c._countedMoving = counted;
    int& n = _movingCount[static_cast<std::size_t>(c._layer)];
    n += counted ? 1 : -1;
    if (n > 0) {
        _movingLayers |= 1u << c._layer;
    } else {
        _movingLayers &= ~(1u << c._layer);
    }
}

// ---------------------------------------------------------------------------------------
// Joining and leaving

void PhysicsSystem::RequestJoin(Rigidbody& rb)
{
    rb._system = this;
    if (rb._inWorld || rb._pending) return;
    rb._pending = true;
    _pendingBodies.emplace_back(&rb);
    _dirty = true;
}

void PhysicsSystem::RequestJoin(Collider& c)
{
    c._system = this;
    if (c._slot >= 0 || c._pending) return;
    c._pending = true;
    _pendingColliders.emplace_back(&c);
    _dirty = true;
}


Rigidbody* PhysicsSystem::OwnerOf(const Collider& c) const
{
    for (const GameObject* g = c.GetGameObject(); g != nullptr; g = g->Parent()) {
        for (const auto& comp : g->Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb != nullptr && rb->_inWorld && rb->_system == this) return rb;
        }
    }
    return nullptr;
}

void PhysicsSystem::JoinBody(Rigidbody& rb)
{
    Transform* t = rb.GetTransform();
    rb._transform = t;
    rb._id = ++_nextBodyId;
    if (!rb._empty) rb._empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, rb._empty.get(), btVector3(0.1f, 0.1f, 0.1f));
    rb._body = std::make_unique<btRigidBody>(info);
    btRigidBody* b = rb._body.get();
    b->setUserIndex(KIND_BODY);
    b->setUserPointer(&rb);
    b->setUserIndex2(rb._id);
    b->setUserIndex3(-1);
    const btTransform pose = ToBtTransform(t->GetPosition(), t->GetRotation());
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->setSleepingThresholds(0.1f, 0.1f);
    b->setLinearVelocity(ToBt(rb._velocity));
    b->setAngularVelocity(ToBt(rb._angularVelocity));
    b->applyCentralForce(ToBt(rb._pendingForce));
    b->applyTorque(ToBt(rb._pendingTorque));
    rb._pendingForce = rb._pendingTorque = Vector3(0.0f);
    rb._syncedVersion = t->Version();
    rb._listIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    rb._inWorld = true;
    rb._added = false;
    rb._shapeDirty = true;
    _dirtyBodies.emplace_back(&rb);

    // Colliders below that so far were static or belonged to an ancestor body move over.
    std::vector<Collider*> below;
    rb.GetGameObject()->GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        if (c->_slot >= 0 && c->_body != &rb && OwnerOf(*c) == &rb) {
            Leave(*c);
            RequestJoin(*c);
        }
    }
}

void PhysicsSystem::JoinCollider(Collider& c)
{
    AllocSlot(c);
    c._layer = c.GetGameObject()->GetLayer();
    c._syncedVersion = c.GetTransform()->Version();
    c._kinematic = false;
    Rigidbody* owner = OwnerOf(c);
    c._body = owner;
    if (owner != nullptr) {
        if (c._isTrigger) {
            owner->_triggers.push_back(&c);
        } else {
            owner->_solids.push_back(&c);
            SetMovingCounted(c, true);
        }
        owner->_shapeDirty = true;
        _dirtyBodies.emplace_back(owner);
        _dirty = true;
        return;
    }
    std::vector<std::shared_ptr<btCollisionShape>> retired;
    EnsureShape(c, retired);
    c._listIndex = static_cast<int>(_statics.size());
    _statics.push_back(&c);
    AddStandalone(c);
}

void PhysicsSystem::Leave(Collider& c)
{
    c._pending = false;
    if (c._slot < 0) return;
    SetMovingCounted(c, false);
    FreeSlot(c);
    if (Rigidbody* rb = c._body) {
        auto& list = c._isTrigger ? rb->_triggers : rb->_solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        c._body = nullptr;
        if (c._object) {
            RemoveStandalone(c);
        } else if (rb->_inWorld) {
            // The body's shape still refers to this collider's: replace it before it goes.
            RebuildBody(*rb);
        }
    } else {
        RemoveStandalone(c);
        RemoveRayCopy(c);
        if (c._listIndex >= 0) {
            Collider* last = _statics.back();
            _statics[static_cast<std::size_t>(c._listIndex)] = last;
            last->_listIndex = c._listIndex;
            _statics.pop_back();
            c._listIndex = -1;
        }
    }
    c._object.reset();
    c._shape.reset();
    c._kinematic = false;
}

void PhysicsSystem::Leave(Rigidbody& rb)
{
    rb._pending = false;
    rb._pendingForce = rb._pendingTorque = Vector3(0.0f);
    if (!rb._inWorld) return;
    DisconnectJointsOf(rb);
    btRigidBody* b = rb._body.get();
    rb._velocity = FromBt(b->getLinearVelocity());
    rb._angularVelocity = FromBt(b->getAngularVelocity());
    if (rb._added) _bt->world.removeRigidBody(b);
    rb._added = false;
    std::vector<Collider*> orphans;
    orphans.insert(orphans.end(), rb._solids.begin(), rb._solids.end());
    orphans.insert(orphans.end(), rb._triggers.begin(), rb._triggers.end());
    rb._solids.clear();
    rb._triggers.clear();
    for (Collider* c : orphans) {
        SetMovingCounted(*c, false);
        FreeSlot(*c);
        if (c->_object) RemoveStandalone(*c);
        c->_object.reset();
        c->_body = nullptr;
    }
    rb._body.reset();
    rb._compound.reset();
    for (Collider* c : orphans) {
        c->_shape.reset();
        // Colliders that stay become static, or join a body further up.
        if (Live(*c)) RequestJoin(*c);
    }
    Rigidbody* last = _bodies.back();
    _bodies[static_cast<std::size_t>(rb._listIndex)] = last;
    last->_listIndex = rb._listIndex;
    _bodies.pop_back();
    rb._listIndex = -1;
    rb._inWorld = false;
}

void PhysicsSystem::OnShapeChanged(Collider& c)
{
    if (c._slot < 0) return;
    c._shapeDirty = true;
    _dirtyColliders.emplace_back(&c);
    _dirty = true;
}

void PhysicsSystem::OnLayerChanged(Collider& c)
{
    if (c._slot < 0) return;
    const int layer = c.GetGameObject()->GetLayer();
    if (layer == c._layer) return;
    const bool counted = c._countedMoving;
    SetMovingCounted(c, false);
    c._layer = layer;
    SetMovingCounted(c, counted);
    if (c._body != nullptr && !c._object) {
        c._body->_shapeDirty = true;  // its filter is the union of its colliders' layers
        _dirtyBodies.emplace_back(c._body);
        _dirty = true;
        return;
    }
    RemoveStandalone(c);
    AddStandalone(c);
    if (c._rayCopy) {
        RemoveRayCopy(c);
        c._rayCopy = std::make_unique<btCollisionObject>();
        c._rayCopy->setCollisionShape(c._shape.get());
        c._rayCopy->setWorldTransform(c._object->getWorldTransform());
        c._rayCopy->setUserIndex(KIND_COLLIDER);
        c._rayCopy->setUserPointer(&c);
        _bt->rayWorld.addCollisionObject(c._rayCopy.get(), static_cast<int>(1u << c._layer), 0);
    }
}

void PhysicsSystem::RefreshAllFilters()
{
    RefreshSoftMasks();
    for (Rigidbody* rb : _bodies) {
        rb->_shapeDirty = true;
        _dirtyBodies.emplace_back(rb);
    }
    for (Collider* c : _statics) {
        RemoveStandalone(*c);
        AddStandalone(*c);
    }
    for (Rigidbody* rb : _bodies) {
        for (Collider* c : rb->_triggers) {
            RemoveStandalone(*c);
            AddStandalone(*c);
        }
    }
    _dirty = true;
}

// ---------------------------------------------------------------------------------------
// Shapes and Bullet objects

bool PhysicsSystem::EnsureShape(Collider& c, std::vector<std::shared_ptr<btCollisionShape>>& retired)
{
    const Vector3 scale = glm::abs(c.GetTransform()->GetLossyScale());
    if (c._shape && !c._shapeDirty && SameScale(scale, c._shapeScale)) return false;
    if (c._shape) retired.push_back(std::move(c._shape));
    const Collider::ShapeKey key = c.KeyOf(scale);
    const std::array<float, 4> k{static_cast<float>(key.kind), key.a, key.b, key.c};
    std::weak_ptr<btCollisionShape>& cached = _shapes[k];
    c._shape = cached.lock();
    if (!c._shape) {
        c._shape = std::shared_ptr<btCollisionShape>(c.CreateShape(key));
        cached = c._shape;
        if (_shapes.size() > 2 * _shapesAtLastSweep + 64) {
            std::erase_if(_shapes, [](const auto& e) { return e.second.expired(); });
            _shapesAtLastSweep = _shapes.size();
        }
    }
    c._shapeScale = scale;
    c._shapeDirty = false;
    return true;
}

void PhysicsSystem::AddStandalone(Collider& c)
{
    const std::uint32_t group = 1u << c._layer;
    const std::uint32_t mask = PhysicsLayers::Instance().CollisionMask(c._layer);
    if (!c._object) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c._shape.get());
        c._object = std::make_unique<btRigidBody>(info);
        c._object->setUserIndex(KIND_COLLIDER);
        c._object->setUserPointer(&c);
        Vector3 scale;
        btTransform pose;
        if (c._body != nullptr) {
            pose = c._body->ObjectPose() * ToBtTransform(c._offsetPosition, c._offsetRotation);
        } else {
            pose = ShapePose(c, scale);
        }
        c._object->setWorldTransform(pose);
        c._object->setInterpolationWorldTransform(pose);
    }
    btRigidBody* o = c._object.get();
    o->setCollisionShape(c._shape.get());
    o->setUserIndex3(c._slot);
    o->setUserIndex2(c._body != nullptr ? c._body->_id : 0);
    int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A body's triggers and moved static colliders are kinematic: active, so that their pairs
    // with static colliders are processed, and given velocities from their motion.
    const bool kinematic = c._body != nullptr || c._kinematic;
    flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    _bt->world.addRigidBody(o, static_cast<int>(group), static_cast<int>(mask));
    if (kinematic) o->forceActivationState(DISABLE_DEACTIVATION);

    if (c._body == nullptr && !c._kinematic && !c._isTrigger && !c._rayCopy) {
        c._rayCopy = std::make_unique<btCollisionObject>();
        c._rayCopy->setCollisionShape(c._shape.get());
        c._rayCopy->setWorldTransform(o->getWorldTransform());
        c._rayCopy->setUserIndex(KIND_COLLIDER);
        c._rayCopy->setUserPointer(&c);
        _bt->rayWorld.addCollisionObject(c._rayCopy.get(), static_cast<int>(group), 0);
    }
    if (c._kinematic && !c._isTrigger) SetMovingCounted(c, true);
}

void PhysicsSystem::RemoveStandalone(Collider& c)
{
    if (c._object && c._object->getBroadphaseHandle() != nullptr) _bt->world.removeRigidBody(c._object.get());
}

void PhysicsSystem::RemoveRayCopy(Collider& c)
{
    if (!c._rayCopy) return;
    _bt->rayWorld.removeCollisionObject(c._rayCopy.get());
    c._rayCopy.reset();
}

void PhysicsSystem::RebuildStandalone(Collider& c)
{
    std::vector<std::shared_ptr<btCollisionShape>> retired;
    c._shapeDirty = true;
    EnsureShape(c, retired);
    RemoveStandalone(c);
    RemoveRayCopy(c);
    Vector3 scale;
    if (c._body != nullptr) {
        UpdateOffset(*c._body, c);
        c._object->setWorldTransform(c._body->ObjectPose() *
                                     ToBtTransform(c._offsetPosition, c._offsetRotation));
    } else {
        c._object->setWorldTransform(ShapePose(c, scale));
    }
    AddStandalone(c);
}

void PhysicsSystem::MakeKinematic(Collider& c)
{
    RemoveStandalone(c);
    RemoveRayCopy(c);
    c._kinematic = true;
    AddStandalone(c);
}

void PhysicsSystem::UpdateOffset(const Rigidbody& rb, Collider& c)
{
    const Transform* ct = c.GetTransform();
    const Vector3 scale = ct->GetLossyScale();
    if (c.GetGameObject() == rb.GetGameObject()) {
        c._offsetPosition = c.GetCenter() * scale;
        c._offsetRotation = Quaternion(1, 0, 0, 0);
        return;
    }
    const Transform* bt = rb.GetTransform();
    const Quaternion inv = glm::inverse(bt->GetRotation());
    const Quaternion cr = ct->GetRotation();
    const Vector3 shapePos = ct->GetPosition() + cr * (c.GetCenter() * scale);
    c._offsetPosition = inv * (shapePos - bt->GetPosition());
    c._offsetRotation = glm::normalize(inv * cr);
}

void PhysicsSystem::RebuildBody(Rigidbody& rb)
{
    if (!rb._inWorld) return;
    btRigidBody* b = rb._body.get();
    std::vector<std::shared_ptr<btCollisionShape>> retired;
    rb._lossyScale = rb.GetTransform()->GetLossyScale();
    const btTransform objectPose = rb.ObjectPose();
    bool compound = rb._solids.size() > 1;
    std::uint32_t group = 0, mask = 0;
    for (Collider* c : rb._solids) {
        EnsureShape(*c, retired);
        UpdateOffset(rb, *c);
        c->_syncedVersion = c->GetTransform()->Version();
        const Vector3 p = c->_offsetPosition;
        const Quaternion& q = c->_offsetRotation;
        if (glm::dot(p, p) > 1e-12f || std::fabs(std::fabs(q.w) - 1.0f) > 1e-7f) compound = true;
        group |= 1u << c->_layer;
        mask |= PhysicsLayers::Instance().CollisionMask(c->_layer);
    }
    std::unique_ptr<btCompoundShape> oldCompound = std::move(rb._compound);
    btCollisionShape* shape;
    const bool wasOffset = rb._offsetShape;
    const Vector3 oldOffset = rb._shapeOffset;
    rb._offsetShape = false;
    rb._shapeOffset = Vector3(0.0f);
    const Collider* only = rb._solids.size() == 1 ? rb._solids.front() : nullptr;
    if (compound && only != nullptr && rb._freezeRotation &&
        std::fabs(std::fabs(only->_offsetRotation.w) - 1.0f) <= 1e-7f) {
        compound = false;
        rb._offsetShape = true;
        rb._shapeOffset = only->_offsetPosition;
    }
    if (rb._solids.empty()) {
        shape = rb._empty.get();
    } else if (!compound) {
        shape = rb._solids.front()->_shape.get();
    } else {
        rb._compound = std::make_unique<btCompoundShape>(rb._solids.size() > 8, static_cast<int>(rb._solids.size()));
        for (Collider* c : rb._solids) {
            rb._compound->addChildShape(ToBtTransform(c->_offsetPosition, c->_offsetRotation), c->_shape.get());
        }
        shape = rb._compound.get();
    }
    if (rb._added) _bt->world.removeRigidBody(b);
    b->setCollisionShape(shape);
    const btTransform bodyPose = rb.BodyPose(objectPose);
    b->setWorldTransform(bodyPose);
    b->setInterpolationWorldTransform(bodyPose);
    // Joint frames are kept in the body's frame: they move with its shape offset.
    if (wasOffset != rb._offsetShape || oldOffset != rb._shapeOffset) DisconnectJointsOf(rb);
    // Contacts of a body with one plain shape resolve to its collider without a lookup.
    b->setUserIndex3(!rb._compound && !rb._solids.empty() ? rb._solids.front()->_slot : -1);
    rb._childColliders = false;
    for (const Collider* c : rb._solids) rb._childColliders |= c->GetGameObject() != rb.GetGameObject();
    for (const Collider* c : rb._triggers) rb._childColliders |= c->GetGameObject() != rb.GetGameObject();
    rb.ApplyFlags();
    _bt->world.addRigidBody(b, static_cast<int>(group), static_cast<int>(mask));
    rb._added = true;
    b->setGravity(rb._useGravity && !rb._isKinematic ? ToBt(_gravity) : btVector3(0, 0, 0));
    if (!rb._isKinematic) b->activate(true);
    rb._shapeDirty = false;

    for (Collider* c : rb._triggers) {
        const bool changed = EnsureShape(*c, retired);
        UpdateOffset(rb, *c);
        c->_syncedVersion = c->GetTransform()->Version();
        if (!c->_object || changed) {
            RemoveStandalone(*c);
            AddStandalone(*c);
        }
        c->_object->setUserIndex2(rb._id);
    }
    PlaceTriggers(rb);
    oldCompound.reset();
    retired.clear();
}

void PhysicsSystem::PlaceTriggers(Rigidbody& rb)
{
    if (rb._triggers.empty()) return;
    const btTransform pose = rb.ObjectPose();
    for (Collider* c : rb._triggers) {
        c->_object->setWorldTransform(pose * ToBtTransform(c->_offsetPosition, c->_offsetRotation));
    }
}

}  // namespace engine
