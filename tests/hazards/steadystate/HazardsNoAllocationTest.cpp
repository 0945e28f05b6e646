// Counts heap allocations made by the frame once a level's hazards have settled: their
// per-frame and per-step code, the cannon's reused balls included, must reuse storage.
// This file replaces operator new for the whole test_hazards_steadystate executable.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "hazards/Cannon.h"
#include "hazards/Fall.h"
#include "hazards/IFallable.h"
#include "support/SceneTest.h"
#include "support/CountingNew.h"

namespace {

class Standing : public engine::Component, public IFallable {
public:
    void Fall() override {}
};

}  // namespace

TEST(HazardsSteadyState, RunningHazardsDoNotAllocate)
{
    SceneTest t;
    t.Spawn("levels/test_straight.json");
    t.Spawn("templates/hazards/saw.json", {0, 0.3f, 4});
    t.Spawn("templates/hazards/saw_lane.json", {1.9f, 0.3f, 6});
    t.Spawn("templates/hazards/boxing_glove.json", {-2.5f, 0, 8});
    t.Spawn("templates/hazards/jumping_sphere.json", {0, 0, 10});
    t.Spawn("templates/hazards/pear.json", {0, 0, 12});
    t.Spawn("templates/hazards/bomb.json", {1.5f, 0, 14});
    t.Spawn("templates/hazards/rotator.json", {0, 0, 16});
    t.Spawn("templates/hazards/spikes.json", {1, 0, 18});
    t.Spawn("templates/hazards/lava_pit.json", {0, 0, 40});
    engine::GameObject* cannon = t.Spawn("templates/hazards/cannon.json", {-3.3f, 0, 20});
    cannon->GetTransform()->SetLocalEulerAngles({0, 90, 0});

    // An enemy's ground sensor standing on the road.
    engine::GameObject* enemy = engine::GameObject::Create("Enemy");
    enemy->GetTransform()->SetPosition({0, 0.2f, 24});
    enemy->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* sensor = enemy->AddComponent<engine::SphereCollider>();
    sensor->SetRadius(0.3f);
    sensor->SetTrigger(true);
    enemy->AddComponent<Fall>()->characterAnim = enemy->AddComponent<Standing>();

    // Settle: every cannon ball made and fired again, trails filled, effects running.
    t.Simulate(5.0f);
    ASSERT_GT(cannon->GetComponent<Cannon>()->n, Cannon::MAX_BALLS);
    const long long before = counting_new::allocations.load();
    ASSERT_GT(before, 0);  // the counting hook is live
    t.Simulate(3.0f);
    EXPECT_EQ(counting_new::allocations.load() - before, 0);
}
