/*
 * Tests three small prototype components, each in a scene of its own: a pointer-driven mover, a
 * child that trails its parent, and a blink that feeds a global shader value.
 */
#include <gtest/gtest.h>

#include "support/SceneTest.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Shader.h"
#include "fight/FightManager.h"
#include "prototype/BlinkFX.h"
#include "prototype/PlayerMover.h"
#include "prototype/SmoothMove.h"

namespace {

TEST(PlayerMover, RunsFiveUnitsPerSecondUnlessFighting)
{
    SceneTest scene;
    engine::GameObject* g = engine::GameObject::Create("Mover");
    auto* mover = g->AddComponent<PlayerMover>();
    scene.Press(270.0f);
    scene.Simulate(1.0f);
    EXPECT_TRUE(mover->isRun);
    // One step covers 5 x 0.02 = 0.1 units, so the tolerance allows for a step lost when the press
    // starts.
    EXPECT_NEAR(g->GetTransform()->GetPosition().z, 5.0f, 0.15f);

    // With an argument, IsFight sets the flag. A fight stops the forward run but leaves steering
    // on.
    FightManager::instance->IsFight(true);
    const float z = g->GetTransform()->GetPosition().z;
    // A twentieth of the screen: half a unit sideways.
    scene.MoveTo(270.0f + static_cast<float>(engine::Input::ScreenWidth()) / 20.0f);
    scene.Simulate(0.5f);
    EXPECT_FLOAT_EQ(g->GetTransform()->GetPosition().z, z);
    EXPECT_NEAR(g->GetTransform()->GetPosition().x, 0.5f, 1e-3f);
    // Cleared before the release, so that the standstill checked below comes from the release and
    // not from the fight.
    FightManager::instance->IsFight(false);

    scene.Release();
    scene.Step();
    const float stopped = g->GetTransform()->GetPosition().z;
    scene.Simulate(0.5f);
    EXPECT_FLOAT_EQ(g->GetTransform()->GetPosition().z, stopped);
}

TEST(SmoothMove, TrailsItsParentAndCatchesUp)
{
    SceneTest scene;
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* child = engine::GameObject::Create("Child", parent->GetTransform());
    child->AddComponent<SmoothMove>();
    scene.Step();
    parent->GetTransform()->SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    scene.Step();
    const float x = child->GetTransform()->GetPosition().x;
    EXPECT_NEAR(x, 10.0f * 0.6f, 1e-3f);  // factor 0.02 s x 30
    // The first step leaves a gap of 4, and each further one keeps 0.4 of it: 1.6, then 0.64. Ten
    // steps bring it under the tolerance, and this runs 25.
    scene.Simulate(0.5f);
    EXPECT_NEAR(child->GetTransform()->GetPosition().x, 10.0f, 1e-3f);
}

TEST(BlinkFX, PlaysOnEnableAndFeedsTheGlobalFloat)
{
    SceneTest scene;
    engine::GameObject* g = engine::GameObject::Create("Blink");
    // Kept inactive until anim is set, because the blink starts as soon as the component is
    // enabled.
    g->SetActive(false);
    auto* anim = g->AddComponent<engine::Animator>();
    anim->SetController(engine::Assets::Load<engine::AnimatorController>("controllers/blink.json"));
    auto* blink = g->AddComponent<BlinkFX>();
    blink->anim = anim;
    g->SetActive(true);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        scene.Step();
        EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(BlinkFX::BLINK_FX), blink->blinkFX);
        peak = std::max(peak, blink->blinkFX);
    }
    EXPECT_GT(peak, 0.9f);
    scene.Simulate(1.0f);
    EXPECT_NEAR(engine::Shader::GetGlobalFloat("BlinkFX"), 0.0f, 1e-3f);

    // Enabling again replays it.
    blink->SetEnabled(false);
    blink->SetEnabled(true);
    scene.Simulate(0.2f);
    // The value had fallen back to 0, so only a replay can lift it this high.
    EXPECT_GT(engine::Shader::GetGlobalFloat("BlinkFX"), 0.5f);
}

}  // namespace
