/*
 * Builds the scenery beside a short straight level, then reads its generated children back by name
 * to check position, size, colour and the absence of colliders. Both tests go through Build, which
 * stores the completed level count, spawns the level, adds the scenery and steps one frame before
 * anything is measured. That count decides the look, so the tests use 0 and 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/Scenery.h"
#include "saves/FreshPrefs.h"
#include "saves/Saves.h"
#include "support/SceneTest.h"

namespace {

class SceneryTest : public FreshPrefs {
protected:
    // The straight test level (two road pieces 5 wide, z -5..35) and the scenery beside it.
    Scenery* Build(int levelsCompleted)
    {
        // Stored before the scenery is created, so the count is already there whenever the scenery
        // reads it.
        Modules::Saves::Saves::LevelComplete().Value(levelsCompleted);
        t.Spawn("levels/test_straight.json");
        auto* scenery = engine::GameObject::Create("Scenery")->AddComponent<Scenery>();
        t.Step();
        return scenery;
    }

    std::vector<const engine::Transform*> Named(const Scenery& s, const char* name) const
    {
        std::vector<const engine::Transform*> out;
        for (const auto& child : s.GetGameObject()->Children()) {
            if (child->GetName() == name) out.push_back(child->GetTransform());
        }
        return out;
    }

    SceneTest t;
};

}  // namespace

TEST_F(SceneryTest, KerbsLineBothEdgesAndPropsStandOnBothSidesOfEveryPiece)
{
    const Scenery* s = Build(0);
    EXPECT_EQ(s->RoadPieces(), 2);

    // Kerbs cover both edges from end to end of the road, alternating in colour.
    for (const float side : {-1.0f, 1.0f}) {
        float covered = 0.0f;
        float minZ = 1e9f, maxZ = -1e9f;
        for (const engine::Transform* k : Named(*s, "Kerb")) {
            // Skips the opposite edge and anything inside the road: for side -1, a kerb at 2.59
            // gives -2.59 and is dropped, one at -2.59 gives 2.59 and counts.
            if (k->GetPosition().x * side < 2.5f) continue;
            EXPECT_NEAR(std::abs(k->GetPosition().x), 2.59f, 0.02f);
            EXPECT_NEAR(k->GetPosition().y, 0.06f, 0.02f) << "on the road's surface";
            covered += k->GetLocalScale().z;
            minZ = std::min(minZ, k->GetPosition().z - 0.5f * k->GetLocalScale().z);
            maxZ = std::max(maxZ, k->GetPosition().z + 0.5f * k->GetLocalScale().z);
        }
        // The sum and the two ends work together: the road is 35 - (-5) = 40 long, so a gap alone
        // leaves the sum short and an overlap alone exceeds it.
        EXPECT_NEAR(covered, 40.0f, 0.01f);
        EXPECT_NEAR(minZ, -5.0f, 0.01f);
        EXPECT_NEAR(maxZ, 35.0f, 0.01f);
    }
    // Props repeat along both sides, clear of the road, below its surface.
    int left = 0, right = 0;
    for (const engine::Transform* c : Named(*s, "Column")) {
        const glm::vec3 p = c->GetPosition();
        // Tests the face nearest the road, not the centre: a column 1 wide at x 3.2 reaches in to
        // 2.7, still outside the edge at 2.5.
        EXPECT_GT(std::abs(p.x) - 0.5f * c->GetLocalScale().x, 2.5f) << "clear of the road";
        EXPECT_LT(p.y + 0.5f * c->GetLocalScale().y, 0.0f) << "below the road's surface";
        (p.x < 0.0f ? left : right) += 1;
    }
    EXPECT_GE(left, 5);
    EXPECT_GE(right, 5);
    EXPECT_EQ(Named(*s, "Crown").size(), Named(*s, "Column").size());
    // Water or ground far below, under all of it.
    ASSERT_EQ(Named(*s, "Ground").size(), 1u);
    EXPECT_LT(Named(*s, "Ground")[0]->GetPosition().y, -10.0f);
    const engine::Color water = Named(*s, "Ground")[0]->GetGameObject()->GetComponent<engine::MeshRenderer>()->GetColor();
    EXPECT_GT(water.b, water.r) << "the first group's track runs over water";
    // None of it takes part in the game.
    for (const auto& child : s->GetGameObject()->Children()) {
        EXPECT_EQ(child->GetComponent<engine::Collider>(), nullptr) << child->GetName();
    }
}

TEST_F(SceneryTest, EachGroupOfThreeLevelsHasItsOwnLook)
{
    // Three levels share a look and the four looks repeat: 5 / 3 gives 1, 9 / 3 gives 3, and 12 /
    // 3 = 4 wraps to 0. A negative count gives look 0.
    const std::vector<std::pair<int, int>> looks = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {9, 3}, {12, 0}, {-1, 0}};
    for (const auto& [levels, look] : looks) EXPECT_EQ(Scenery::LookIndex(levels), look) << levels;

    const Scenery* s = Build(3);
    const engine::Color ground = Named(*s, "Ground")[0]->GetGameObject()->GetComponent<engine::MeshRenderer>()->GetColor();
    EXPECT_GT(ground.r, ground.b) << "the second group's ground is sand, the first's water";
    int surfaces = 0;
    for (const engine::MeshRenderer* r : t.world.FindObjectsOfType<engine::MeshRenderer>()) {
        if (r->GetGameObject()->GetName() != "Surface") continue;
        ++surfaces;
        EXPECT_GT(r->GetColor().r, r->GetColor().b + 0.02f) << "its road a warm grey";
        EXPECT_GT(r->GetColor().b, 0.75f) << "and still light";
    }
    // One for each road piece; without this count the colour checks would also pass if no renderer
    // matched the name.
    EXPECT_EQ(surfaces, 2);
}
