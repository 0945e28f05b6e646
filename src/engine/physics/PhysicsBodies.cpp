/*
 * Turns colliders and rigidbodies into Bullet objects and back. A request only lists the component
 * and sets _dirty; JoinBody and JoinCollider later fill its record, and a collider either goes to
 * the nearest joined rigidbody above it or becomes a standalone static. RebuildBody derives a
 * body's shape, filter, mass and trigger objects afresh after a change, which is usually queued in
 * _dirtyBodies first. Leaving takes effect at once, and Bullet objects come out of the world
 * before the shapes they point to are released.
 */
#include <algorithm>
#include <cmath>

#include "engine/assets/PhysicsLayers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Body building: colliders and rigidbodies joining and leaving the world, their slots,
// shared shapes, compound bodies, filters, flags and mass.

namespace engine {

using namespace physics_internal;

// ---------------------------------------------------------------------------------------
// Slots: every collider in the world has one; pairs refer to colliders by slot and
// generation, so a pair whose collider left is recognised without touching the collider.

std::int32_t PhysicsWorld::SlotOf(const Collider& c) { return c.Link().slot; }

ColliderRecord& PhysicsWorld::AllocSlot(Collider& c)
{
    ColliderRecord& r = _colliders.Alloc(c.Link());
    r.collider = &c;
    return r;
}

// The record keeps its Bullet objects until the caller resets them: a body's compound may
// still point at the shape.
void PhysicsWorld::FreeSlot(Collider& c)
{
    if (c.Link().slot < 0) return;
    _colliders[c.Link().slot].collider = nullptr;
    _colliders.Free(c.Link().slot);
    c.Link().slot = -1;
    c.Link().record = nullptr;
}

// The slot must be a valid index. A freed slot yields nullptr because FreeSlot clears its
// collider; the generation guards against a later user of the same slot.
Collider* PhysicsWorld::Valid(std::uint32_t slot, std::uint32_t gen) const
{
    const ColliderRecord& r = _colliders[static_cast<std::int32_t>(slot)];
    return r.gen == gen ? r.collider : nullptr;
}

// Standalone objects carry their collider directly. For a compound body the child index picks from
// solids, which works because RebuildBody adds the children in that order. A plain shape ignores
// the index, and a compound given -1 yields nullptr.
Collider* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex)
{
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    const auto* r = static_cast<const BodyRecord*>(o->getUserPointer());
    if (r->solids.empty()) return nullptr;
    if (!r->compound) return r->solids.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(r->solids.size())) return nullptr;
    return r->solids[static_cast<std::size_t>(childIndex)];
}

// Keeps the layer's bit in _movingLayers set exactly while its count is above zero: with two
// colliders counted on layer 3, the bit stays until both are uncounted. countedMoving makes
// repeated calls harmless. The record's layer must not change while it is counted.
void PhysicsWorld::SetMovingCounted(ColliderRecord& r, bool counted)
{
    if (r.countedMoving == counted) return;
    r.countedMoving = counted;
    int& n = _movingCount[static_cast<std::size_t>(r.layer)];
    n += counted ? 1 : -1;
    if (n > 0) {
        _movingLayers |= 1u << r.layer;
    } else {
        _movingLayers &= ~(1u << r.layer);
    }
}

// ---------------------------------------------------------------------------------------
// Joining and leaving

namespace {
// Makes the component this physics' and lists it to join at the next flush, once; false when
// it is in the world or listed already.
template <class T> bool ListToJoin(PhysicsWorld* world, T& component, std::vector<Ref<T>>& pending)
{
    PhysicsLink& l = component.Link();
    l.world = world;
    if (l.slot >= 0 || l.pending) return false;
    l.pending = true;
    pending.emplace_back(&component);
    return true;
}
}  // namespace

void PhysicsWorld::RequestJoin(Rigidbody& rb)
{
    if (ListToJoin(this, rb, _pendingBodies)) _dirty = true;
}

void PhysicsWorld::RequestJoin(Collider& c)
{
    if (ListToJoin(this, c, _pendingColliders)) _dirty = true;
}

// Searches from the collider's own object upward and takes the first rigidbody already joined to
// this world. One still pending is passed over, so the collider may first go to a higher body or
// become static until JoinBody claims it.
BodyRecord* PhysicsWorld::OwnerOf(const Collider& c)
{
    for (const GameObject* g = c.GetGameObject(); g != nullptr; g = g->Parent()) {
        for (const auto& comp : g->Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb != nullptr && rb->Link().world == this && rb->Link().slot >= 0) return RecordOf(*rb);
        }
    }
    return nullptr;
}

// Creates the body with an empty shape and keeps it out of the Bullet world; it is queued in
// _dirtyBodies because RebuildBody supplies the real shape, mass and filter.
void PhysicsWorld::JoinBody(Rigidbody& rb)
{
    BodyRecord& r = _bodyRecords.Alloc(rb.Link());
    r.rigidbody = &rb;
    Transform* t = rb.GetTransform();
    r.transform = t;
    r.id = ++_nextBodyId;
    r.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.GetMass(), nullptr, r.empty.get(), btVector3(0.1f, 0.1f, 0.1f));
    r.body = std::make_unique<btRigidBody>(info);
    btRigidBody* b = r.body.get();
    b->setUserIndex(KIND_BODY);
    b->setUserPointer(&r);
    b->setUserIndex2(r.id);
    b->setUserIndex3(-1);
    const btTransform pose = ToBtTransform(t->GetPosition(), t->GetRotation());
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->setSleepingThresholds(0.1f, 0.1f);
    // Velocities saved by Leave come back here. Carried force and torque are zeroed once handed
    // over, so a later join cannot apply them again.
    Rigidbody::Carried& carried = rb.CarriedState();
    b->setLinearVelocity(ToBt(carried.velocity));
    b->setAngularVelocity(ToBt(carried.angularVelocity));
    b->applyCentralForce(ToBt(carried.force));
    b->applyTorque(ToBt(carried.torque));
    carried.force = carried.torque = Vector3(0.0f);
    r.syncedVersion = t->Version();
    r.listIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&r);
    r.added = false;
    r.shapeDirty = true;
    _dirtyBodies.emplace_back(&rb);

    // Colliders below that so far were static or belonged to an ancestor body move over.
    std::vector<Collider*> below;
    rb.GetGameObject()->GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        const ColliderRecord* cr = RecordOf(*c);
        // With joined rigidbodies on A's child B, a collider under B stays with B when A joins,
        // since its nearest body is not A.
        if (cr != nullptr && cr->body != &r && OwnerOf(*c) == &r) {
            Leave(*c);
            RequestJoin(*c);
        }
    }
}

// Under a joined body the collider gets no Bullet object here: RebuildBody makes its shape and,
// for a trigger, a separate object. Without a body it enters the world as a static at once.
void PhysicsWorld::JoinCollider(Collider& c)
{
    ColliderRecord& r = AllocSlot(c);
    r.layer = c.GetGameObject()->GetLayer();
    r.syncedVersion = c.GetTransform()->Version();
    r.kinematic = false;
    BodyRecord* owner = OwnerOf(c);
    r.body = owner;
    if (owner != nullptr) {
        if (c.IsTrigger()) {
            owner->triggers.push_back(&c);
        } else {
            // Appending leaves the child indices of the current compound valid until the rebuild.
            owner->solids.push_back(&c);
            SetMovingCounted(r, true);
        }
        owner->shapeDirty = true;
        _dirtyBodies.emplace_back(owner->rigidbody);
        _dirty = true;
        return;
    }
    std::vector<std::shared_ptr<btCollisionShape>> retired;
    EnsureShape(c, retired);
    r.listIndex = static_cast<int>(_statics.size());
    _statics.push_back(&c);
    AddStandalone(c);
}

// A collider that is merely pending just loses its mark. IsTrigger must still return the value it
// joined with, since it picks the list to erase from.
void PhysicsWorld::Leave(Collider& c)
{
    c.Link().pending = false;
    if (c.Link().slot < 0) return;
    ColliderRecord& r = Rec(c);
    SetMovingCounted(r, false);
    FreeSlot(c);
    if (BodyRecord* body = r.body) {
        auto& list = c.IsTrigger() ? body->triggers : body->solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        r.body = nullptr;
        if (r.object) {
            RemoveStandalone(r);
        } else {
            // The body's shape still refers to this collider's: replace it before it goes.
            RebuildBody(*body);
        }
    } else {
        RemoveStandalone(r);
        RemoveRayCopy(r);
        // The last static moves into the gap: removing A from [A, B, C] gives [C, B], and C's
        // listIndex becomes 0.
        if (r.listIndex >= 0) {
            Collider* last = _statics.back();
            _statics[static_cast<std::size_t>(r.listIndex)] = last;
            // The last static may be this collider itself, whose slot is already freed.
            if (last != &c) Rec(*last).listIndex = r.listIndex;
            _statics.pop_back();
            r.listIndex = -1;
        }
    }
    r.object.reset();
    r.shape.reset();
    r.kinematic = false;
}

// Velocities are kept in the carried state for a later join, while unapplied forces are dropped,
// even for a body that was only pending.
void PhysicsWorld::Leave(Rigidbody& rb)
{
    rb.Link().pending = false;
    rb.CarriedState().force = rb.CarriedState().torque = Vector3(0.0f);
    if (rb.Link().slot < 0) return;
    BodyRecord& r = _bodyRecords[rb.Link().slot];
    DisconnectJointsOf(r);
    btRigidBody* b = r.body.get();
    rb.CarriedState().velocity = FromBt(b->getLinearVelocity());
    rb.CarriedState().angularVelocity = FromBt(b->getAngularVelocity());
    if (r.added) _bt->world.removeRigidBody(b);
    r.added = false;
    std::vector<Collider*> orphans;
    orphans.insert(orphans.end(), r.solids.begin(), r.solids.end());
    orphans.insert(orphans.end(), r.triggers.begin(), r.triggers.end());
    r.solids.clear();
    r.triggers.clear();
    // Remembered here because FreeSlot cuts each collider's link to its record, while the shapes
    // may only go after the body and its compound.
    std::vector<ColliderRecord*> orphanRecords;
    for (Collider* c : orphans) {
        ColliderRecord& cr = Rec(*c);
        orphanRecords.push_back(&cr);
        SetMovingCounted(cr, false);
        FreeSlot(*c);
        if (cr.object) RemoveStandalone(cr);
        cr.object.reset();
        cr.body = nullptr;
    }
    r.body.reset();
    r.compound.reset();
    for (std::size_t i = 0; i < orphans.size(); ++i) {
        orphanRecords[i]->shape.reset();
        // Colliders that stay become static, or join a body further up.
        if (Live(*orphans[i])) RequestJoin(*orphans[i]);
    }
    BodyRecord* last = _bodies.back();
    _bodies[static_cast<std::size_t>(r.listIndex)] = last;
    last->listIndex = r.listIndex;
    _bodies.pop_back();
    r.listIndex = -1;
    r.rigidbody = nullptr;
    _bodyRecords.Free(rb.Link().slot);
    rb.Link().slot = -1;
    rb.Link().record = nullptr;
}

void PhysicsWorld::OnShapeChanged(Collider& c)
{
    if (c.Link().slot < 0) return;
    Rec(c).shapeDirty = true;
    _dirtyColliders.emplace_back(&c);
    _dirty = true;
}

void PhysicsWorld::OnLayerChanged(Collider& c)
{
    if (c.Link().slot < 0) return;
    ColliderRecord& r = Rec(c);
    const int layer = c.GetGameObject()->GetLayer();
    if (layer == r.layer) return;
    // The collider is uncounted under its old layer and counted again under the new one; otherwise
    // the old layer's count would never fall.
    const bool counted = r.countedMoving;
    SetMovingCounted(r, false);
    r.layer = layer;
    SetMovingCounted(r, counted);
    if (r.body != nullptr && !r.object) {
        r.body->shapeDirty = true;  // its filter is the union of its colliders' layers
        _dirtyBodies.emplace_back(r.body->rigidbody);
        _dirty = true;
        return;
    }
    // Bullet takes group and mask when an object is added, so a new layer needs a removal and a
    // fresh add. AddStandalone leaves an existing ray copy alone, hence its separate replacement.
    RemoveStandalone(r);
    AddStandalone(c);
    if (r.rayCopy) {
        RemoveRayCopy(r);
        AddRayCopy(c, 1u << r.layer);
    }
}

// Bullet holds the filters given at add time, so a changed collision matrix shows only once
// objects are added again. Bodies are queued for a rebuild; statics and body triggers are re-added
// here. Ray copies stay, as their filter does not use the matrix.
void PhysicsWorld::RefreshAllFilters()
{
    RefreshSoftMasks();
    for (BodyRecord* r : _bodies) {
        r->shapeDirty = true;
        _dirtyBodies.emplace_back(r->rigidbody);
    }
    for (Collider* c : _statics) {
        RemoveStandalone(Rec(*c));
        AddStandalone(*c);
    }
    for (BodyRecord* r : _bodies) {
        for (Collider* c : r->triggers) {
            RemoveStandalone(Rec(*c));
            AddStandalone(*c);
        }
    }
    _dirty = true;
}

// ---------------------------------------------------------------------------------------
// Shapes, Bullet objects, flags and mass

bool PhysicsWorld::EnsureShape(Collider& c, std::vector<std::shared_ptr<btCollisionShape>>& retired)
{
    // Returns false when the present shape still fits, true when it was looked up again. The
    // caller must keep retired until no Bullet object points at the old shape; holding it also
    // lets an unchanged key find the same shape in the cache.
    ColliderRecord& r = Rec(c);
    const Vector3 scale = glm::abs(c.GetTransform()->GetLossyScale());
    if (r.shape && !r.shapeDirty && SameScale(scale, r.shapeScale)) return false;
    if (r.shape) retired.push_back(std::move(r.shape));
    const Collider::ShapeKey key = c.KeyOf(scale);
    const std::array<float, 4> k{static_cast<float>(key.kind), key.a, key.b, key.c};
    std::weak_ptr<btCollisionShape>& cached = _shapes[k];
    r.shape = cached.lock();
    if (!r.shape) {
        r.shape = std::shared_ptr<btCollisionShape>(c.CreateShape(key));
        cached = r.shape;
        // Expired entries are swept in bulk: if 10 were left last time, the next sweep runs once
        // the map exceeds 2 * 10 + 64 = 84. The entry just filled survives because r.shape holds
        // it.
        if (_shapes.size() > 2 * _shapesAtLastSweep + 64) {
            std::erase_if(_shapes, [](const auto& e) { return e.second.expired(); });
            _shapesAtLastSweep = _shapes.size();
        }
    }
    r.shapeScale = scale;
    r.shapeDirty = false;
    return true;
}

// Needs an up-to-date r.shape and, for a body's trigger, its offset; the object must be out of the
// world. The pose is set only when the object is first made, so a caller that moves the collider
// sets it beforehand.
void PhysicsWorld::AddStandalone(Collider& c)
{
    ColliderRecord& r = Rec(c);
    const std::uint32_t group = 1u << r.layer;
    const std::uint32_t mask = PhysicsLayers::Instance().CollisionMask(r.layer);
    if (!r.object) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, r.shape.get());
        r.object = std::make_unique<btRigidBody>(info);
        r.object->setUserIndex(KIND_COLLIDER);
        r.object->setUserPointer(&c);
        Vector3 scale;
        btTransform pose;
        if (r.body != nullptr) {
            pose = r.body->ObjectPose() * ToBtTransform(r.offsetPosition, r.offsetRotation);
        } else {
            pose = ShapePose(c, scale);
        }
        r.object->setWorldTransform(pose);
        r.object->setInterpolationWorldTransform(pose);
    }
    btRigidBody* o = r.object.get();
    if (r.body == nullptr) ++_staticsVersion;
    o->setCollisionShape(r.shape.get());
    o->setUserIndex3(c.Link().slot);
    o->setUserIndex2(r.body != nullptr ? r.body->id : 0);
    int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A body's triggers and moved static colliders are kinematic: active, so that their pairs
    // with static colliders are processed, and given velocities from their motion.
    const bool kinematic = r.body != nullptr || r.kinematic;
    flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    _bt->world.addRigidBody(o, static_cast<int>(group), static_cast<int>(mask));
    if (kinematic) o->forceActivationState(DISABLE_DEACTIVATION);

    // Only solid colliders at rest get a ray copy; solids that belong to a body or are kinematic
    // are counted in _movingLayers instead.
    if (r.body == nullptr && !r.kinematic && !c.IsTrigger() && !r.rayCopy) AddRayCopy(c, group);
    if (r.kinematic && !c.IsTrigger()) SetMovingCounted(r, true);
}

void PhysicsWorld::AddRayCopy(Collider& c, std::uint32_t group)
{
    ColliderRecord& r = Rec(c);
    r.rayCopy = std::make_unique<btCollisionObject>();
    r.rayCopy->setCollisionShape(r.shape.get());
    r.rayCopy->setWorldTransform(r.object->getWorldTransform());
    r.rayCopy->setUserIndex(KIND_COLLIDER);
    r.rayCopy->setUserPointer(&c);
    _bt->rayWorld.addCollisionObject(r.rayCopy.get(), static_cast<int>(group), 0);
}

void PhysicsWorld::RemoveStandalone(ColliderRecord& r)
{
    // Bullet clears the broadphase handle on removal, so it tells whether the object is in the
    // world, and a second call does nothing.
    if (r.object && r.object->getBroadphaseHandle() != nullptr) {
        _bt->world.removeRigidBody(r.object.get());
        if (r.body == nullptr) ++_staticsVersion;
    }
}

void PhysicsWorld::RemoveRayCopy(ColliderRecord& r)
{
    if (!r.rayCopy) return;
    _bt->rayWorld.removeCollisionObject(r.rayCopy.get());
    r.rayCopy.reset();
}

void PhysicsWorld::RebuildStandalone(Collider& c)
{
    ColliderRecord& r = Rec(c);
    std::vector<std::shared_ptr<btCollisionShape>> retired;
    // Forces a new lookup even at an unchanged scale, since the dimensions may differ. retired
    // lasts until AddStandalone has installed the new shape.
    r.shapeDirty = true;
    EnsureShape(c, retired);
    RemoveStandalone(r);
    RemoveRayCopy(r);
    Vector3 scale;
    if (r.body != nullptr) {
        UpdateOffset(*r.body, c);
        r.object->setWorldTransform(r.body->ObjectPose() * ToBtTransform(r.offsetPosition, r.offsetRotation));
    } else {
        r.object->setWorldTransform(ShapePose(c, scale));
    }
    AddStandalone(c);
}

// The ray copy would stay behind at the old pose, so it is dropped, and AddStandalone counts a
// solid collider as moving from here on.
void PhysicsWorld::MakeKinematic(Collider& c)
{
    ColliderRecord& r = Rec(c);
    RemoveStandalone(r);
    RemoveRayCopy(r);
    r.kinematic = true;
    AddStandalone(c);
}

// Stores the shape's pose in the frame of the body's object, in world units. For a body at (1, 0,
// 0) turned 90 degrees about Y and a child at (4, 0, 0) with a zero centre, the difference (3, 0,
// 0) becomes (0, 0, 3).
void PhysicsWorld::UpdateOffset(const BodyRecord& body, Collider& c)
{
    ColliderRecord& r = Rec(c);
    const Rigidbody& rb = *body.rigidbody;
    const Transform* ct = c.GetTransform();
    r.syncedLocalVersion = ct->LocalVersion();
    const Vector3 scale = ct->GetLossyScale();
    // On the body's own object only the scaled centre is left: (0, 1, 0) at scale 2 gives (0, 2,
    // 0).
    if (c.GetGameObject() == rb.GetGameObject()) {
        r.offsetPosition = c.GetCenter() * scale;
        r.offsetRotation = Quaternion(1, 0, 0, 0);
        return;
    }
    const Transform* bt = rb.GetTransform();
    const Quaternion inv = glm::inverse(bt->GetRotation());
    const Quaternion cr = ct->GetRotation();
    const Vector3 shapePos = ct->GetPosition() + cr * (c.GetCenter() * scale);
    r.offsetPosition = inv * (shapePos - bt->GetPosition());
    r.offsetRotation = glm::normalize(inv * cr);
}

void PhysicsWorld::RebuildBody(BodyRecord& r)
{
    Rigidbody& rb = *r.rigidbody;
    btRigidBody* b = r.body.get();
    std::vector<std::shared_ptr<btCollisionShape>> retired;
    r.lossyScale = rb.GetTransform()->GetLossyScale();
    // Taken before the shape offset changes below, so the object keeps its place when the body
    // pose is derived from the new offset.
    const btTransform objectPose = r.ObjectPose();
    bool compound = r.solids.size() > 1;
    std::uint32_t group = 0, mask = 0;
    for (Collider* c : r.solids) {
        EnsureShape(*c, retired);
        UpdateOffset(r, *c);
        ColliderRecord& cr = Rec(*c);
        cr.syncedVersion = c->GetTransform()->Version();
        const Vector3 p = cr.offsetPosition;
        const Quaternion& q = cr.offsetRotation;
        // A lone shape also needs a compound when it is turned or lies more than 1e-6 units off
        // the origin (the test uses the square). The absolute value of w counts because q and -q
        // are the same rotation.
        if (glm::dot(p, p) > 1e-12f || std::fabs(std::fabs(q.w) - 1.0f) > 1e-7f) compound = true;
        // Solids on layers 3 and 5 give the group 8 | 32 = 40. Without solids group and mask stay
        // 0 and the body touches nothing.
        group |= 1u << cr.layer;
        mask |= PhysicsLayers::Instance().CollisionMask(cr.layer);
    }
    std::unique_ptr<btCompoundShape> oldCompound = std::move(r.compound);
    btCollisionShape* shape;
    const bool wasOffset = r.offsetShape;
    const Vector3 oldOffset = r.shapeOffset;
    r.offsetShape = false;
    r.shapeOffset = Vector3(0.0f);
    const ColliderRecord* only = r.solids.size() == 1 ? &Rec(*r.solids.front()) : nullptr;
    // A body that cannot turn needs no compound for a lone shifted shape: the body itself is
    // placed at the shape, and shapeOffset holds the difference.
    if (compound && only != nullptr && rb.GetFreezeRotation() &&
        std::fabs(std::fabs(only->offsetRotation.w) - 1.0f) <= 1e-7f) {
        compound = false;
        r.offsetShape = true;
        r.shapeOffset = only->offsetPosition;
    }
    if (r.solids.empty()) {
        shape = r.empty.get();
    } else if (!compound) {
        shape = Rec(*r.solids.front()).shape.get();
    } else {
        r.compound = std::make_unique<btCompoundShape>(r.solids.size() > 8, static_cast<int>(r.solids.size()));
        for (Collider* c : r.solids) {
            const ColliderRecord& cr = Rec(*c);
            r.compound->addChildShape(ToBtTransform(cr.offsetPosition, cr.offsetRotation), cr.shape.get());
        }
        shape = r.compound.get();
    }
    const bool wasAdded = r.added;
    if (r.added) _bt->world.removeRigidBody(b);
    r.added = false;
    b->setCollisionShape(shape);
    const btTransform bodyPose = r.BodyPose(objectPose);
    b->setWorldTransform(bodyPose);
    b->setInterpolationWorldTransform(bodyPose);
    // Joint frames are kept in the body's frame: they move with its shape offset.
    if (wasOffset != r.offsetShape || oldOffset != r.shapeOffset) DisconnectJointsOf(r);
    // Contacts of a body with one plain shape resolve to its collider without a lookup.
    b->setUserIndex3(!r.compound && !r.solids.empty() ? r.solids.front()->Link().slot : -1);
    r.childColliders = false;
    for (const Collider* c : r.solids) r.childColliders |= c->GetGameObject() != rb.GetGameObject();
    for (const Collider* c : r.triggers) r.childColliders |= c->GetGameObject() != rb.GetGameObject();
    // Comes after setCollisionShape, whose shape gives the inertia, and before addRigidBody, which
    // reads the flags.
    ApplyFlags(r);
    r.group = group;
    r.mask = mask;
    // A new crowd member starts on the fast path (the next step looks at what is near it);
    // one that no longer qualifies goes back into the Bullet world.
    if (!r.fast && !wasAdded && FastEligible(r)) r.fast = true;
    if (r.fast && !FastEligible(r)) r.fast = false;
    if (!r.fast) {
        _bt->world.addRigidBody(b, static_cast<int>(group), static_cast<int>(mask));
        r.added = true;
    }
    b->setGravity(rb.UseGravity() && !rb.IsKinematic() ? ToBt(_gravity) : btVector3(0, 0, 0));
    if (!rb.IsKinematic()) b->activate(true);
    r.shapeDirty = false;

    for (Collider* c : r.triggers) {
        const bool changed = EnsureShape(*c, retired);
        UpdateOffset(r, *c);
        ColliderRecord& cr = Rec(*c);
        cr.syncedVersion = c->GetTransform()->Version();
        // A new object is placed by the offset, so UpdateOffset has to run before this.
        if (!cr.object || changed) {
            RemoveStandalone(cr);
            AddStandalone(*c);
        }
        cr.object->setUserIndex2(r.id);
    }
    PlaceTriggers(r);
    // The old compound points to its child shapes, so it goes before those held in retired.
    oldCompound.reset();
    retired.clear();
}

// Flags, mass and rotation freeze of the Bullet body from the component's settings.
void PhysicsWorld::ApplyFlags(BodyRecord& r)
{
    const Rigidbody& rb = *r.rigidbody;
    btRigidBody* b = r.body.get();
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb.IsKinematic()) {
        // A mass of 0 also makes Bullet set its static flag, so the flags computed above are
        // written afterwards.
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setCollisionFlags(flags);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(rb.GetMass(), Rigidbody::MIN_MASS);
        btVector3 inertia(0, 0, 0);
        if (r.solids.empty()) {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5
        } else {
            b->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        b->setMassProps(mass, inertia);
        b->setCollisionFlags(flags);
        // Bullet ignores a plain setActivationState in this state, so a body that stops being
        // kinematic is switched by force.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    }
    // Keeps addRigidBody from replacing the body's own gravity, set in RebuildBody, with the
    // world's.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setDamping(0.0f, 0.0f);  // drag is applied before each step
    // The zero factor only blocks new spin, so existing spin is cleared as well.
    b->setAngularFactor(rb.GetFreezeRotation() ? 0.0f : 1.0f);
    if (rb.GetFreezeRotation()) b->setAngularVelocity(btVector3(0, 0, 0));
    b->updateInertiaTensor();
}

// Each trigger must already have its object, as it does after RebuildBody. The object's pose is
// used because the body's may be shifted by shapeOffset.
void PhysicsWorld::PlaceTriggers(BodyRecord& r)
{
    if (r.triggers.empty()) return;
    const btTransform pose = r.ObjectPose();
    for (Collider* c : r.triggers) {
        const ColliderRecord& cr = Rec(*c);
        cr.object->setWorldTransform(pose * ToBtTransform(cr.offsetPosition, cr.offsetRotation));
    }
}

}  // namespace engine
