#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/PhysicsLayers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// The crowd fast path. A crowd member (a dynamic body that cannot rotate, with one solid
// collider in a layer that meets itself softly) running on open ground needs nothing of
// Bullet but gravity, friction and the ground under it, and costs most of a big crowd's step
// as a Bullet body. Such a member is taken out of the Bullet world and moved here: its
// btRigidBody keeps its pose, velocity and forces, so the Rigidbody API does not change.
// The ground is the static upright boxes under it; its trigger pairs are found by testing
// the triggers near it. The moment anything else comes near (a hazard, an enemy, a moved
// static, a wall), it falls, or it may rotate, it goes back into the Bullet world before the
// step, so that every contact happens as before; it returns here once nothing has been near
// it for a while.

namespace engine {

using namespace physics_internal;

namespace {

// Ground no higher than this above a member's feet is stepped onto; a member lower than
// that beside a box meets its side.
constexpr float STEP_UP = 0.1f;
// Beyond its own travel in a step: what comes this near takes a member back to Bullet...
constexpr float NEAR_MARGIN = 0.5f;
// ...and a member in Bullet returns once nothing has been this near for CLEAR_STEPS steps.
constexpr float CLEAR_MARGIN = 1.0f;
constexpr int CLEAR_STEPS = 10;
constexpr float UPRIGHT = 0.9999f;

bool Overlap(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi)
{
    return alo.x() <= bhi.x() && blo.x() <= ahi.x() && alo.y() <= bhi.y() && blo.y() <= ahi.y() &&
           alo.z() <= bhi.z() && blo.z() <= ahi.z();
}

bool Meets(const BodyRecord& r, const PhysicsWorld::CrowdItem& it)
{
    return (r.group & it.mask) != 0 && (it.group & r.mask) != 0 && (it.bodyId == 0 || it.bodyId != r.id);
}

// The member's box (lo, hi) over the ground box's top in the ground plane.
bool OverGround(const PhysicsWorld::CrowdItem& g, const btVector3& lo, const btVector3& hi)
{
    const float ex = 0.5f * (hi.x() - lo.x()), ez = 0.5f * (hi.z() - lo.z());
    const float dx = 0.5f * (lo.x() + hi.x()) - g.cx, dz = 0.5f * (lo.z() + hi.z()) - g.cz;
    const float lx = dx * g.axX + dz * g.axZ, lz = dx * g.azX + dz * g.azZ;
    const float rx = std::fabs(g.axX) * ex + std::fabs(g.axZ) * ez;
    const float rz = std::fabs(g.azX) * ex + std::fabs(g.azZ) * ez;
    return std::fabs(lx) < g.hx + rx && std::fabs(lz) < g.hz + rz;
}

struct TouchTest final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override
    {
        if (pt.getDistance() <= TOUCH_DISTANCE) touching = true;
        return 0;
    }
    bool touching = false;
};

void BoxOf(const btRigidBody& b, btVector3& lo, btVector3& hi) { b.getCollisionShape()->getAabb(b.getWorldTransform(), lo, hi); }

}  // namespace

void PhysicsWorld::SetCrowdFastPath(bool on)
{
    _fastPath = on;
    if (on) return;
    for (BodyRecord* r : _bodies) {
        if (r->fast) EnterBullet(*r);
    }
}

std::size_t PhysicsWorld::FastBodyCount() const
{
    return static_cast<std::size_t>(std::count_if(_bodies.begin(), _bodies.end(), [](const BodyRecord* r) { return r->fast; }));
}

bool PhysicsWorld::FastEligible(const BodyRecord& r) const
{
    const Rigidbody& rb = *r.rigidbody;
    if (!_fastPath || r.pinned || rb.IsKinematic() || !rb.GetFreezeRotation() || !r.triggers.empty()) return false;
    if (r.solids.size() != 1 || r.compound || r.body->getInvMass() <= 0.0f) return false;
    return (SoftPartners(_bt->filter.soft, r.group) & r.group) != 0;
}

void PhysicsWorld::EnterBullet(BodyRecord& r)
{
    r.fast = false;
    r.clearSteps = 0;
    if (r.added) return;
    _bt->world.addRigidBody(r.body.get(), static_cast<int>(r.group), static_cast<int>(r.mask));
    r.added = true;
}

void PhysicsWorld::LeaveBullet(BodyRecord& r)
{
    if (r.added) _bt->world.removeRigidBody(r.body.get());
    r.added = false;
    r.fast = true;
    r.clearSteps = 0;
}

PhysicsWorld::CrowdGrid& PhysicsWorld::CrowdStatics()
{
    if (!_crowdStatics) _crowdStatics = std::make_unique<CrowdGrid>();
    CrowdGrid& grid = *_crowdStatics;
    if (_crowdStaticsVersion == _staticsVersion) return grid;
    grid.Clear();
    for (Collider* c : _statics) {
        const ColliderRecord& cr = Rec(*c);
        if (cr.kinematic || !cr.object || cr.object->getBroadphaseHandle() == nullptr) continue;
        const btRigidBody& o = *cr.object;
        CrowdItem it;
        BoxOf(o, it.lo, it.hi);
        it.object = cr.object.get();
        it.collider = c;
        it.group = 1u << cr.layer;
        it.mask = PhysicsLayers::Instance().CollisionMask(cr.layer);
        it.friction = o.getFriction();
        it.inverse = o.getWorldTransform().inverse();
        if (o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            it.box = static_cast<const btBoxShape*>(o.getCollisionShape());
        }
        const btMatrix3x3& basis = o.getWorldTransform().getBasis();
        if (c->IsTrigger()) {
            it.kind = CrowdItem::Kind::Trigger;
        } else if (o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE && basis[1][1] > UPRIGHT) {
            const btVector3 half = static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
            const btVector3& at = o.getWorldTransform().getOrigin();
            it.kind = CrowdItem::Kind::Ground;
            it.cx = at.x();
            it.cz = at.z();
            // The box's x and z axes in the world (columns of its basis), in the ground plane.
            const float ax = basis[0][0], az = basis[2][0], bx = basis[0][2], bz = basis[2][2];
            const float la = std::sqrt(ax * ax + az * az), lb = std::sqrt(bx * bx + bz * bz);
            it.axX = ax / la;
            it.axZ = az / la;
            it.azX = bx / lb;
            it.azZ = bz / lb;
            it.hx = half.x();
            it.hz = half.z();
        }
        grid.items.push_back(it);
    }
    grid.Build();
    _crowdStaticsVersion = _staticsVersion;
    return grid;
}

void PhysicsWorld::BuildCrowdMovers()
{
    if (!_crowdMovers) _crowdMovers = std::make_unique<CrowdGrid>();
    CrowdGrid& grid = *_crowdMovers;
    grid.Clear();
    auto addCollider = [&](Collider* c, int bodyId) {
        const ColliderRecord& cr = Rec(*c);
        if (!cr.object || cr.object->getBroadphaseHandle() == nullptr) return;
        CrowdItem it;
        BoxOf(*cr.object, it.lo, it.hi);
        it.object = cr.object.get();
        it.collider = c;
        it.group = 1u << cr.layer;
        it.mask = PhysicsLayers::Instance().CollisionMask(cr.layer);
        it.bodyId = bodyId;
        it.kind = c->IsTrigger() ? CrowdItem::Kind::Trigger : CrowdItem::Kind::Solid;
        grid.items.push_back(it);
    };
    for (BodyRecord* r : _bodies) {
        if (!r->added) continue;
        if (!r->solids.empty()) {
            CrowdItem it;
            BoxOf(*r->body, it.lo, it.hi);
            it.object = r->body.get();
            it.group = r->group;
            it.mask = r->mask;
            it.bodyId = r->id;
            it.softGroup = r->rigidbody->IsKinematic() ? 0 : r->group;
            grid.items.push_back(it);
        }
        for (Collider* c : r->triggers) addCollider(c, r->id);
    }
    for (Collider* c : _statics) {
        if (Rec(*c).kinematic) addCollider(c, 0);
    }
    grid.Build();
}

// What is near a crowd member with bounds (lo, hi): clear when, within margin, there is
// nothing but ground under its feet and other members (the side of a box, any other static
// and anything that moves are not); the triggers its bounds meet are gathered on the way.
bool PhysicsWorld::ScanCrowdNear(const BodyRecord& r, const btVector3& lo, const btVector3& hi, float margin)
{
    _nearTriggers.clear();
    const btVector3 grow(margin, margin, margin);
    const btVector3 qlo = lo - grow, qhi = hi + grow;
    const std::uint32_t soft = SoftPartners(_bt->filter.soft, r.group);
    bool clear = true;
    auto visit = [&](const CrowdItem& it) {
        if (!Meets(r, it) || !Overlap(qlo, qhi, it.lo, it.hi)) return;
        switch (it.kind) {
        case CrowdItem::Kind::Trigger:
            if (Overlap(lo, hi, it.lo, it.hi)) _nearTriggers.push_back(&it);
            break;
        case CrowdItem::Kind::Ground:
            if (lo.y() < it.hi.y() - STEP_UP && OverGround(it, qlo, qhi)) clear = false;
            break;
        case CrowdItem::Kind::Solid:
            if ((it.softGroup & soft) == 0) clear = false;
            break;
        }
    };
    _crowdStatics->Query(qlo, qhi, visit);
    if (clear) _crowdMovers->Query(qlo, qhi, visit);
    return clear;
}

// Before the Bullet step, with the poses it will start from: which members it moves; those
// it does not get their trigger pairs and are moved here.
void PhysicsWorld::ChooseCrowdPaths(float dt)
{
    _crowdPairs.clear();
    // Contacts report the velocity the bodies met with: as the separation left it, before
    // the Bullet step or the crowd step resolve them. Taken here, in the pass over the bodies.
    auto keepStepVelocity = [](BodyRecord& r) { r.stepVelocity = FromBt(r.body->getLinearVelocity()); };
    const bool any = std::any_of(_bodies.begin(), _bodies.end(),
                                 [&](const BodyRecord* r) { return r->fast || (r->added && FastEligible(*r)); });
    if (!any) {
        for (BodyRecord* r : _bodies) keepStepVelocity(*r);
        return;
    }
    CrowdStatics();
    BuildCrowdMovers();
    for (BodyRecord* r : _bodies) {
        keepStepVelocity(*r);
        if (!r->fast && !r->added) continue;
        if (!FastEligible(*r)) {
            if (r->fast) EnterBullet(*r);
            r->clearSteps = 0;
            continue;
        }
        btRigidBody& b = *r->body;
        btVector3 lo, hi;
        BoxOf(b, lo, hi);
        const float travel = b.getLinearVelocity().length() * dt;
        const bool clear = ScanCrowdNear(*r, lo, hi, travel + (r->fast ? NEAR_MARGIN : CLEAR_MARGIN));
        if (r->fast) {
            if (!clear) {
                EnterBullet(*r);
                continue;
            }
        } else {
            r->clearSteps = clear ? r->clearSteps + 1 : 0;
            if (r->clearSteps < CLEAR_STEPS) continue;
            LeaveBullet(*r);
        }
        for (const CrowdItem* it : _nearTriggers) {
            TouchTest touch;
            _bt->world.contactPairTest(r->body.get(), it->object, touch);
            if (touch.touching) _crowdPairs.push_back(PairOf(*r->solids.front(), *it->collider, nullptr, true));
        }
        // Nothing the Bullet step does reaches a member outside its world, and nothing later in
        // this loop reads one: it is moved now, from the box just found, while its record is at hand.
        StepCrowd(*r, lo, hi, dt);
    }
}

// A fast member with box (lo, hi) integrated as Bullet would (forces, gravity, the ground's
// normal and friction impulses, sleep), landing on the highest ground under it.
void PhysicsWorld::StepCrowd(BodyRecord& r, const btVector3& lo, const btVector3& hi, float dt)
{
    btRigidBody& b = *r.body;
    // An island wanting sleep for a step falls asleep (a member is an island of its own).
    if (b.getActivationState() == WANTS_DEACTIVATION) b.setActivationState(ISLAND_SLEEPING);
    if (b.isActive()) {
        btVector3 v = b.getLinearVelocity() +
                      (b.getTotalForce() * b.getInvMass() + b.getGravity() * b.getLinearFactor()) * dt;
        btVector3 move = v * dt;
        const btVector3 nlo = lo + move;
        float top = -std::numeric_limits<float>::infinity();
        float friction = 0.0f;
        _crowdStatics->Query(lo, hi, [&](const CrowdItem& it) {
            if (it.kind != CrowdItem::Kind::Ground || !Meets(r, it)) return;
            // The highest top under its feet that they are not below: as Bullet finds its
            // contacts, where the step starts.
            const float t = it.hi.y();
            if (t <= top || t > lo.y() + STEP_UP || !OverGround(it, lo, hi)) return;
            top = t;
            friction = it.friction;
        });
        if (nlo.y() <= top) {
            const float normal = std::max(0.0f, -v.y());  // the ground's impulse per unit mass
            if (v.y() < 0.0f) v.setY(0.0f);
            const float mu = b.getFriction() * friction;
            const float run = std::sqrt(v.x() * v.x() + v.z() * v.z());
            if (run > 0.0f) {
                const float kept = std::max(0.0f, run - mu * normal) / run;
                v.setX(v.x() * kept);
                v.setZ(v.z() * kept);
            }
            move = btVector3(v.x() * dt, move.y() + (top - nlo.y()), v.z() * dt);
        }
        btTransform pose = b.getWorldTransform();
        pose.setOrigin(pose.getOrigin() + move);
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        b.setLinearVelocity(v);
    }
    b.clearForces();
    // Bullet's deactivation, for a body alone in its island.
    b.updateDeactivation(dt);
    if (b.wantsSleeping()) {
        if (b.getActivationState() == ACTIVE_TAG) b.setActivationState(WANTS_DEACTIVATION);
        if (b.getActivationState() == ISLAND_SLEEPING) {
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.setLinearVelocity(btVector3(0, 0, 0));
        }
    } else if (b.getActivationState() != DISABLE_DEACTIVATION) {
        b.setActivationState(ACTIVE_TAG);
    }
}

}  // namespace engine
