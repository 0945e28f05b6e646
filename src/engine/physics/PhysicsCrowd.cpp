#include "engine/core/Prefetch.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// The crowd separation: dynamic bodies of soft layer pairs are kept apart in the ground plane
// by SoftContactSolver instead of Bullet contacts. The solver sees only its own Body entries:
// GatherSoftBodies fills them from the Bullet bodies and ApplySoftBodies writes the result
// back, for Bullet bodies and for the members the crowd step moves alike.

namespace engine {

using namespace physics_internal;

// Before the step, so that Bullet's contacts with the road, walls and hazards in the same
// step act on what the separation asks for.
void PhysicsWorld::SeparateSoftBodies(float dt)
{
    GatherSoftBodies(dt);
    if (_softBodies.size() < 2) return;
    _soft.Solve(dt);
    ApplySoftBodies();
}

namespace {
// A crowd's records, components and Bullet bodies lie scattered: each body's lines are fetched
// a few bodies ahead so that the misses overlap.
constexpr std::size_t AHEAD = 8;

void PrefetchBody(const btRigidBody* b)
{
    PrefetchBytes(b, 0, 256);  // pose, interpolated pose, shape, activation
    PrefetchBytes(&b->getLinearVelocity(), 0, 48);  // velocity and inverse mass
}
}  // namespace

void PhysicsWorld::ApplyDrag(BodyRecord& r, float dt)
{
    const Rigidbody& rb = *r.rigidbody;
    btRigidBody* b = r.body.get();
    if (!rb.IsKinematic() && b->isActive()) {
        if (rb.GetDrag() > 0.0f) b->setLinearVelocity(b->getLinearVelocity() * (1.0f / (1.0f + rb.GetDrag() * dt)));
        if (rb.GetAngularDrag() > 0.0f) {
            b->setAngularVelocity(b->getAngularVelocity() * (1.0f / (1.0f + rb.GetAngularDrag() * dt)));
        }
    }
}

// Every body's drag is applied here too: one pass over thousands of scattered bodies instead
// of two.
void PhysicsWorld::GatherSoftBodies(float dt)
{
    _soft.Clear();
    _softBodies.clear();
    const std::size_t n = _bodies.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * AHEAD < n) PrefetchBytes(_bodies[i + 2 * AHEAD], 0, sizeof(BodyRecord));
        if (i + AHEAD < n) {
            const BodyRecord* ahead = _bodies[i + AHEAD];
            PrefetchBytes(ahead->rigidbody, sizeof(Rigidbody) - 80, sizeof(Rigidbody));  // its own fields come last
            PrefetchBody(ahead->body.get());
        }
        BodyRecord* r = _bodies[i];
        ApplyDrag(*r, dt);
        const Rigidbody& rb = *r->rigidbody;
        if (rb.IsKinematic() || !(r->added || r->fast) || r->solids.empty()) continue;
        btRigidBody* b = r->body.get();
        const std::uint32_t group = r->group;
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
        body.laneMin = rb.GetSeparationLaneMin();
        body.laneMax = rb.GetSeparationLaneMax();
        _soft.Add(body);
        _softBodies.push_back({b, body.center});
    }
}

void PhysicsWorld::ApplySoftBodies()
{
    const std::vector<SoftContactSolver::Body>& solved = _soft.Bodies();
    for (std::size_t i = 0; i < solved.size(); ++i) {
        if (i + AHEAD < solved.size() && (solved[i + AHEAD].moved || solved[i + AHEAD].changed)) {
            PrefetchBody(_softBodies[i + AHEAD].body);
        }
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

}  // namespace engine
