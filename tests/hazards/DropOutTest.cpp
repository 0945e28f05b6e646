#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "hazards/DropOut.h"
#include "support/SceneTest.h"

// A cannon ball that missed drops below the track and shrinks away; thrown again from the
// muzzle it is whole again. Its body is never touched.
TEST(DropOut, AMissedBallShrinksAwayBelowTheTrackAndComesBackWhenThrownAgain)
{
    SceneTest t;
    engine::GameObject* ball = t.Spawn("templates/hazards/cannon_ball.json", {0, 1, 0});
    ASSERT_NE(ball, nullptr);
    auto* drop = ball->GetComponent<DropOut>();
    ASSERT_NE(drop, nullptr);
    engine::Transform* look = ball->GetTransform()->Find("Look");
    ASSERT_NE(look, nullptr);
    auto* body = ball->GetComponent<engine::Rigidbody>();
    body->SetKinematic(true);  // placed by hand below
    const float trailWidth = ball->GetComponent<engine::TrailRenderer>()->startWidth;

    struct Row {
        float y, shown;
    } rows[] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {-0.5f, 1.0f}, {-1.5f, 0.5f}, {-2.5f, 0.0f}, {-9.0f, 0.0f}, {1.0f, 1.0f}};
    for (const Row& r : rows) {
        ball->GetTransform()->SetPosition({0, r.y, 0});
        t.Step();
        EXPECT_NEAR(drop->Shown(), r.shown, 1e-4f) << "at y " << r.y;
        EXPECT_NEAR(look->GetLocalScale().x, r.shown, 1e-4f) << "at y " << r.y;
        EXPECT_NEAR(ball->GetComponent<engine::TrailRenderer>()->startWidth, trailWidth * r.shown, 1e-4f);
        EXPECT_FLOAT_EQ(ball->GetTransform()->GetLocalScale().x, 0.6f) << "the body keeps its size";
    }
}
