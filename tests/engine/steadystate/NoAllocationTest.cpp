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
#include "support/CountingNew.h"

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
    // The counting hook sees what the engine's library allocates, not only this program.
    const long long probe = counting_new::allocations.load();
    Object::Destroy(GameObject::Create("probe"));
    ASSERT_GT(counting_new::allocations.load(), probe);
    world.Simulate(0.1f);
    const long long before = counting_new::allocations.load();
    world.Simulate(2.0f);
    EXPECT_EQ(counting_new::allocations.load() - before, 0);
}
