#pragma once

// Shared by the physics system's files only: the Bullet world it owns and the small tests
// its jobs share.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_internal {

inline constexpr int KIND_BODY = 1;
inline constexpr int KIND_COLLIDER = 2;
// A manifold exists as soon as the enlarged boxes overlap; only points this close count as
// touching (testing <= 0 flickers for resting bodies).
inline constexpr btScalar TOUCH_DISTANCE = 0.001f;

// Touching in this step: within TOUCH_DISTANCE, or still apart at the start of the step but
// stopped by the solver (Bullet's contacts act before the surfaces meet), so that an impact is
// reported in the step that resolves it, with the velocity it came in with.
inline bool Touching(const btManifoldPoint& pt) { return pt.getDistance() <= TOUCH_DISTANCE || pt.getAppliedImpulse() > 1e-6f; }
inline constexpr float POSITION_EPSILON = 1e-5f;
inline constexpr float ROTATION_EPSILON = 1e-6f;
inline constexpr float MAX_RAY_LENGTH = 1e6f;

inline bool Live(const Component& c)
{
    return c.IsActiveAndEnabled() && !c.IsDestroyRequested() && !c.GetGameObject()->IsDestroyRequested();
}

inline bool SamePose(const btTransform& a, const btTransform& b)
{
    const btVector3 d = a.getOrigin() - b.getOrigin();
    if (std::fabs(d.x()) > POSITION_EPSILON || std::fabs(d.y()) > POSITION_EPSILON || std::fabs(d.z()) > POSITION_EPSILON) {
        return false;
    }
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation.
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) <= ROTATION_EPSILON;
}

inline bool SameScale(const Vector3& a, const Vector3& b)
{
    const Vector3 d = glm::abs(a - b);
    return d.x <= 1e-6f && d.y <= 1e-6f && d.z <= 1e-6f;
}

// World pose of a collider's shape: the object's placement moved by the scaled centre.
inline btTransform ShapePose(const Collider& c, Vector3& lossyScale)
{
    const Transform* t = c.GetTransform();
    lossyScale = t->GetLossyScale();
    const Quaternion r = t->GetRotation();
    const Vector3 p = t->GetPosition() + r * (c.GetCenter() * lossyScale);
    return ToBtTransform(p, r);
}

// The soft partners of the layer of a body's filter group, when the group is one layer
// (bodies whose colliders mix layers keep rigid contacts).
inline std::uint32_t SoftPartners(const std::array<std::uint32_t, 32>& soft, std::uint32_t group)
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

}  // namespace engine::physics_internal

namespace engine {

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Solid static colliders again, alone: rays whose mask holds no moving collider search
    // this small tree instead of the crowded one.
    btDbvtBroadphase rayBroadphase;
    btCollisionWorld rayWorld{&dispatcher, &rayBroadphase, &config};
    physics_internal::PairFilter filter;
};

}  // namespace engine
