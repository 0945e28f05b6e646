#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::HumanoidBone;
using engine::HumanoidRig;

constexpr float FRAME = 0.02f;

/// A character animated by the runner controller, its puppet, and a floor at y = 0.
class PuppetFixture : public ::testing::Test {
protected:
    engine::World world{1};
    engine::Animator* animator = nullptr;
    engine::Puppet* puppet = nullptr;

    void SetUp() override
    {
        world.SetActiveScene(world.CreateScene("Test"));
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->GetTransform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20.0f, 1.0f, 20.0f));

        engine::GameObject* character = engine::GameObject::Create("Character");
        animator = character->AddComponent<engine::Animator>();
        animator->SetController(engine::Assets::Load<engine::AnimatorController>("controllers/runner.json"));
        engine::GameObject* holder = engine::GameObject::Create("Puppet");
        holder->SetActive(false);
        puppet = holder->AddComponent<engine::Puppet>();
        puppet->target = animator;
        holder->SetActive(true);
    }

    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i) world.Tick(FRAME);
    }

    void GoLimp()
    {
        for (engine::Puppet::Muscle& m : puppet->muscles) {
            m.pinWeight = 0.0f;
            m.mappingWeight = 1.0f;
            m.muscleWeight = 0.3f;
            m.muscleDamper = 1.0f;
        }
        puppet->pinPower = 8.0f;
    }

    /// Largest gap between a joint's two anchors (child part and parent part), world units.
    float WorstJointGap() const
    {
        float worst = 0.0f;
        for (std::size_t c = 1; c < engine::HUMANOID_BONE_COUNT; ++c) {
            const auto& info = HumanoidRig::Info(static_cast<HumanoidBone>(c));
            const auto& parentInfo = HumanoidRig::Info(static_cast<HumanoidBone>(info.parent));
            const engine::Rigidbody* child = puppet->muscles[c].body.Get();
            const engine::Rigidbody* parent = puppet->muscles[static_cast<std::size_t>(info.parent)].body.Get();
            const glm::vec3 a = child->GetPosition() + child->GetRotation() * (-info.center);
            const glm::vec3 b = parent->GetPosition() + parent->GetRotation() * (info.joint - parentInfo.center);
            worst = std::max(worst, glm::length(a - b));
        }
        return worst;
    }
};

TEST_F(PuppetFixture, BuildsOneBodyPerBoneAtFullWeights)
{
    ASSERT_EQ(puppet->muscles.size(), engine::HUMANOID_BONE_COUNT);
    for (std::size_t i = 0; i < puppet->muscles.size(); ++i) {
        const engine::Puppet::Muscle& m = puppet->muscles[i];
        EXPECT_EQ(static_cast<std::size_t>(m.bone), i);
        ASSERT_TRUE(m.body);
        EXPECT_NE(m.body->GetGameObject(), puppet->muscles[(i + 1) % puppet->muscles.size()].body->GetGameObject());
        EXPECT_FLOAT_EQ(m.pinWeight, 1.0f);
        EXPECT_FLOAT_EQ(m.muscleWeight, 1.0f);
    }
}

// At full weights the ragdoll runs with the animation: every part stays on its animated bone
// (within a few centimetres: the joints hand the swing of a leg on to its neighbours, so a
// lower leg at the top of its swing trails its bone a little) and the joints hold.
TEST_F(PuppetFixture, FullPinsFollowTheRunAnimation)
{
    animator->Play("Run", -1, 0.0f);
    Step(20);  // into the run
    for (int frame = 20; frame < 120; ++frame) {
        Step(1);
        for (std::size_t b = 0; b < engine::HUMANOID_BONE_COUNT; ++b) {
            const auto bone = static_cast<HumanoidBone>(b);
            ASSERT_LT(glm::length(puppet->GetBody(bone)->GetPosition() - puppet->TargetPosition(bone)), 0.1f)
                << "bone " << b << " frame " << frame;
        }
        ASSERT_LT(WorstJointGap(), 0.05f) << "frame " << frame;
    }
    // Moving the character carries the pinned puppet along.
    animator->GetTransform()->SetPosition(glm::vec3(1.0f, 0.0f, 2.0f));
    Step(25);
    EXPECT_LT(glm::length(puppet->GetBody(HumanoidBone::Hips)->GetPosition() - puppet->TargetPosition(HumanoidBone::Hips)),
              0.06f);
}

// At the knock-out settings the pins let go: the body falls, lies on the floor, and holds together.
TEST_F(PuppetFixture, KnockOutSettingsGoLimpAndHoldTogether)
{
    Step(5);
    animator->GetTransform()->SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    Step(5);
    GoLimp();
    animator->SetTrigger("Fall");
    puppet->GetBody(HumanoidBone::Hips)->SetVelocity(glm::vec3(0.0f, 0.0f, 2.0f));
    animator->GetTransform()->SetPosition(glm::vec3(0.0f, -50.0f, 0.0f));  // the pins would drag it away
    Step(200);
    for (std::size_t b = 0; b < engine::HUMANOID_BONE_COUNT; ++b) {
        SCOPED_TRACE(b);
        const glm::vec3 p = puppet->muscles[b].body->GetPosition();
        EXPECT_GT(p.y, -0.05f);
        EXPECT_LT(p.y, 0.45f);
        EXPECT_LT(glm::length(puppet->muscles[b].body->GetVelocity()), 0.5f);
    }
    EXPECT_LT(WorstJointGap(), 0.05f);
}

// The drawn part sits on the animated bone at mapping 0 and on the body at mapping 1.
TEST_F(PuppetFixture, MappingWeightBlendsTheDrawnPart)
{
    Step(5);
    GoLimp();
    animator->GetTransform()->SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    puppet->muscles[0].mappingWeight = 0.0f;
    Step(1);
    const engine::Transform* visual0 = puppet->muscles[0].visual->GetTransform();
    EXPECT_LT(glm::length(visual0->GetPosition() - puppet->TargetPosition(HumanoidBone::Hips)), 1e-3f);
    const engine::Transform* visual1 = puppet->muscles[1].visual->GetTransform();
    EXPECT_LT(glm::length(visual1->GetPosition() - puppet->muscles[1].body->GetPosition()), 1e-3f);
    EXPECT_GT(glm::length(visual0->GetPosition() - puppet->muscles[0].body->GetPosition()), 1.0f);
}

}  // namespace
