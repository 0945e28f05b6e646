// N dynamic spheres (r 0.25) on a ground box, each chasing its own offset from a moving point
// and casting one ray down to the ground every step: once through the engine (Rigidbody +
// SphereCollider components, the chase in a FixedUpdate) and once on a bare Bullet world doing
// the same work. Time is per physics step (one World::Tick of one fixed step for the engine).
//
//   BM_EnginePhysics/N      the engine
//   BM_BarePhysics/N        bare Bullet, rays against its dynamics world filtered to the ground
//   BM_BareStaticRays/N     bare Bullet with the ground also in a static-only world for rays,
//                           as the engine does: the ratio against it is the engine's bookkeeping

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// One tick or solver step advances this much time, and Point uses the same value to turn a step
// number into seconds. The engine and the bare runs share these constants, so changing one changes
// the workload on both sides alike.
constexpr float DT = 0.02f;
constexpr float RADIUS = 0.25f;
constexpr float SPACING = 1.0f;
constexpr float PULL = 2.0f;
constexpr float MAX_SPEED = 6.0f;
constexpr float RAY_LENGTH = RADIUS + 0.5f;
constexpr int WARM_UP_STEPS = 50;

// Where sphere i chases relative to the moving point: a square grid, so that they do not pile.
void Offset(int i, int n, float& x, float& z)
{
    // Rounding the root up leaves room for every sphere: 1,000 gives a side of 32, so x runs from
    // -16 to 15 and the last row holds only 8.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side)) * SPACING;
    z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side)) * SPACING;
}

// The moving point after `step` steps: forward along z, swaying along x.
void Point(long long step, float& x, float& z)
{
    // The point moves at 3 units/s along z and at most 2 along x, about 3.6 together. That stays
    // below MAX_SPEED, so the spheres can keep up with it.
    const float t = static_cast<float>(step) * DT;
    x = 2.0f * std::sin(t);
    z = 3.0f * t;
}

// Horizontal chase velocity toward the target, capped; the vertical part is left to gravity.
void Chase(float px, float pz, float tx, float tz, float& vx, float& vz)
{
    vx = (tx - px) * PULL;
    vz = (tz - pz) * PULL;
    const float len = std::sqrt(vx * vx + vz * vz);
    // Scaling both parts keeps the direction: a target 4 units away along x asks for 8 and gets 6.
    // The test also keeps a zero length out of the division.
    if (len > MAX_SPEED) {
        vx *= MAX_SPEED / len;
        vz *= MAX_SPEED / len;
    }
}

// The ground: tiles of moderate size (Bullet's ray test loses precision on huge boxes).
constexpr float TILE = 40.0f;
// The 48 tiles cover x from -80 to 80 and z from -100 to 380. More of the field lies ahead because
// the point only moves toward +z.
constexpr int TILES_X = 4;
constexpr int TILES_Z = 12;
float TileX(int t) { return (static_cast<float>(t % TILES_X) - 0.5f * (TILES_X - 1)) * TILE; }
float TileZ(int t) { return (static_cast<float>(t / TILES_X) - 2.0f) * TILE; }

// FixedUpdate takes no arguments, so the benchmark passes the step number and ray mask to the
// Chasers through these globals, and they add their hits to the shared count.
long long g_step = 0;
int g_groundMask = 0;
long long g_grounded = 0;

// One sphere's work per step, the counterpart of one turn of the loop in BareWorld::Step. The body
// must be set before the first tick, as it is used without a null check.
class Chaser final : public engine::Component {
public:
    float offsetX = 0.0f, offsetZ = 0.0f;
    engine::Rigidbody* body = nullptr;

    void FixedUpdate() override
    {
        float x, z;
        Point(g_step, x, z);
        const engine::Vector3 p = body->GetPosition();
        float vx, vz;
        Chase(p.x, p.z, x + offsetX, z + offsetZ, vx, vz);
        // The current vertical speed is written back, since a zero here would cancel the fall that
        // gravity has built up.
        body->SetVelocity(engine::Vector3(vx, body->GetVelocity().y, vz));
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(p, engine::Vector3(0, -1, 0), RAY_LENGTH, g_groundMask, hit)) ++g_grounded;
    }
};

void BM_EnginePhysics(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto world = std::make_unique<engine::World>();
    g_groundMask = engine::LayerMask::GetMask({"Ground"});
    for (int t = 0; t < TILES_X * TILES_Z; ++t) {
        engine::GameObject* tile = engine::GameObject::Create("Ground");
        tile->SetLayer(engine::LayerMask::NameToLayer("Ground"));
        // A tile one unit high centred at -0.5 has its top at y 0, so spheres placed at y RADIUS
        // start just touching it.
        tile->GetTransform()->SetPosition(engine::Vector3(TileX(t), -0.5f, TileZ(t)));
        tile->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(TILE, 1, TILE));
    }
    for (int i = 0; i < n; ++i) {
        float x, z;
        Offset(i, n, x, z);
        engine::GameObject* g = engine::GameObject::Create("Sphere");
        g->GetTransform()->SetPosition(engine::Vector3(x, RADIUS, z));
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetFreezeRotation(true);
        g->AddComponent<engine::SphereCollider>()->SetRadius(RADIUS);
        auto* chaser = g->AddComponent<Chaser>();
        chaser->offsetX = x;
        chaser->offsetZ = z;
        chaser->body = rb;
    }
    g_step = 0;
    // The step number rises after the tick, so all Chasers in one tick aim at the same point. The
    // count runs on into the timed loop, which starts at step 50 without a jump of the target.
    for (int i = 0; i < WARM_UP_STEPS; ++i, ++g_step) world->Tick(DT);
    // Drops the warm-up hits, so that the average below covers only the timed steps.
    g_grounded = 0;
    long long steps = 0;
    for (auto _ : state) {
        world->Tick(DT);
        ++g_step;
        ++steps;
    }
    // Hits per sphere per step: 1 means that every ray found the ground, and a lower figure shows
    // spheres in the air or off the tiles.
    state.counters["grounded"] = static_cast<double>(g_grounded) / static_cast<double>(steps * n);
    state.SetItemsProcessed(steps * n);
}

// The two worlds share the dispatcher and configuration but have a broadphase each, so rayWorld's
// tree holds the tiles alone. Bodies sit behind unique_ptr because Bullet keeps their addresses,
// which must not change as the vectors grow.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDbvtBroadphase rayBroadphase;
    btCollisionWorld rayWorld{&dispatcher, &rayBroadphase, &config};
    // Bullet takes half extents, so this is the same 40 by 1 by 40 box that the engine's tiles get
    // as a full size.
    btBoxShape groundShape{btVector3(TILE * 0.5f, 0.5f, TILE * 0.5f)};
    btSphereShape sphereShape{RADIUS};
    std::vector<std::unique_ptr<btRigidBody>> ground;
    std::vector<std::unique_ptr<btCollisionObject>> groundRayCopies;
    std::vector<std::unique_ptr<btRigidBody>> spheres;
    std::vector<float> offsets;  // x, z per sphere

    // Group values are bits, combined in the masks. A pair is tested only if each side's mask
    // contains the other's group.
    static constexpr int GROUND_GROUP = 2;
    static constexpr int SPHERE_GROUP = 1;

    explicit BareWorld(int n)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int t = 0; t < TILES_X * TILES_Z; ++t) {
            // Zero mass makes the tile static. With no motion state, its place is set directly on
            // the body.
            btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &groundShape);
            auto tile = std::make_unique<btRigidBody>(gi);
            tile->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(TileX(t), -0.5f, TileZ(t))));
            world.addRigidBody(tile.get(), GROUND_GROUP, SPHERE_GROUP);
            // A collision object holds a single broadphase handle, so the tile cannot be in both
            // worlds and rayWorld gets its own object with the same shape. rayWorld is never
            // stepped, so the copy must be placed before it is added.
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(&groundShape);
            copy->setWorldTransform(tile->getWorldTransform());
            rayWorld.addCollisionObject(copy.get(), GROUND_GROUP, SPHERE_GROUP);
            ground.push_back(std::move(tile));
            groundRayCopies.push_back(std::move(copy));
        }
        btVector3 inertia;
        sphereShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < n; ++i) {
            float x, z;
            Offset(i, n, x, z);
            btRigidBody::btRigidBodyConstructionInfo si(1.0f, nullptr, &sphereShape, inertia);
            auto body = std::make_unique<btRigidBody>(si);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, RADIUS, z)));
            // Stops the spheres from rolling, to match SetFreezeRotation in the engine run.
            body->setAngularFactor(0.0f);
            body->setSleepingThresholds(0.1f, 0.1f);
            offsets.push_back(x);
            offsets.push_back(z);
            world.addRigidBody(body.get(), SPHERE_GROUP, SPHERE_GROUP | GROUND_GROUP);
            spheres.push_back(std::move(body));
        }
    }

    // Velocities and rays use the positions left by the previous step, and the simulation moves
    // the bodies only after the loop.
    void Step(long long step, bool staticRays, long long& grounded)
    {
        float x, z;
        Point(step, x, z);
        const int n = static_cast<int>(spheres.size());
        btCollisionWorld& rays = staticRays ? rayWorld : static_cast<btCollisionWorld&>(world);
        for (int i = 0; i < n; ++i) {
            btRigidBody* b = spheres[static_cast<std::size_t>(i)].get();
            const float ox = offsets[2 * static_cast<std::size_t>(i)];
            const float oz = offsets[2 * static_cast<std::size_t>(i) + 1];
            const btVector3 p = b->getWorldTransform().getOrigin();
            float vx, vz;
            Chase(p.x(), p.z(), x + ox, z + oz, vx, vz);
            b->setLinearVelocity(btVector3(vx, b->getLinearVelocity().y(), vz));
            // Setting a velocity does not wake a sleeping body, which would then stay behind the
            // moving target.
            b->activate(true);
            const btVector3 to = p - btVector3(0, RAY_LENGTH, 0);
            btCollisionWorld::ClosestRayResultCallback cb(p, to);
            // The tiles accept only SPHERE_GROUP, so the ray has to belong to it. The mask then
            // keeps the ray from hitting spheres, including the one it starts in.
            cb.m_collisionFilterGroup = SPHERE_GROUP;
            cb.m_collisionFilterMask = GROUND_GROUP;
            cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            rays.rayTest(p, to, cb);
            if (cb.hasHit()) ++grounded;
        }
        // With zero substeps Bullet takes exactly one step of the given length, without splitting
        // it or carrying time over.
        world.stepSimulation(DT, 0, DT);
    }
};

// Follows the engine run's order: warm up, clear the hits, then time the steps with the step
// number running on.
void RunBare(benchmark::State& state, bool staticRays)
{
    const int n = static_cast<int>(state.range(0));
    BareWorld bare(n);
    long long step = 0;
    long long grounded = 0;
    for (int i = 0; i < WARM_UP_STEPS; ++i) bare.Step(step++, staticRays, grounded);
    grounded = 0;
    long long steps = 0;
    for (auto _ : state) {
        bare.Step(step++, staticRays, grounded);
        ++steps;
    }
    state.counters["grounded"] = static_cast<double>(grounded) / static_cast<double>(steps * n);
    state.SetItemsProcessed(steps * n);
}

void BM_BarePhysics(benchmark::State& state) { RunBare(state, false); }
void BM_BareStaticRays(benchmark::State& state) { RunBare(state, true); }

}  // namespace

// No iteration count is fixed, so the library chooses it and each run counts its own steps for the
// averages. The same sizes are used for all three so that their times can be compared.
BENCHMARK(BM_EnginePhysics)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePhysics)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStaticRays)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
