/*
 * Builds a small rig from inline JSON, a controller on one object and the virtual camera it names
 * on another, and checks where that camera ends up as a leader moves and poses change. The tests
 * fill a pose list with Settings, pass it to Build, which also sets controller and vcam, and then
 * call Setup with the leader before stepping the scene. Where the camera stands when Setup runs
 * matters, because the starting offsets come from it.
 */
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/Transform.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/SceneTest.h"

namespace {

// The damp argument is the shared speed; each pose also carries its own speed as its last value,
// and that is the one the tests vary.
std::shared_ptr<GameCameraSettings> Settings(std::vector<CameraPositionState> poses, float damp = 0.2f)
{
    auto s = std::make_shared<GameCameraSettings>();
    s->DampSpeed(damp);
    s->DampSpeedRotation(5.0f);
    s->FovCamera(50.0f);
    s->CameraPositionStates(std::make_shared<std::vector<CameraPositionState>>(std::move(poses)));
    return s;
}

class Camera : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = t.SpawnLeader();
    CameraController* controller = nullptr;
    engine::VirtualCamera* vcam = nullptr;

    void Build(std::shared_ptr<GameCameraSettings> settings, glm::vec3 vcamAt = {0, 9, -9})
    {
        engine::LoadContext ctx("camera rig");
        auto rig = engine::Prefab::FromJson(
            {{"name", "Rig"},
             {"children",
              {{{"name", "Main"}, {"components", {{{"type", "CameraController"}, {"_camera", "VCam"}}}}},
               {{"name", "VCam"}, {"components", {{{"type", "VirtualCamera"}, {"body", "None"}}}}}}}},
            ctx);
        // ASSERT macros return from the enclosing function, so this helper has to return void.
        ASSERT_TRUE(rig) << ctx.ErrorText();
        engine::GameObject* g = engine::Instantiate(*rig);
        controller = g->GetTransform()->Find("Main")->GetGameObject()->GetComponent<CameraController>();
        vcam = controller->Camera();
        ASSERT_NE(vcam, nullptr);
        // Must come before Setup, which measures the offsets from this position.
        vcam->GetTransform()->SetPosition(vcamAt);
        controller->Settings(std::move(settings));
    }
};

}  // namespace

TEST_F(Camera, SetupSnapsToTheLeaderAndPicksTheFirstMovePose)
{
    Build(Settings({{State::Move, {0, 6, -4}, {30, 0, 0}, 1.0f}, {State::Move, {0, 99, 99}, {0, 0, 0}, 1.0f}}));
    leader->GetTransform()->SetPosition({1, 0, 5});
    controller->Setup(leader);
    ASSERT_NE(controller->CurrentPose(), nullptr);
    EXPECT_EQ(controller->CurrentPose()->Position.y, 6.0f);  // the first of two Move entries
    EXPECT_EQ(vcam->GetTransform()->GetPosition(), glm::vec3(1, 9, -9));  // x at the leader, offsets as placed
    // The camera stands at z -9 and the leader at z 5, so the offset is -9 - 5 = -14.
    EXPECT_NEAR(controller->PositionZ(), -14.0f, 1e-5f);
}

TEST_F(Camera, SettlesOnThePoseAtXZeroWhateverPoseX)
{
    Build(Settings({{State::Move, {5, 6, -4}, {30, 0, 0}, 3.0f}}));
    leader->GetTransform()->SetPosition({2, 0, 0});
    controller->Setup(leader);
    // Six seconds are enough to settle within the tolerances. The leader stands at y 0 and z 0, so
    // the pose's 6 and -4 are also world coordinates, while neither the leader's x of 2 nor the
    // pose's x of 5 shows in the result.
    t.Simulate(6.0f);
    const glm::vec3 p = vcam->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 6.0f, 1e-2f);
    EXPECT_NEAR(p.z, -4.0f, 1e-2f);
    EXPECT_FLOAT_EQ(vcam->GetFieldOfView(), 50.0f);
}

TEST_F(Camera, ZeroDampSpeedFreezesTheOffsetsButFollowsTheLeader)
{
    Build(Settings({{State::Move, {0, 6, -4}, {30, 0, 0}, 0.0f}}));
    controller->Setup(leader);
    // Moved only after Setup, so the offsets of 9 and -9 are already taken: y becomes 1 + 9 = 10
    // and z becomes 10 - 9 = 1.
    leader->GetTransform()->SetPosition({0, 1, 10});
    t.Simulate(6.0f);
    const glm::vec3 p = vcam->GetTransform()->GetPosition();
    EXPECT_NEAR(p.y, 1 + 9.0f, 1e-2f);
    EXPECT_NEAR(p.z, 10 - 9.0f, 1e-2f);
}

TEST_F(Camera, PoseSwitchesBlendWithoutAJump)
{
    Build(Settings({{State::Normal, {0, 4, -3}, {40, 0, 0}, 2.0f}, {State::Move, {0, 10, -10}, {30, 0, 0}, 2.0f}}));
    controller->Setup(leader);
    t.Simulate(3.0f);
    glm::vec3 last = vcam->GetTransform()->GetPosition();
    controller->StateChanged(nullptr, State::Normal);
    float biggest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        t.Step();
        const glm::vec3 p = vcam->GetTransform()->GetPosition();
        biggest = std::max(biggest, glm::distance(p, last));
        last = p;
    }
    // The poses lie 6 apart in y and 7 in z, about 9.2 units, so a snap from one to the other
    // would far exceed this limit.
    EXPECT_LT(biggest, 0.25f);  // per 0.02 s step
    EXPECT_NEAR(last.y, 4.0f, 0.05f);
}
