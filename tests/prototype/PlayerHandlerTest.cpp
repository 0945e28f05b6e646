/*
 * Drives the ragdoll runner through simulated pointer, key and collision input and checks its
 * running, steering, knock-out and material fades. The fixture lays a road, spawns the runner and
 * takes one step, so a test body starts after the runner's first frame. From there Press starts
 * the run, Block puts something in its way, and the tests read the runner's public fields, its
 * puppet and the captured log. The knock-out is final within a test: isDead stays set and later
 * pointer input has no effect.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "support/SceneTest.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "prototype/PlayerHandler.h"

namespace {

// Counts only Info entries whose text is exactly "hit", since the fades write Info lines of their
// own.
std::size_t HitLines(const engine::LogCapture& log)
{
    return static_cast<std::size_t>(std::count_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
        return e.type == engine::LogType::Info && e.message == "hit";
    }));
}

class RagdollRunner : public ::testing::Test {
protected:
    SceneTest scene;
    PlayerHandler* runner = nullptr;

    void SetUp() override
    {
        scene.Spawn("templates/track/road.json", glm::vec3(0.0f, -0.5f, 10.0f));
        engine::GameObject* root = scene.Spawn("templates/prototype/ragdoll_runner.json");
        ASSERT_NE(root, nullptr);
        // The handler may sit below the template's root, so the tests follow its own transform
        // rather than the root's. A failed ASSERT in SetUp keeps the test body from running, so
        // the bodies use runner without checking it.
        runner = root->GetComponentInChildren<PlayerHandler>();
        ASSERT_NE(runner, nullptr);
        // The muscle settings are made in the runner's first frame; without this step the tests
        // would see the puppet's defaults.
        scene.Step();
    }

    /// A solid box across the road at z, tagged as given.
    engine::GameObject* Block(float z, const std::string& tag)
    {
        engine::GameObject* g = engine::GameObject::Create("Block");
        g->SetTag(tag);
        g->GetTransform()->SetPosition(glm::vec3(0.0f, 0.5f, z));
        // The box reaches from y = 0 to 1 and x = -2.5 to 2.5. Steering ends at x = 2, so the
        // runner cannot get round it. Its near face is 0.2 before z.
        g->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(5.0f, 1.0f, 0.4f));
        return g;
    }

    float Z() const { return runner->GetTransform()->GetPosition().z; }
};

TEST_F(RagdollRunner, FirstFrameSetsTheMuscles)
{
    engine::Puppet* pm = runner->pm.Get();
    ASSERT_NE(pm, nullptr);
    ASSERT_EQ(pm->muscles.size(), engine::HUMANOID_BONE_COUNT);
    for (std::size_t i = 0; i < pm->muscles.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Puppet::Muscle& m = pm->muscles[i];
        // Muscle 0 alone is fully pinned; the others get some slack.
        EXPECT_FLOAT_EQ(m.pinWeight, i == 0 ? 1.0f : 0.7f);
        // Only the first seven get the light mapping; the legs keep the puppet's defaults.
        EXPECT_FLOAT_EQ(m.mappingWeight, i < 7 ? 0.2f : 1.0f);
        EXPECT_FLOAT_EQ(m.muscleDamper, 0.0f);
        EXPECT_FLOAT_EQ(m.muscleWeight, 1.0f);
    }
    EXPECT_FLOAT_EQ(pm->pinPower, 4.0f);
    EXPECT_EQ(runner->hipsRigidBody.Get(), pm->GetBody(engine::HumanoidBone::Hips));
    EXPECT_FALSE(runner->isDead);
    EXPECT_EQ(runner->anim->GetCurrentStateName(), "Idle");
}

// A Ground-tagged block is run through as if it were road; anything else knocks the runner
// over once, however many contacts follow.
TEST_F(RagdollRunner, OnlyNonGroundContactsKnockOverOnce)
{
    engine::LogCapture log;
    // Pressing against a Ground-tagged wall blocks the runner but never knocks it over.
    engine::GameObject* groundWall = Block(3.0f, "Ground");
    // The pointer stays down for the rest of the test, so the runner sets off again by itself once
    // the wall is gone.
    scene.Press(270.0f);
    scene.Simulate(1.0f);
    EXPECT_FALSE(runner->isDead);
    EXPECT_TRUE(runner->isRun);
    // The wall's near face is at 3 - 0.2 = 2.8; unblocked, a second at 10 units/s would have taken
    // the runner far beyond it.
    EXPECT_GT(Z(), 2.0f);  // it did reach the wall
    EXPECT_EQ(HitLines(log), 0u);

    engine::Object::Destroy(groundWall);
    Block(6.0f, "Untagged");
    // Only 0.6 behind the first block, to offer a second contact right after the knock-out; the
    // log must still show one hit.
    Block(6.6f, "Obstacle");
    scene.Simulate(1.0f);
    EXPECT_TRUE(runner->isDead);
    EXPECT_FALSE(runner->isRun);
    EXPECT_EQ(HitLines(log), 1u);
    EXPECT_FALSE(runner->GetComponent<engine::CapsuleCollider>()->IsEnabled());

    // More contacts after the knock-out (a fresh block where the runner is) change nothing.
    runner->GetComponent<engine::CapsuleCollider>()->SetEnabled(true);
    Block(Z(), "Untagged")->GetTransform()->SetPosition(runner->GetTransform()->GetPosition());
    scene.Simulate(0.5f);
    EXPECT_EQ(HitLines(log), 1u);
    EXPECT_TRUE(runner->isDead);
}

TEST_F(RagdollRunner, KnockOutMakesThePuppetLimp)
{
    engine::LogCapture log;
    Block(2.0f, "Untagged");
    scene.Press(270.0f);
    // The block's near face at z = 1.8 is less than 0.2 s away at 10 units/s, so the hit falls
    // well within this half second.
    scene.Simulate(0.5f);
    ASSERT_TRUE(runner->isDead);
    engine::Puppet* pm = runner->pm.Get();
    // Each value differs from the first-frame setup: pins drop from 1 or 0.7 to 0, muscle weight
    // from 1 to 0.3, damper rises from 0 to 1, and the first seven mappings go from 0.2 to 1.
    for (const engine::Puppet::Muscle& m : pm->muscles) {
        EXPECT_FLOAT_EQ(m.mappingWeight, 1.0f);
        EXPECT_FLOAT_EQ(m.pinWeight, 0.0f);
        EXPECT_FLOAT_EQ(m.muscleWeight, 0.3f);
        EXPECT_FLOAT_EQ(m.muscleDamper, 1.0f);
    }
    EXPECT_FLOAT_EQ(pm->pinPower, 8.0f);
    scene.Step(2);
    EXPECT_EQ(runner->anim->GetCurrentStateName(), "Fall");

    // The ragdoll settles on the road rather than standing or sinking through it.
    scene.Simulate(3.0f);
    const glm::vec3 head = pm->GetBody(engine::HumanoidBone::Head)->GetPosition();
    // Below 0.5 the runner must be lying down; the small negative bound leaves room for slight
    // contact overlap with the road.
    EXPECT_LT(head.y, 0.5f);
    EXPECT_GT(head.y, -0.05f);
    // The "_Dead" fade has run to 1.
    engine::MaterialPropertyBlock block;
    runner->skinnedMeshRenderer->GetPropertyBlock(block);
    EXPECT_NEAR(block.GetFloat("_Dead"), 1.0f, 0.05f);
}

TEST_F(RagdollRunner, PointerIsIgnoredAfterTheKnockOut)
{
    engine::LogCapture log;
    Block(2.0f, "Untagged");
    scene.Press(270.0f);
    scene.Simulate(0.5f);
    ASSERT_TRUE(runner->isDead);
    scene.Release();
    scene.Step();
    // Remembered after the release, so that any later change could only come from the new press
    // and the long drag to 500.
    const float dx = runner->dx;
    scene.Press(100.0f);
    scene.Step();
    scene.MoveTo(500.0f);
    scene.Step();
    EXPECT_FALSE(runner->isRun);
    EXPECT_FLOAT_EQ(runner->dx, dx);
    const glm::vec3 v = runner->characterRigidBody->GetVelocity();
    EXPECT_NE(v.z, 10.0f);  // not driven forward
    EXPECT_EQ(runner->anim->GetCurrentStateName(), "Fall");
}

TEST_F(RagdollRunner, ReleaseStopsAtOnceWithIdle)
{
    scene.Press(270.0f);
    scene.Simulate(0.3f);
    ASSERT_TRUE(runner->isRun);
    // Measured from 0.3 s on, so the start of the run does not count: 0.2 s at 10 units/s gives 2
    // units.
    const float start = Z();
    scene.Simulate(0.2f);
    EXPECT_NEAR(Z() - start, 2.0f, 0.1f);  // 10 units/s
    EXPECT_EQ(runner->anim->GetCurrentStateName(), "Run");

    scene.Release();
    scene.Step();
    EXPECT_FALSE(runner->isRun);
    // Compared exactly: the release sets the body to rest within one step instead of letting it
    // slow down.
    EXPECT_EQ(runner->characterRigidBody->GetVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(runner->anim->GetCurrentStateName(), "Idle");
    const float z = Z();
    scene.Simulate(0.5f);
    EXPECT_NEAR(Z(), z, 1e-3f);
}

TEST_F(RagdollRunner, DragSteersAndStaysOnTheRoad)
{
    scene.Press(270.0f);
    scene.Step();
    // A fiftieth of the screen in one frame: 20 units/s sideways for one step.
    scene.MoveTo(270.0f + static_cast<float>(engine::Input::ScreenWidth()) / 50.0f);
    scene.Step(2);
    // 20 units/s for 0.02 s is 0.4. The second step has no pointer movement, so it must add
    // nothing.
    EXPECT_NEAR(runner->GetTransform()->GetPosition().x, 0.4f, 0.05f);
    scene.MoveTo(540.0f);
    scene.Step(5);
    // The long drag would push the runner on to the side, but x is held at 2.
    EXPECT_LE(runner->GetTransform()->GetPosition().x, 2.0f + 1e-4f);
}

TEST_F(RagdollRunner, DebugKeysBlinkAndReplayTheActiveFade)
{
    engine::LogCapture log;
    scene.world.GetInput().PushKeyDown(engine::KeyCode::S);
    scene.Step(2);
    // S starts the "_Active" fade, which must reach 1 after the key is up; A starts the blink
    // below.
    scene.world.GetInput().PushKeyUp(engine::KeyCode::S);
    EXPECT_GT(log.Count(engine::LogType::Info), 0u);  // the fade logs "_Active" each frame
    scene.Simulate(0.6f);
    engine::MaterialPropertyBlock block;
    runner->skinnedMeshRenderer->GetPropertyBlock(block);
    EXPECT_NEAR(block.GetFloat("_Active"), 1.0f, 0.05f);

    scene.world.GetInput().PushKeyDown(engine::KeyCode::A);
    scene.Step();
    scene.world.GetInput().PushKeyUp(engine::KeyCode::A);
    EXPECT_FALSE(runner->skinnedMeshRenderer->IsEnabled());
    // The blink hides the mesh in its first step; by 0.7 s it has to be over with the renderer
    // left on.
    scene.Simulate(0.7f);
    EXPECT_TRUE(runner->skinnedMeshRenderer->IsEnabled());
}

}  // namespace
