#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int KIND_BODY = 1;
constexpr int KIND_COLLIDER = 2;
// A manifold exists as soon as the enlarged boxes overlap; only points this close count as
// touching (testing <= 0 flickers for resting bodies).
constexpr btScalar TOUCH_DISTANCE = 0.001f;

// Touching in this step: within TOUCH_DISTANCE, or still apart at the start of the step but
// stopped by the solver (Bullet's contacts act before the surfaces meet), so that an impact is
// reported in the step that resolves it, with the velocity it came in with.
bool Touching(const btManifoldPoint& pt) { return pt.getDistance() <= TOUCH_DISTANCE || pt.getAppliedImpulse() > 1e-6f; }
constexpr float POSITION_EPSILON = 1e-5f;
constexpr float ROTATION_EPSILON = 1e-6f;
constexpr float MAX_RAY_LENGTH = 1e6f;

bool Live(const Component& c)
{
    return c.IsActiveAndEnabled() && !c.IsDestroyRequested() && !c.GetGameObject()->IsDestroyRequested();
}

bool SamePose(const btTransform& a, const btTransform& b)
{
    const btVector3 d = a.getOrigin() - b.getOrigin();
    if (std::fabs(d.x()) > POSITION_EPSILON || std::fabs(d.y()) > POSITION_EPSILON || std::fabs(d.z()) > POSITION_EPSILON) {
        return false;
    }
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation.
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) <= ROTATION_EPSILON;
}

bool SameScale(const Vector3& a, const Vector3& b)
{
    const Vector3 d = glm::abs(a - b);
    return d.x <= 1e-6f && d.y <= 1e-6f && d.z <= 1e-6f;
}

// World pose of a collider's shape: the object's placement moved by the scaled centre.
btTransform ShapePose(const Collider& c, Vector3& lossyScale)
{
    const Transform* t = c.GetTransform();
    lossyScale = t->GetLossyScale();
    const Quaternion r = t->GetRotation();
    const Vector3 p = t->GetPosition() + r * (c.GetCenter() * lossyScale);
    return ToBtTransform(p, r);
}

// The soft partners of the layer of a body's filter group, when the group is one layer
// (bodies whose colliders mix layers keep rigid contacts).
std::uint32_t SoftPartners(const std::array<std::uint32_t, 32>& soft, std::uint32_t group)
{
    if (group == 0 || (group & (group - 1)) != 0) return 0;
    return soft[static_cast<std::size_t>(std::countr_zero(group))];
}

// Rejects pairs the layer matrix forbids, pairs inside one rigidbody, solid pairs where
// neither side is a dynamic body (no response and no callback would come of them), and
// pairs of dynamic bodies in soft layers (the crowd separation handles those).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
        if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
        const bool aDynamic = !a->isStaticOrKinematicObject(), bDynamic = !b->isStaticOrKinematicObject();
        if (aDynamic && bDynamic && a->getUserIndex() == KIND_BODY && b->getUserIndex() == KIND_BODY) {
            const auto ga = static_cast<std::uint32_t>(p0->m_collisionFilterGroup);
            const auto gb = static_cast<std::uint32_t>(p1->m_collisionFilterGroup);
            if ((SoftPartners(soft, ga) & gb) != 0 && (SoftPartners(soft, gb) & ga) != 0) return false;
        }
        return aDynamic || bDynamic;
    }
    std::array<std::uint32_t, 32> soft{};  // PhysicsLayers::SoftMask of each layer
};

}  // namespace

struct PhysicsSystem::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Solid static colliders again, alone: rays whose mask holds no moving collider search
    // this small tree instead of the crowded one.
    btDbvtBroadphase rayBroadphase;
    btCollisionWorld rayWorld{&dispatcher, &rayBroadphase, &config};
    PairFilter filter;
};

struct PhysicsSystem::RayCallback final : btCollisionWorld::RayResultCallback {
    explicit RayCallback(std::uint32_t layerMask) : mask(layerMask)
    {
        // Boxes are tested exactly (BroadphaseRay); the other convex shapes use the GJK cast,
        // which holds up better than the default sub-simplex cast.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 && o->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = Resolve(r.m_collisionObject, child);
        // A compound may mix layers: filter each child by its own collider.
        if (c == nullptr || c->_isTrigger || ((mask >> c->_layer) & 1u) == 0) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    std::uint32_t mask;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

namespace {

// Exact ray against a box (Bullet's convex casts miss long boxes, such as road strips, a few
// rays in a hundred far from their centre). A ray that starts inside hits at once, as
// Bullet's own test does, with the normal facing back along the ray.
bool RayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose,
            btScalar& fraction, btVector3& normal)
{
    const btTransform inv = pose.inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv * to - o;
    const btVector3 h = box.getHalfExtentsWithMargin();
    btScalar enter = 0.0f, leave = 1.0f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - o[i]) / d[i];
        btScalar t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    fraction = enter;
    if (axis < 0) {
        normal = -(to - from).normalized();
        return true;
    }
    btVector3 local(0, 0, 0);
    local[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    normal = pose.getBasis() * local;
    return true;
}

// Reports the hits of one compound child under that child's index.
struct ChildRay final : btCollisionWorld::RayResultCallback {
    ChildRay(btCollisionWorld::RayResultCallback& o, int index) : outer(o), child(index)
    {
        m_closestHitFraction = o.m_closestHitFraction;
        m_flags = o.m_flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        r.m_localShapeInfo = &info;
        outer.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = outer.m_closestHitFraction;
        return m_closestHitFraction;
    }
    btCollisionWorld::RayResultCallback& outer;
    int child;
};

// Walks the broadphase along the ray like btCollisionWorld::rayTest, testing boxes exactly.
struct BroadphaseRay final : btBroadphaseRayCallback {
    BroadphaseRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& cb)
        : from(f), to(t), result(cb)
    {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(to - from);
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (result.m_closestHitFraction == 0.0f) return false;
        if (!result.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                Test(object, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
            }
        } else {
            Test(object, shape, pose, -1);
        }
        return true;
    }

    void Test(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose, int child)
    {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar fraction;
            btVector3 normal;
            if (!RayBox(from, to, *static_cast<const btBoxShape*>(shape), pose, fraction, normal)) return;
            if (fraction > result.m_closestHitFraction) return;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = child;
            btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, normal, fraction);
            result.addSingleResult(r, true);
            return;
        }
        if (child < 0) {
            btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(object), shape, pose, result);
            return;
        }
        ChildRay childResult(result, child);
        btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(object), shape, pose,
                                        childResult);
    }

    btVector3 from, to;
    btTransform fromPose, toPose;
    btCollisionWorld::RayResultCallback& result;
};

}  // namespace

PhysicsSystem::PhysicsSystem() : _bt(std::make_unique<Bullet>())
{
    _bt->world.setGravity(ToBt(_gravity));
    _bt->world.getPairCache()->setOverlapFilterCallback(&_bt->filter);
    // Static objects never move on their own; moved ones become kinematic and active.
    _bt->world.setForceUpdateAllAabbs(false);
    // Pairs of moving proxies are found in one tree-against-tree pass per step instead of
    // one tree query per moved proxy: a crowd moves every member every step.
    _bt->broadphase.m_deferedcollide = true;
    _layersVersion = PhysicsLayers::Instance().Version();
    RefreshSoftMasks();
}

void PhysicsSystem::RefreshSoftMasks()
{
    for (int i = 0; i < 32; ++i) _bt->filter.soft[static_cast<std::size_t>(i)] = PhysicsLayers::Instance().SoftMask(i);
}

PhysicsSystem::~PhysicsSystem()
{
    // Components normally leave before the World drops its systems; unhook any that did not
    // so that their destructors do not reach a dead system.
    while (!_joints.empty()) Leave(*_joints.back());
    while (!_bodies.empty()) Leave(*_bodies.back());
    for (auto& ref : _pendingColliders) {
        if (Collider* c = ref.Get()) c->_pending = false;
    }
    while (!_statics.empty()) Leave(*_statics.back());
    for (auto& ref : _pendingBodies) {
        if (Rigidbody* rb = ref.Get()) rb->_pending = false;
    }
    for (auto& ref : _pendingColliders) {
        if (Collider* c = ref.Get()) c->_pending = false;
    }
}

std::size_t PhysicsSystem::TouchingPairCount() const
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < _previous.size(); ++i) {
        if (i == 0 || _previous[i].key != _previous[i - 1].key || _previous[i].gens != _previous[i - 1].gens) ++n;
    }
    return n;
}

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

void PhysicsSystem::Flush()
{
    if (PhysicsLayers::Instance().Version() != _layersVersion) {
        _layersVersion = PhysicsLayers::Instance().Version();
        RefreshAllFilters();
    }
    if (!_dirty) return;
    _dirty = false;
    // Bodies first, so that colliders find the body they belong to.
    for (std::size_t i = 0; i < _pendingBodies.size(); ++i) {
        Rigidbody* rb = _pendingBodies[i].Get();
        if (rb == nullptr || !rb->_pending) continue;
        rb->_pending = false;
        if (Live(*rb)) JoinBody(*rb);
    }
    _pendingBodies.clear();
    for (std::size_t i = 0; i < _pendingColliders.size(); ++i) {
        Collider* c = _pendingColliders[i].Get();
        if (c == nullptr || !c->_pending) continue;
        c->_pending = false;
        if (Live(*c)) JoinCollider(*c);
    }
    _pendingColliders.clear();
    for (std::size_t i = 0; i < _dirtyColliders.size(); ++i) {
        Collider* c = _dirtyColliders[i].Get();
        if (c == nullptr || !c->_shapeDirty || c->_slot < 0) continue;
        if (c->_body != nullptr) {
            c->_body->_shapeDirty = true;
            _dirtyBodies.emplace_back(c->_body);
        } else {
            RebuildStandalone(*c);
        }
    }
    _dirtyColliders.clear();
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) {
        Rigidbody* rb = _dirtyBodies[i].Get();
        if (rb != nullptr && rb->_inWorld && rb->_shapeDirty) RebuildBody(*rb);
    }
    _dirtyBodies.clear();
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

void PhysicsSystem::Teleport(Rigidbody& rb, const Vector3& position, const Quaternion& rotation)
{
    if (!rb._inWorld) return;
    Flush();
    btRigidBody* b = rb._body.get();
    const btTransform pose = rb.BodyPose(ToBtTransform(position, rotation));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    if (!rb._isKinematic) b->activate(true);
    if (rb._added) _bt->world.updateSingleAabb(b);
    Transform* t = rb.GetTransform();
    t->SetPositionAndRotation(position, rotation);
    rb._syncedVersion = t->Version();
    PlaceTriggers(rb);
}

void PhysicsSystem::SetGravity(const Vector3& gravity)
{
    _gravity = gravity;
    _bt->world.setGravity(ToBt(gravity));
    for (Rigidbody* rb : _bodies) {
        if (rb->_useGravity && !rb->_isKinematic) {
            rb->_body->setGravity(ToBt(gravity));
            rb->_body->activate();
        }
    }
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsSystem::OnFixedStep(float dt)
{
    Flush();
    if (_jointsPending) ConnectJoints();
    PreStep(dt);
    _bt->world.stepSimulation(dt, 0, dt);
    _aabbsStale = true;
    PostStep();
    CollectPairs();
    DiffPairs();
    Dispatch();
}

// ---------------------------------------------------------------------------------------
// Joints

void PhysicsSystem::RequestJoin(CharacterJoint& joint)
{
    if (joint._listed) return;
    joint._listed = true;
    joint._system = this;
    _joints.push_back(&joint);
    _jointsPending = true;
}

void PhysicsSystem::Leave(CharacterJoint& joint)
{
    Disconnect(joint);
    if (joint._listed) {
        _joints.erase(std::remove(_joints.begin(), _joints.end(), &joint), _joints.end());
        joint._listed = false;
    }
    joint._system = nullptr;
}

void PhysicsSystem::Disconnect(CharacterJoint& joint)
{
    if (!joint._constraint) return;
    _bt->world.removeConstraint(joint._constraint.get());
    joint._constraint.reset();
    _jointsPending = true;
}

void PhysicsSystem::DisconnectJointsOf(const Rigidbody& rb)
{
    const btRigidBody* b = rb._body.get();
    for (CharacterJoint* j : _joints) {
        const btConeTwistConstraint* c = j->_constraint.get();
        if (c != nullptr && (&c->getRigidBodyA() == b || &c->getRigidBodyB() == b)) Disconnect(*j);
    }
}

void PhysicsSystem::ConnectJoints()
{
    constexpr float JOINT_ERP = 0.8f;
    _jointsPending = false;
    auto ready = [this](const Rigidbody* rb) { return rb != nullptr && rb->_system == this && rb->_inWorld && rb->_added; };
    for (CharacterJoint* j : _joints) {
        if (j->_constraint) continue;
        Rigidbody* a = j->GetGameObject()->GetComponent<Rigidbody>();
        Rigidbody* b = j->connectedBody.Get();
        if (!ready(a) || !ready(b) || a == b) {
            _jointsPending = true;  // waits for its bodies
            continue;
        }
        // The frame on this body: at the anchor, its x along the twist axis.
        Vector3 twist = glm::length(j->axis) > 1e-6f ? glm::normalize(j->axis) : Vector3(1, 0, 0);
        const float along = twist.x;  // dot with +x
        const Quaternion toAxis = along < -0.9999f ? Quaternion(0, 0, 1, 0)  // half a turn about y
                                                   : glm::normalize(Quaternion(1.0f + along, glm::cross(Vector3(1, 0, 0), twist)));
        const Vector3 offsetA = a->_offsetShape ? a->_shapeOffset : Vector3(0.0f);
        const Vector3 offsetB = b->_offsetShape ? b->_shapeOffset : Vector3(0.0f);
        const btTransform frameA = ToBtTransform(j->anchor - offsetA, toAxis);
        // The connected body's frame: the same orientation in the world as frameA now, so the
        // limits are measured from the pose the bodies have as they connect.
        btTransform frameB = b->_body->getWorldTransform().inverse() * (a->_body->getWorldTransform() * frameA);
        frameB.setOrigin(ToBt(j->connectedAnchor - offsetB));
        auto c = std::make_unique<btConeTwistConstraint>(*a->_body, *b->_body, frameA, frameB);
        const float swing = glm::radians(std::clamp(j->swingLimit, 0.0f, 180.0f));
        c->setLimit(swing, swing, glm::radians(std::clamp(j->twistLimit, 0.0f, 180.0f)));
        // Anchors that drift apart are pulled together within a step or two (Bullet's default
        // closes a fifth a step, too soft for a ragdoll driven by its muscles).
        for (int axis = 0; axis < 3; ++axis) c->setParam(BT_CONSTRAINT_ERP, JOINT_ERP, axis);
        // The joined parts never collide with each other.
        _bt->world.addConstraint(c.get(), true);
        j->_constraint = std::move(c);
    }
}

void PhysicsSystem::PreStep(float dt)
{
    SyncPoses();
    if (!_regrouped.empty()) {
        // Colliders that moved to another body (or to none) re-enter the world where they
        // now belong; then the poses are synced again with the new grouping.
        for (Collider* c : _regrouped) {
            Leave(*c);
            RequestJoin(*c);
        }
        _regrouped.clear();
        Flush();
        SyncPoses();
        _regrouped.clear();
    }
    for (Rigidbody* rb : _bodies) {
        btRigidBody* b = rb->_body.get();
        if (!rb->_isKinematic && b->isActive()) {
            if (rb->_drag > 0.0f) b->setLinearVelocity(b->getLinearVelocity() * (1.0f / (1.0f + rb->_drag * dt)));
            if (rb->_angularDrag > 0.0f) {
                b->setAngularVelocity(b->getAngularVelocity() * (1.0f / (1.0f + rb->_angularDrag * dt)));
            }
        }
    }
    SeparateSoftBodies(dt);
    // Contacts report the velocity the bodies met with, before the solver resolved them.
    for (Rigidbody* rb : _bodies) rb->_stepVelocity = FromBt(rb->_body->getLinearVelocity());
}

// Before the step, so that Bullet's contacts with the road, walls and hazards in the same
// step act on what the separation asks for.
void PhysicsSystem::SeparateSoftBodies(float dt)
{
    _soft.Clear();
    _softBodies.clear();
    for (Rigidbody* rb : _bodies) {
        if (rb->_isKinematic || !rb->_added || rb->_solids.empty()) continue;
        btRigidBody* b = rb->_body.get();
        const auto group = static_cast<std::uint32_t>(b->getBroadphaseHandle()->m_collisionFilterGroup);
        const std::uint32_t partners = SoftPartners(_bt->filter.soft, group);
        if (partners == 0) continue;
        btVector3 lo, hi;
        b->getCollisionShape()->getAabb(b->getWorldTransform(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        SoftContactSolver::Body body;
        body.center = FromBt((lo + hi) * 0.5f);
        body.velocity = FromBt(b->getLinearVelocity());
        body.radius = 0.5f * (half.x() + half.z());
        body.halfHeight = half.y();
        body.inverseMass = b->getInvMass();
        body.group = group;
        body.softMask = partners;
        body.laneMin = rb->_laneMin;
        body.laneMax = rb->_laneMax;
        _soft.Add(body);
        _softBodies.push_back({b, body.center});
    }
    if (_softBodies.size() < 2) return;
    _soft.Solve(dt);
    const std::vector<SoftContactSolver::Body>& solved = _soft.Bodies();
    for (std::size_t i = 0; i < solved.size(); ++i) {
        const SoftContactSolver::Body& s = solved[i];
        if (!s.moved && !s.changed) continue;
        btRigidBody* b = _softBodies[i].body;
        if (s.moved) {
            // The solver moved the shape's centre; the body's origin takes the same displacement.
            btTransform pose = b->getWorldTransform();
            pose.setOrigin(pose.getOrigin() + ToBt(s.center - _softBodies[i].start));
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
        }
        if (s.changed) {
            const btVector3 v = b->getLinearVelocity();
            b->setLinearVelocity(btVector3(s.velocity.x, v.y(), s.velocity.z));
        }
        b->activate(true);
    }
}

void PhysicsSystem::SyncPoses()
{
    for (Rigidbody* rb : _bodies) {
        btRigidBody* b = rb->_body.get();
        Transform* t = rb->_transform;
        if (t->Version() != rb->_syncedVersion) {
            // Code or an animation moved the object (or an ancestor): follow it.
            const btTransform pose = rb->BodyPose(ToBtTransform(t->GetPosition(), t->GetRotation()));
            if (!SamePose(pose, b->getWorldTransform())) {
                b->setWorldTransform(pose);
                if (!rb->_isKinematic) {
                    b->setInterpolationWorldTransform(pose);
                    b->activate(true);
                }
            }
            if (!SameScale(t->GetLossyScale(), rb->_lossyScale)) rb->_shapeDirty = true;
            rb->_syncedVersion = t->Version();
        }
        auto checkChild = [&](Collider* c) {
            if (c->GetGameObject() == rb->GetGameObject()) return;
            const Transform* ct = c->GetTransform();
            if (ct->Version() == c->_syncedVersion) return;
            if (OwnerOf(*c) != rb) {
                _regrouped.push_back(c);  // re-parented away from this body
                return;
            }
            const Vector3 oldPos = c->_offsetPosition;
            const Quaternion oldRot = c->_offsetRotation;
            UpdateOffset(*rb, *c);
            const bool moved = glm::length(c->_offsetPosition - oldPos) > POSITION_EPSILON ||
                               std::fabs(std::fabs(glm::dot(c->_offsetRotation, oldRot)) - 1.0f) > ROTATION_EPSILON;
            if (moved || !SameScale(glm::abs(ct->GetLossyScale()), c->_shapeScale)) {
                if (c->_isTrigger) {
                    c->_shapeDirty = true;
                    RebuildStandalone(*c);
                } else {
                    rb->_shapeDirty = true;
                }
            }
            c->_syncedVersion = ct->Version();
        };
        if (rb->_childColliders) {
            for (Collider* c : rb->_solids) checkChild(c);
            for (Collider* c : rb->_triggers) checkChild(c);
        }
        if (rb->_shapeDirty) RebuildBody(*rb);
        if (rb->_hasMovePosition || rb->_hasMoveRotation) {
            btTransform object = rb->ObjectPose();
            if (rb->_hasMovePosition) object.setOrigin(ToBt(rb->_movePosition));
            if (rb->_hasMoveRotation) object.setRotation(ToBt(rb->_moveRotation));
            const btTransform pose = rb->BodyPose(object);
            b->setWorldTransform(pose);
            if (!rb->_isKinematic) {
                b->setInterpolationWorldTransform(pose);
                b->activate(true);
            }
        }
        PlaceTriggers(*rb);
    }
    for (std::size_t i = 0; i < _statics.size(); ++i) {
        Collider* c = _statics[i];
        const Transform* t = c->GetTransform();
        if (t->Version() == c->_syncedVersion) continue;
        if (OwnerOf(*c) != nullptr) {
            _regrouped.push_back(c);  // re-parented under a body
            continue;
        }
        Vector3 scale;
        const btTransform pose = ShapePose(*c, scale);
        c->_syncedVersion = t->Version();
        if (!SameScale(glm::abs(scale), c->_shapeScale)) {
            if (!c->_kinematic) c->_kinematic = true;
            RebuildStandalone(*c);
            continue;
        }
        if (SamePose(pose, c->_object->getWorldTransform())) continue;
        if (!c->_kinematic) MakeKinematic(*c);
        c->_object->setWorldTransform(pose);
    }
}

void PhysicsSystem::PostStep()
{
    for (Rigidbody* rb : _bodies) {
        btRigidBody* b = rb->_body.get();
        const bool moved = rb->_isKinematic ? (rb->_hasMovePosition || rb->_hasMoveRotation) : b->isActive();
        rb->_hasMovePosition = rb->_hasMoveRotation = false;
        // Bullet puts an island to sleep before integrating it, so a sleeping body did not move.
        if (!moved) continue;
        Transform* t = rb->_transform;
        const btTransform pose = rb->ObjectPose();
        if (!rb->_childColliders) {
            t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            rb->_syncedVersion = t->Version();
            PlaceTriggers(*rb);
            continue;
        }
        // Colliders on the object or its direct children only change relative to the body
        // through their own setters: keep them in sync across this write.
        std::uint32_t before[8];
        const std::size_t n = std::min<std::size_t>(rb->_solids.size(), 8);
        for (std::size_t i = 0; i < n; ++i) before[i] = rb->_solids[i]->GetTransform()->Version();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        rb->_syncedVersion = t->Version();
        for (std::size_t i = 0; i < n; ++i) {
            Collider* c = rb->_solids[i];
            const GameObject* g = c->GetGameObject();
            if (g != rb->GetGameObject() && g->Parent() != rb->GetGameObject()) continue;
            if (before[i] == c->_syncedVersion) c->_syncedVersion = c->GetTransform()->Version();
        }
        for (Collider* c : rb->_triggers) {
            const GameObject* g = c->GetGameObject();
            if (g != rb->GetGameObject() && g->Parent() != rb->GetGameObject()) continue;
            c->_syncedVersion = c->GetTransform()->Version();
        }
        PlaceTriggers(*rb);
    }
}

// ---------------------------------------------------------------------------------------
// Contacts

void PhysicsSystem::CollectPairs()
{
    _current.clear();
    btCollisionDispatcher& d = _bt->dispatcher;
    const int count = d.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const int s0 = o0->getUserIndex3();
        const int s1 = o1->getUserIndex3();
        if (s0 >= 0 && s1 >= 0) {
            // One collider on each side: the broadphase filter already applied their layers
            // and kept bodies apart from themselves.
            bool touching = false;
            for (int j = 0; j < points && !touching; ++j) touching = Touching(m->getContactPoint(j));
            if (!touching) continue;
            const bool swap = s1 < s0;
            const std::uint32_t sa = static_cast<std::uint32_t>(swap ? s1 : s0);
            const std::uint32_t sb = static_cast<std::uint32_t>(swap ? s0 : s1);
            PairEntry e;
            e.key = (static_cast<std::uint64_t>(sa) << 32) | sb;
            e.gens = (static_cast<std::uint64_t>(_slots[sa].gen) << 32) | _slots[sb].gen;
            e.manifold = m;
            e.a = _slots[sa].collider;
            e.b = _slots[sb].collider;
            e.aIsBody0 = !swap;
            e.trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
            _current.push_back(e);
            continue;
        }
        const Collider* last0 = nullptr;
        const Collider* last1 = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!Touching(pt)) continue;
            Collider* c0 = Resolve(o0, pt.m_index0);
            Collider* c1 = Resolve(o1, pt.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1 || (c0 == last0 && c1 == last1)) continue;
            last0 = c0;
            last1 = c1;
            if (c0->_slot < 0 || c1->_slot < 0) continue;
            if (c0->_body != nullptr && c0->_body == c1->_body) continue;
            if (!PhysicsLayers::Instance().Collides(c0->_layer, c1->_layer)) continue;
            const bool swap = c1->_slot < c0->_slot;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            PairEntry e;
            e.key = (static_cast<std::uint64_t>(a->_slot) << 32) | static_cast<std::uint32_t>(b->_slot);
            e.gens = (static_cast<std::uint64_t>(a->_gen) << 32) | b->_gen;
            e.manifold = m;
            e.a = a;
            e.b = b;
            e.aIsBody0 = !swap;
            e.trigger = a->_isTrigger || b->_isTrigger;
            _current.push_back(e);
        }
    }
    std::sort(_current.begin(), _current.end(), [](const PairEntry& x, const PairEntry& y) {
        return x.key != y.key ? x.key < y.key : x.gens < y.gens;
    });
}

void PhysicsSystem::DiffPairs()
{
    _events.clear();
    _contacts.clear();
    auto less = [](const PairEntry& x, const PairEntry& y) { return x.key != y.key ? x.key < y.key : x.gens < y.gens; };
    auto runEnd = [](const std::vector<PairEntry>& v, std::size_t i) {
        std::size_t j = i + 1;
        while (j < v.size() && v[j].key == v[i].key && v[j].gens == v[i].gens) ++j;
        return j;
    };
    std::size_t i = 0, j = 0;
    while (i < _current.size() || j < _previous.size()) {
        if (j >= _previous.size() || (i < _current.size() && less(_current[i], _previous[j]))) {
            const std::size_t e = runEnd(_current, i);
            AddEvent(_current[i].trigger ? EventType::TriggerEnter : EventType::CollisionEnter, &_current[i],
                     &_current[0] + e);
            i = e;
        } else if (i >= _current.size() || less(_previous[j], _current[i])) {
            const std::size_t e = runEnd(_previous, j);
            if (_previous[j].trigger) AddEvent(EventType::TriggerExit, &_previous[j], &_previous[0] + e);
            j = e;
        } else {
            i = runEnd(_current, i);
            j = runEnd(_previous, j);
        }
    }
    _previous.swap(_current);
}

void PhysicsSystem::AddEvent(EventType type, const PairEntry* first, const PairEntry* last)
{
    Event ev;
    ev.type = type;
    ev.slotA = static_cast<std::uint32_t>(first->key >> 32);
    ev.slotB = static_cast<std::uint32_t>(first->key & 0xFFFFFFFFu);
    ev.genA = static_cast<std::uint32_t>(first->gens >> 32);
    ev.genB = static_cast<std::uint32_t>(first->gens & 0xFFFFFFFFu);
    ev.contactStart = static_cast<std::uint32_t>(_contacts.size());
    ev.contactCount = 0;
    ev.relativeVelocity = Vector3(0.0f);
    if (type == EventType::TriggerExit) {
        // The pair is from the previous step: its colliders may be gone; Dispatch checks.
        _events.push_back(ev);
        return;
    }
    // Entered pairs are from this step: colliders and manifolds are alive until callbacks run.
    Collider* a = first->a;
    Collider* b = first->b;
    if (type == EventType::CollisionEnter) {
        auto velocityOf = [](const Collider* c) {
            if (c->_body != nullptr) return c->_body->_stepVelocity;
            if (c->_object) return FromBt(c->_object->getLinearVelocity());
            return Vector3(0.0f);
        };
        ev.relativeVelocity = velocityOf(a) - velocityOf(b);
        for (const PairEntry* e = first; e != last; ++e) {
            const auto* m = static_cast<const btPersistentManifold*>(e->manifold);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (!Touching(pt)) continue;
                Collider* c0 = Resolve(m->getBody0(), pt.m_index0);
                Collider* c1 = Resolve(m->getBody1(), pt.m_index1);
                if (!((c0 == a && c1 == b) || (c0 == b && c1 == a))) continue;
                RawContact rc;
                rc.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 toward body 0.
                const Vector3 n = FromBt(pt.m_normalWorldOnB);
                rc.normalTowardA = (c0 == a) ? n : -n;
                rc.separation = pt.getDistance();
                _contacts.push_back(rc);
                ++ev.contactCount;
            }
        }
        if (ev.contactCount == 0) return;
    }
    _events.push_back(ev);
}

void PhysicsSystem::Dispatch()
{
    // Callbacks may destroy or disable anything: every call re-checks both colliders.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const Event ev = _events[i];
        Collider* a = Valid(ev.slotA, ev.genA);
        Collider* b = Valid(ev.slotB, ev.genB);
        if (a == nullptr || b == nullptr) continue;
        if (!Deliver(ev, *a, *b, true)) continue;
        Deliver(ev, *b, *a, false);
    }
    _events.clear();
}

bool PhysicsSystem::Deliver(const Event& ev, Collider& self, Collider& other, bool selfIsA)
{
    auto alive = [&] { return Valid(ev.slotA, ev.genA) != nullptr && Valid(ev.slotB, ev.genB) != nullptr; };
    if (ev.type == EventType::CollisionEnter) {
        _collision.collider = &other;
        _collision.rigidbody = other._body;
        _collision.gameObject = other._body ? other._body->GetGameObject() : other.GetGameObject();
        _collision.relativeVelocity = selfIsA ? ev.relativeVelocity : -ev.relativeVelocity;
        _collision.contacts.clear();
        for (std::uint32_t k = 0; k < ev.contactCount; ++k) {
            const RawContact& rc = _contacts[ev.contactStart + k];
            ContactPoint cp;
            cp.point = rc.point;
            cp.normal = selfIsA ? rc.normalTowardA : -rc.normalTowardA;
            cp.separation = rc.separation;
            cp.thisCollider = &self;
            cp.otherCollider = &other;
            _collision.contacts.push_back(cp);
        }
    }
    // The collider's own object hears of its contacts, and so does the object of the
    // rigidbody it belongs to (a member's collider sits on a child of the body).
    GameObject* receivers[2] = {self.GetGameObject(), self._body ? self._body->GetGameObject() : nullptr};
    if (receivers[1] == receivers[0]) receivers[1] = nullptr;
    for (GameObject* g : receivers) {
        if (g == nullptr) continue;
        for (std::size_t k = 0; k < g->Components().size(); ++k) {
            if (!alive()) return false;
            Component* comp = g->Components()[k].get();
            if (!comp->IsActiveAndEnabled()) continue;
            switch (ev.type) {
            case EventType::TriggerEnter: comp->OnTriggerEnter(other); break;
            case EventType::TriggerExit: comp->OnTriggerExit(other); break;
            case EventType::CollisionEnter: comp->OnCollisionEnter(_collision); break;
            }
        }
    }
    return alive();
}

// ---------------------------------------------------------------------------------------
// Queries

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                            RaycastHit& hit)
{
    Flush();
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    const float dist = std::min(maxDistance, MAX_RAY_LENGTH);
    if (!(dist > 0.0f)) return false;
    const std::uint32_t mask = static_cast<std::uint32_t>(layerMask);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * (dist / len));
    RayCallback cb(mask);
    const bool full = (mask & _movingLayers) != 0;
    if (full && _aabbsStale) {
        // The step left the broadphase boxes where the bodies were before it moved them.
        _bt->world.updateAabbs();
        _aabbsStale = false;
    }
    btCollisionWorld& w = full ? static_cast<btCollisionWorld&>(_bt->world) : _bt->rayWorld;
    BroadphaseRay ray(from, to, cb);
    w.getBroadphase()->rayTest(from, to, ray);
    if (cb.collider == nullptr) return false;
    hit.collider = cb.collider;
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = FromBt(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = glm::normalize(FromBt(cb.normal));
    return true;
}

}  // namespace engine
