/*
 * Instantiates a small camera rig in a bare world and checks two effects on it: a shake that
 * drives the virtual camera's noise gain, and a culling override on the main camera. Shakes are
 * started either directly on VirtualCameraShake or by activating an object with a CameraShake, and
 * each Tick then lowers the gain. The culling test calls the camera's pre-cull event by hand, so
 * it needs no rendering.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "camera/CameraController.h"
#include "camera/CameraShake.h"
#include "camera/DisableFrustrumCulling.h"
#include "camera/VirtualCameraShake.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Matrix.h"
#include "engine/render/Camera.h"
#include "engine/vcam/VirtualCamera.h"

namespace {

// At this step a shake of 0.1 s lasts six ticks, which the expected gains below rely on.
constexpr float DT = 1.0f / 60.0f;

// The game's camera rig in small: a main camera whose controller names the virtual camera,
// the virtual camera with its shake, and an inactive effect that jolts the camera.
constexpr const char* RIG = R"({
  "name": "Rig",
  "children": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -9.5], "rotation": [38, 0, 0],
     "components": [{"type": "Camera"}, {"type": "CameraController", "_camera": "Virtual Camera"},
                    {"type": "DisableFrustrumCulling", "enabled": false}]},
    {"name": "Virtual Camera", "components": [{"type": "VirtualCamera", "body": "None"}, {"type": "VirtualCameraShake"}]},
    {"name": "Explosion", "active": false, "components": [{"type": "CameraShake"}]},
    {"name": "Flash", "active": false, "components": [{"type": "CameraShake"}]}
  ]
})";

class CameraRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.SetActiveScene(world.CreateScene("Test"));
        engine::LoadContext ctx("rig.json");
        auto prefab = engine::Prefab::FromJson(nlohmann::json::parse(RIG), ctx);
        ASSERT_TRUE(prefab);
        ASSERT_NE(engine::Instantiate(*prefab), nullptr);
        vcam = world.Find("Rig/Virtual Camera")->GetComponent<engine::VirtualCamera>();
        shake = world.Find("Rig/Virtual Camera")->GetComponent<VirtualCameraShake>();
        main = engine::Camera::Main();
        ASSERT_TRUE(vcam && shake && main);
    }
    float Gain() const { return vcam->GetNoiseAmplitudeGain(); }
    // Where a world point lands in the culling matrix's clip space (inside: every |axis| <= 1).
    bool Culled(const glm::vec3& world) const
    {
        const glm::vec3 p = engine::Matrix::MultiplyPoint(main->CullingMatrix(), world);
        return std::abs(p.x) > 1.0f || std::abs(p.y) > 1.0f || std::abs(p.z) > 1.0f;
    }

    // Holds the objects that the three pointers below refer to; the fixture does not own them
    // separately.
    engine::World world{1};
    engine::VirtualCamera* vcam = nullptr;
    VirtualCameraShake* shake = nullptr;
    engine::Camera* main = nullptr;
};

TEST_F(CameraRig, AShakeFallsLinearlyToZeroAt60FramesPerSecond)
{
    EXPECT_EQ(VirtualCameraShake::Instance(), shake);
    shake->ShakeCamera(5.0f, 0.1f);
    EXPECT_FLOAT_EQ(Gain(), 5.0f);
    // After n ticks the gain is 5 * (1 - n / 6): the first tick leaves 25/6, about 4.17, and the
    // third leaves 2.5.
    const float expected[] = {25.0f / 6.0f, 10.0f / 3.0f, 2.5f, 5.0f / 3.0f, 5.0f / 6.0f};
    for (float gain : expected) {
        world.Tick(DT);
        EXPECT_NEAR(Gain(), gain, 1e-4f);
    }
    world.Tick(DT);
    // Six float steps of 1/60 need not add up to exactly 0.1, so the sixth tick is only near zero;
    // the exact zero is checked one tick later.
    EXPECT_NEAR(Gain(), 0.0f, 1e-4f);
    world.Tick(DT);
    EXPECT_EQ(Gain(), 0.0f) << "exactly 0 once the timer has run out";
    EXPECT_LE(shake->ShakeTimer(), 0.0f);

    // Idle, the shake leaves the gain to others.
    vcam->SetNoiseAmplitudeGain(0.3f);
    world.Tick(DT);
    EXPECT_EQ(Gain(), 0.3f);
}

TEST_F(CameraRig, EnablingACameraShakeJoltsAndASecondOneRestartsAtFullAmplitude)
{
    world.Find("Rig")->GetTransform()->Find("Explosion")->GetGameObject()->SetActive(true);
    // No tick has run yet, so the gain is set while the object is being activated.
    EXPECT_FLOAT_EQ(Gain(), CameraShake::SHAKE_INTENSITY);
    EXPECT_FLOAT_EQ(shake->ShakeTimer(), CameraShake::SHAKE_TIME);
    world.Tick(DT);
    world.Tick(DT);
    world.Tick(DT);
    // Three of the six ticks have passed, so half of the amplitude is left.
    EXPECT_NEAR(Gain(), 2.5f, 1e-4f);

    world.Find("Rig")->GetTransform()->Find("Flash")->GetGameObject()->SetActive(true);
    // The second shake replaces what was left of the first: the gain is 5, not 2.5 + 5, and the
    // timer starts over from 0.1 s.
    EXPECT_FLOAT_EQ(Gain(), 5.0f);
    EXPECT_FLOAT_EQ(shake->ShakeTimer(), 0.1f);
    world.Tick(DT);
    EXPECT_NEAR(Gain(), 25.0f / 6.0f, 1e-4f);
}

TEST_F(CameraRig, EveryEnablingShakesAgain)
{
    engine::GameObject* explosion = world.Find("Rig")->GetTransform()->Find("Explosion")->GetGameObject();
    explosion->SetActive(true);
    // Ten ticks are about 0.17 s, longer than the 0.1 s shake, so the gain is back at zero before
    // the second enabling.
    for (int i = 0; i < 10; ++i) world.Tick(DT);
    ASSERT_EQ(Gain(), 0.0f);
    // The object is still active after its first shake, so it has to be switched off to be enabled
    // again.
    explosion->SetActive(false);
    explosion->SetActive(true);
    EXPECT_FLOAT_EQ(Gain(), 5.0f);
}

TEST_F(CameraRig, CameraShakeWithoutTheRigDoesNothing)
{
    // The virtual camera and its shake stay active, so a gain of zero shows that the effect itself
    // did nothing without a main camera.
    main->GetGameObject()->SetActive(false);  // no main camera
    world.Find("Rig")->GetTransform()->Find("Explosion")->GetGameObject()->SetActive(true);
    EXPECT_EQ(Gain(), 0.0f);
}

TEST_F(CameraRig, TheCullingBoxHoldsWhileEnabledAndIsResetTheMomentItIsDisabled)
{
    auto* culling = main->GetComponent<DisableFrustrumCulling>();
    culling->SetEnabled(true);
    // Enabling alone leaves the matrix untouched; it is set when the pre-cull event is raised.
    ASSERT_FALSE(main->HasCustomCullingMatrix());
    main->OnPreCull.Invoke(*main);
    ASSERT_TRUE(main->HasCustomCullingMatrix());

    // The shift of -49999.5 moves the box along the view axis so that it reaches about 50000 units
    // both ahead of and behind the camera. A point 30000 behind has view z 30000 and lands at
    // -19999.5, inside the depth range; one 60000 ahead lands at -109999.5, past the far plane at
    // 99999.
    const engine::Matrix4x4 expected =
        engine::Matrix::Ortho(-99999.0f, 99999.0f, -99999.0f, 99999.0f, 0.001f, 99999.0f) *
        engine::Matrix::Translate({0.0f, 0.0f, -49999.5f}) * main->WorldToCameraMatrix();
    const engine::Matrix4x4 actual = main->CullingMatrix();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-6f) << c << "," << r;
    }

    // Far behind the camera, far to the side: kept; the camera's own frustum culls both.
    const glm::vec3 eye = main->GetTransform()->GetPosition();
    const glm::vec3 forward = main->GetTransform()->GetRotation() * glm::vec3(0, 0, 1);
    const glm::vec3 behind = eye - forward * 30000.0f;
    const glm::vec3 aside = eye + forward * 10.0f + main->GetTransform()->GetRotation() * glm::vec3(5000, 0, 0);
    EXPECT_FALSE(Culled(behind));
    EXPECT_FALSE(Culled(aside));
    EXPECT_TRUE(Culled(eye + forward * 60000.0f)) << "beyond the box's far half";

    culling->SetEnabled(false);
    EXPECT_FALSE(main->HasCustomCullingMatrix());
    // With the override gone the same two points are culled, which also proves that they were kept
    // by the box and not by the camera's own frustum.
    EXPECT_TRUE(Culled(behind));
    EXPECT_TRUE(Culled(aside));
    // A handler left on the event would set the custom matrix again here.
    main->OnPreCull.Invoke(*main);
    EXPECT_FALSE(main->HasCustomCullingMatrix()) << "no longer listening";
}

}  // namespace
