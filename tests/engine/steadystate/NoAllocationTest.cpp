// Counts heap allocations made by the frame once a scene has settled: per-frame engine
// code must reuse its storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

Event<int> g_tick;

class Busy : public Component {
public:
    int seen = 0;
    void OnEnable() override { g_tick.Add(this, &Busy::OnTick); }
    void OnDisable() override { g_tick.Remove(this, &Busy::OnTick); }
    void Start() override
    {
        StartCoroutine(Frames());
        StartCoroutine(Seconds());
    }
    void FixedUpdate() override { g_tick.Invoke(1); }
    void Update() override { GetTransform()->SetLocalPosition(GetTransform()->GetLocalPosition() + glm::vec3(0, 0, 0.01f)); }
    void OnTick(int v) { seen += v; }
    Routine Frames()
    {
        for (;;) co_await NextFrame{};
    }
    Routine Seconds()
    {
        for (;;) co_await WaitForSeconds{0.1f};
    }
};

}  // namespace

TEST(SteadyState, FramesDoNotAllocate)
{
    World world;
    ScriptedInputSource script;
    world.GetInput().SetSource(&script);
    for (int i = 0; i < 200; ++i) {
        GameObject* g = GameObject::Create("busy");
        g->AddComponent<Busy>();
        GameObject::Create("child", g->GetTransform());
    }
    world.Simulate(1.0f);  // settle: starts, routine frames, first waits
    const long long before = g_allocations.load();
    ASSERT_GT(before, 0);  // the counting hook is live
    world.Simulate(2.0f);
    EXPECT_EQ(g_allocations.load() - before, 0);
}
