/*
 * Checks how often and where Spawner drops copies of its template, by counting the active scene's
 * root objects by name.
 */
#include <gtest/gtest.h>

#include "support/SceneTest.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "prototype/Spawner.h"

namespace {

// Looks at roots only, so a copy parented to the spawner would not count.
int CountRoots(engine::Scene* scene, const std::string& name)
{
    int n = 0;
    for (int i = 0; i < scene->RootCount(); ++i)
        if (scene->GetRoot(i)->GetName() == name) ++n;
    return n;
}

TEST(Spawner, SixtyCopiesInAMinuteNearItself)
{
    SceneTest scene;
    engine::GameObject* g = engine::GameObject::Create("Spawner");
    g->GetTransform()->SetPosition(glm::vec3(3.0f, 100.0f, -2.0f));
    auto* spawner = g->AddComponent<Spawner>();
    spawner->characterTemplate = engine::Assets::Load<engine::Prefab>("templates/prototype/wall.json");
    ASSERT_TRUE(spawner->characterTemplate);

    engine::Scene* active = scene.world.GetActiveScene();
    scene.Simulate(0.98f);
    EXPECT_EQ(CountRoots(active, "Wall"), 0);
    // From 0.98 s to 1.02 s: the first copy comes after a full second, not at the start.
    scene.Simulate(0.04f);
    ASSERT_EQ(CountRoots(active, "Wall"), 1);
    for (int i = 0; i < active->RootCount(); ++i) {
        const engine::GameObject* r = active->GetRoot(i);
        if (r->GetName() != "Wall") continue;
        const glm::vec3 p = r->GetTransform()->GetPosition();
        EXPECT_LE(std::abs(p.x - 3.0f), 0.5f);
        EXPECT_FLOAT_EQ(p.y, 100.0f);
        EXPECT_LE(std::abs(p.z + 2.0f), 0.5f);
    }
    // Brings the total to 60.01 s, just past the sixtieth copy and well before the next.
    scene.Simulate(60.0f - 1.02f + 0.01f);
    EXPECT_EQ(CountRoots(active, "Wall"), 60);
}

}  // namespace
