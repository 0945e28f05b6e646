#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crowd/ISubjects.h"
#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "hazards/AnimatedObstacle.h"
#include "hazards/IObstacle.h"
#include "hazards/IVelocityInterface.h"
#include "support/SceneTest.h"

namespace {

template <class T> void Collect(engine::GameObject* g, std::vector<engine::GameObject*>& out)
{
    if (g->GetComponent<T>() != nullptr) out.push_back(g);
    for (const auto& child : g->Children()) Collect<T>(child.get(), out);
}

struct TemplateRow {
    const char* path;
    int obstacles;   // objects that carry an IObstacle
    int subjects;    // objects that carry an ISubjects
    bool knocksAway; // its obstacles carry a velocity component
};

}  // namespace

// What the member relies on: it looks the interfaces up on the object whose collider it
// touched, so every obstacle and subject sits next to a collider; animated hazards have an
// animator with "Play" and the trigger "Idle".
TEST(HazardTemplates, InterfacesSitNextToTheirColliders)
{
    const TemplateRow rows[] = {
        {"templates/hazards/saw.json", 1, 0, true},
        {"templates/hazards/saw_lane.json", 1, 0, true},
        {"templates/hazards/boxing_glove.json", 1, 0, true},
        {"templates/hazards/jumping_sphere.json", 1, 0, true},
        {"templates/hazards/pear.json", 1, 0, true},
        {"templates/hazards/bomb.json", 1, 0, false},
        {"templates/hazards/rotator.json", 1, 0, true},
        {"templates/hazards/spikes.json", 1, 0, false},
        {"templates/hazards/cannon_ball.json", 1, 0, true},
        {"templates/hazards/lava_pit.json", 1, 1, false},
        {"templates/pickups/gate_plus.json", 0, 1, false},
        {"templates/pickups/gate_multiply.json", 0, 1, false},
        {"templates/pickups/sleeping_group.json", 0, 1, false},
    };
    SceneTest t;
    for (const TemplateRow& row : rows) {
        SCOPED_TRACE(row.path);
        engine::GameObject* root = t.Spawn(row.path);
        ASSERT_NE(root, nullptr);
        std::vector<engine::GameObject*> obstacles, subjects;
        Collect<IObstacle>(root, obstacles);
        Collect<ISubjects>(root, subjects);
        EXPECT_EQ(static_cast<int>(obstacles.size()), row.obstacles);
        EXPECT_EQ(static_cast<int>(subjects.size()), row.subjects);
        for (engine::GameObject* g : obstacles) {
            EXPECT_NE(g->GetComponent<engine::Collider>(), nullptr) << g->GetName();
            EXPECT_EQ(g->GetComponent<IVelocityInterface>() != nullptr, row.knocksAway) << g->GetName();
            if (g->GetComponent<AnimatedObstacle>() == nullptr) continue;
            const engine::Animator* a = g->GetComponentInParent<engine::Animator>();
            ASSERT_NE(a, nullptr) << g->GetName();
            EXPECT_GE(a->GetController()->FindState("Play"), 0);
            EXPECT_TRUE(a->HasParameter("Idle"));
        }
        for (engine::GameObject* g : subjects) {
            const engine::Collider* c = g->GetComponent<engine::Collider>();
            ASSERT_NE(c, nullptr) << g->GetName();
            EXPECT_TRUE(c->IsTrigger()) << g->GetName();
        }
    }
}

// Each hazard kills, at its first hit, a member put onto it: the whole chain from the
// template's collider and layer to the member's contact handler.
TEST(HazardTemplates, EachHazardKillsTheMemberItTouches)
{
    const char* paths[] = {
        "templates/hazards/saw.json",     "templates/hazards/saw_lane.json",     "templates/hazards/boxing_glove.json", "templates/hazards/jumping_sphere.json",
        "templates/hazards/pear.json",    "templates/hazards/bomb.json",         "templates/hazards/rotator.json",
        "templates/hazards/spikes.json",  "templates/hazards/cannon_ball.json",  "templates/hazards/lava_pit.json",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        SceneTest t;
        t.Spawn("levels/test_straight.json");
        PlayerSystem* leader = t.SpawnLeader();
        engine::GameObject* root = t.Spawn(path, {0, 0, 8});
        Player* member = t.SpawnMember(leader, {0, 0, 1});
        t.Simulate(0.4f);  // grown to full size
        leader->SetState(State::Move);
        std::vector<engine::GameObject*> obstacles;
        Collect<IObstacle>(root, obstacles);
        ASSERT_EQ(obstacles.size(), 1u);
        // Where the hazard is within reach of a member standing on the road (the jumping
        // sphere only at its landings): in the air the member would fall, touching nothing.
        const engine::Collider* collider = obstacles[0]->GetComponent<engine::Collider>();
        for (int i = 0; i < 200 && collider->GetBounds().center.y > 1.0f; ++i) t.Step();
        const glm::vec3 at = collider->GetBounds().center;
        // The member's origin is at its feet; put its middle onto the hazard.
        member->GetRigidbody()->SetPosition(at - glm::vec3(0, 0.45f, 0));
        member->GetRigidbody()->SetVelocity(glm::vec3(0.0f));
        t.Step(2);
        EXPECT_EQ(member->GetState(), State::Dead);
        EXPECT_EQ(leader->DeathPlayerList().size(), 1u);
    }
}
