// Counts heap allocations of settled physics frames: bodies chasing a moving point, rays,
// members passing in and out of a trigger, a static collider moved by code. The engine's
// per-step code and Bullet (through its allocator hook) must reuse their storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/CountingNew.h"

namespace {
// Kept apart from the operator new counter, because the hook below calls malloc directly and would
// go unseen there.
std::atomic<long long> g_bulletAllocations{0};

// Memory from here is released by BulletFree, so malloc and free have to stay a matching pair.
void* CountedBulletAlloc(std::size_t size)
{
    ++g_bulletAllocations;
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

using namespace engine;

namespace {

int g_contacts = 0;
// Advanced by the test before each tick and read by both components, so their paths depend only on
// the number of frames.
double g_time = 0.0;

class Runner : public Component {
public:
    // Phase offset in radians. It spreads the trigger crossings over time instead of sending the
    // whole row through at once.
    float lane = 0.0f;
    Rigidbody* body = nullptr;
    void FixedUpdate() override
    {
        // Back and forth along z through the trigger, across the road.
        const Vector3 p = body->GetPosition();
        const float target = 6.0f * std::sin(static_cast<float>(g_time) + lane);
        // Speed grows with the distance left, so 2 units from the target gives 6 per second. The y
        // velocity is passed through to leave falling and resting to the simulation.
        body->SetVelocity(Vector3(0, body->GetVelocity().y, (target - p.z) * 3.0f));
        RaycastHit hit;
        if (Physics::Raycast(p, Vector3(0, -1, 0), 1.0f, LayerMask::GetMask({"Road"}), hit)) body->SetDrag(0.5f);
    }
    void OnTriggerEnter(Collider&) override { ++g_contacts; }
    void OnTriggerExit(Collider&) override { ++g_contacts; }
    void OnCollisionEnter(const Collision&) override { ++g_contacts; }
};

// Has no Rigidbody: it moves a static collider through its transform in each fixed step.
class Sweeper : public Component {
public:
    void FixedUpdate() override
    {
        GetTransform()->SetPosition(Vector3(8.0f * std::sin(static_cast<float>(g_time) * 2.0f), 0.5f, 0));
    }
};

}  // namespace

TEST(PhysicsSteadyState, FramesDoNotAllocate)
{
    // Installed before the World exists and replaced only after the inner scope has destroyed it,
    // so the scene's Bullet memory passes through one pair of functions.
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    {
        World world;
        GameObject* road = GameObject::Create("Road");
        road->SetLayer(LayerMask::NameToLayer("Road"));
        road->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        road->AddComponent<BoxCollider>()->SetSize(Vector3(40, 1, 40));
        GameObject* gate = GameObject::Create("Gate");
        gate->GetTransform()->SetPosition(Vector3(0, 1, 0));
        auto* gateBox = gate->AddComponent<BoxCollider>();
        gateBox->SetSize(Vector3(30, 2, 1));
        gateBox->SetTrigger(true);
        GameObject* sweeper = GameObject::Create("Sweeper");
        sweeper->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 1, 0.5f));
        sweeper->AddComponent<Sweeper>();
        for (int i = 0; i < 40; ++i) {
            GameObject* g = GameObject::Create("Member");
            g->GetTransform()->SetPosition(Vector3(-10.0f + 0.5f * static_cast<float>(i), 0.3f, 0));
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetFreezeRotation(true);
            GameObject* child = GameObject::Create("Collider", g->GetTransform());
            child->AddComponent<SphereCollider>()->SetRadius(0.2f);
            auto* runner = g->AddComponent<Runner>();
            runner->body = rb;
            runner->lane = 0.3f * static_cast<float>(i);
        }
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                g_time += 0.02;
                world.Tick(0.02f);
            }
        };
        run(1500);  // settle: Bullet's arrays grow to the largest set of pairs the scene makes
        const long long before = counting_new::allocations.load();
        const long long bulletBefore = g_bulletAllocations.load();
        const int contactsBefore = g_contacts;
        // Guards against an empty success: if the counting operator new were not in use, both
        // readings would be 0 and their difference too.
        ASSERT_GT(before, 0);
        // 300 frames of 0.02 are 6 seconds, nearly a full period of the runners' sine, so they
        // cross the gate while being measured.
        run(300);
        EXPECT_GT(g_contacts - contactsBefore, 40);  // the scene keeps making contacts
        EXPECT_EQ(counting_new::allocations.load() - before, 0);
        EXPECT_EQ(g_bulletAllocations.load() - bulletBefore, 0);
    }
    btAlignedAllocSetCustom(std::malloc, BulletFree);
}
