#include <algorithm>
#include <cmath>
#include <optional>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

// Queries: rays against the crowded world or, when the mask holds no moving collider, the
// small world of solid statics.

namespace engine {

using namespace physics_internal;

struct PhysicsWorld::RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld& w, std::uint32_t layerMask) : world(w), mask(layerMask)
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
        if (c == nullptr || c->IsTrigger() || ((mask >> world._colliders[c->Link().slot].layer) & 1u) == 0) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    const PhysicsWorld& world;
    std::uint32_t mask;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

namespace {

// Exact ray against a box (Bullet's convex casts miss long boxes, such as road strips, a few
// rays in a hundred far from their centre). A ray that starts inside hits at once, as
// Bullet's own test does, with the normal facing back along the ray.
bool RayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose,
            const btTransform& inv, btScalar& fraction, btVector3& normal)
{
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

// A box (or a compound's box child) met by the ray goes to the callback as Bullet reports hits.
// inv: the inverse of pose.
void TestBox(const btVector3& from, const btVector3& to, const btCollisionObject* object, const btBoxShape& box,
             const btTransform& pose, const btTransform& inv, int child, btCollisionWorld::RayResultCallback& result)
{
    btScalar fraction;
    btVector3 normal;
    if (!RayBox(from, to, box, pose, inv, fraction, normal)) return;
    if (fraction > result.m_closestHitFraction) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, normal, fraction);
    result.addSingleResult(r, true);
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
            TestBox(from, to, object, *static_cast<const btBoxShape*>(shape), pose, pose.inverse(), child, result);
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

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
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
    RayCallback cb(*this, mask);
    const bool full = (mask & _movingLayers) != 0;
    if (full && _aabbsStale) {
        // The step left the broadphase boxes where the bodies were before it moved them.
        _bt->world.updateAabbs();
        _aabbsStale = false;
    }
    btCollisionWorld& w = full ? static_cast<btCollisionWorld&>(_bt->world) : _bt->rayWorld;
    std::optional<BroadphaseRay> ray;  // set up only for what is not a plain box
    auto walk = [&]() -> BroadphaseRay& {
        if (!ray) ray.emplace(from, to, cb);
        return *ray;
    };
    if (!full && direction.x == 0.0f && direction.z == 0.0f) {
        // Straight down or up, as members and the bot feel for the road (four rays each, every
        // step): the solid statics of the one cell column the ray stays in are all it can meet.
        CrowdStatics().Query(from, to, [&](const CrowdItem& it) {
            if (it.kind == CrowdItem::Kind::Trigger || (it.group & mask) == 0 || cb.m_closestHitFraction == 0.0f) return;
            if (from.x() < it.lo.x() || from.x() > it.hi.x() || from.z() < it.lo.z() || from.z() > it.hi.z()) return;
            if (it.box != nullptr) {
                // What the callback would do with the hit: a static solid's collider, of a
                // layer in the mask (the grid holds each static's current layer).
                btScalar fraction;
                btVector3 normal;
                if (RayBox(from, to, *it.box, it.object->getWorldTransform(), it.inverse, fraction, normal) &&
                    fraction < cb.m_closestHitFraction) {
                    cb.m_closestHitFraction = fraction;
                    cb.m_collisionObject = it.object;
                    cb.collider = it.collider;
                    cb.normal = normal;
                }
            } else {
                walk().Test(it.object, it.object->getCollisionShape(), it.object->getWorldTransform(), -1);
            }
        });
    } else {
        w.getBroadphase()->rayTest(from, to, walk());
    }
    if (full) {
        // Crowd members moved outside the Bullet world.
        for (BodyRecord* r : _bodies) {
            if (!r->fast || (r->group & mask) == 0 || cb.m_closestHitFraction == 0.0f) continue;
            btRigidBody* b = r->body.get();
            btVector3 lo, hi;
            b->getCollisionShape()->getAabb(b->getWorldTransform(), lo, hi);
            btScalar param = 1.0f;
            btVector3 n;
            if (!btRayAabb(from, to, lo, hi, param, n)) continue;
            walk().Test(b, b->getCollisionShape(), b->getWorldTransform(), -1);
        }
    }
    if (cb.collider == nullptr) return false;
    hit.collider = cb.collider;
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = FromBt(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = glm::normalize(FromBt(cb.normal));
    return true;
}

}  // namespace engine
