#include <algorithm>
#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/math/Quat.h"

using namespace physics_test;

namespace {

struct DragCase {
    float drag;
    int frames;
};

class DragTest : public PhysicsScene, public ::testing::WithParamInterface<DragCase> {};

}  // namespace

TEST_P(DragTest, VelocityShrinksByOneOverOnePlusDragDtEachStep)
{
    const DragCase c = GetParam();
    Rigidbody* rb = Ball("ball", Vector3(0, 10, 0), 0.25f, false);
    rb->SetDrag(c.drag);
    Frames(1);
    rb->SetVelocity(Vector3(10, 0, 0));
    float expectedX = rb->GetPosition().x;
    float v = 10.0f;
    for (int i = 0; i < c.frames; ++i) {
        Frames(1);
        v *= 1.0f / (1.0f + c.drag * FRAME);
        expectedX += v * FRAME;
    }
    EXPECT_NEAR(rb->GetVelocity().x, v, 1e-4f * 10.0f);
    EXPECT_NEAR(rb->GetPosition().x, expectedX, 1e-3f);
    // The transform follows the body.
    EXPECT_NEAR(rb->GetTransform()->GetPosition().x, expectedX, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rigidbody, DragTest,
                         ::testing::Values(DragCase{0.0f, 10}, DragCase{2.0f, 25}, DragCase{15.0f, 50}));

TEST_F(PhysicsScene, FrozenRotationStaysFrozenUntilUnfrozen)
{
    Ground();
    Rigidbody* rb = Ball("ball", Vector3(0, 0.25f, 0), 0.25f, true);
    rb->SetFreezeRotation(true);
    Frames(1);
    rb->AddTorque(Vector3(0, 0, 5), ForceMode::Impulse);
    rb->SetAngularVelocity(Vector3(3, 0, 0));
    rb->SetVelocity(Vector3(4, 0, 0));  // rolling on the ground would turn it
    Frames(25);
    EXPECT_GT(rb->GetPosition().x, 0.5f);
    EXPECT_LT(Quat::Angle(rb->GetRotation(), Quat::Identity()), 0.01f);
    EXPECT_LT(Quat::Angle(rb->GetTransform()->GetRotation(), Quat::Identity()), 0.01f);

    rb->SetFreezeRotation(false);
    rb->AddTorque(Vector3(0, 0, 0.05f), ForceMode::Impulse);
    Frames(10);
    EXPECT_GT(Quat::Angle(rb->GetRotation(), Quat::Identity()), 1.0f);
}

TEST_F(PhysicsScene, KinematicBodyIsNotPushedButPushes)
{
    Rigidbody* wall = Ball("wall", Vector3(0, 0, 0), 0.5f, true);
    wall->SetKinematic(true);
    Rigidbody* ball = Ball("ball", Vector3(-2, 0, 0), 0.25f, false);
    Frames(1);
    ball->SetVelocity(Vector3(10, 0, 0));
    wall->AddForce(Vector3(0, 100, 0), ForceMode::Impulse);
    Frames(30);
    EXPECT_LT(glm::length(wall->GetPosition()), 1e-5f);  // neither gravity, forces nor the hit moved it
    EXPECT_LT(ball->GetVelocity().x, 0.0f);              // the ball bounced off
    EXPECT_LT(ball->GetPosition().x, -0.7f);

    // Moved from code, the kinematic body shoves the resting ball aside.
    ball->SetVelocity(Vector3(0.0f));
    ball->SetPosition(Vector3(1.0f, 0, 0));
    for (int i = 0; i < 25; ++i) {
        wall->MovePosition(wall->GetPosition() + Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(wall->GetTransform()->GetPosition().x, 2.5f, 1e-4f);
    EXPECT_GT(ball->GetPosition().x, 2.5f + 0.7f);
}

TEST_F(PhysicsScene, ABodyOutOfTheWorldKeepsItsVelocityButNotAMoveItAskedFor)
{
    Rigidbody* ball = Ball("ball", Vector3(0, 5, 0), 0.25f, false);
    Rigidbody* mover = Ball("mover", Vector3(5, 0, 0), 0.25f, false);
    mover->SetKinematic(true);
    Frames(1);
    ball->SetVelocity(Vector3(3, 0, 0));
    mover->MovePosition(Vector3(9, 0, 0));
    ball->SetEnabled(false);
    mover->SetEnabled(false);
    EXPECT_FALSE(ball->IsInPhysicsWorld());
    EXPECT_EQ(ball->GetVelocity(), Vector3(3, 0, 0));
    ball->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);  // changes the kept velocity
    ball->SetEnabled(true);
    mover->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(ball->GetVelocity().x, 4.0f, 1e-5f);
    EXPECT_NEAR(ball->GetPosition().x, 4.0f * FRAME, 1e-4f);
    // The move was asked of the body that left; the one that came back stays where it is.
    EXPECT_NEAR(mover->GetPosition().x, 5.0f, 1e-5f);
}

TEST_F(PhysicsScene, ForceModesScaleAsDocumented)
{
    struct Case {
        ForceMode mode;
        float expectedVelocity;  // after one step of a 2 kg body given 10 along x
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * FRAME},
        {ForceMode::Acceleration, 10.0f * FRAME},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    // A body made in the same frame as the push (a fired cannon ball) moves like one that
    // was there before.
    for (const bool madeThisFrame : {false, true}) {
        for (const Case& c : cases) {
            Rigidbody* rb = Ball("ball", Vector3(0, 20, 0), 0.25f, false);
            rb->SetMass(2.0f);
            if (!madeThisFrame) Frames(1);
            rb->AddForce(Vector3(10, 0, 0), c.mode);
            Frames(1);
            EXPECT_NEAR(rb->GetVelocity().x, c.expectedVelocity, 1e-4f)
                << static_cast<int>(c.mode) << (madeThisFrame ? " made this frame" : "");
            Object::Destroy(rb->GetGameObject());
            Frames(1);
        }
    }
}

TEST_F(PhysicsScene, GravityFlagAndWorldGravity)
{
    Rigidbody* falling = Ball("falling", Vector3(0, 10, 0));
    Rigidbody* floating = Ball("floating", Vector3(5, 10, 0), 0.25f, false);
    Physics::SetGravity(Vector3(0, -2, 0));
    Frames(50);
    EXPECT_NEAR(falling->GetVelocity().y, -2.0f, 0.05f);
    EXPECT_NEAR(floating->GetPosition().y, 10.0f, 1e-5f);
}

TEST_F(PhysicsScene, MovingTheTransformTeleportsTheBody)
{
    Rigidbody* rb = Ball("ball", Vector3(0, 0, 0), 0.25f, false);
    Frames(1);
    rb->SetVelocity(Vector3(1, 0, 0));
    rb->GetTransform()->SetPosition(Vector3(0, 0, 10));
    Frames(1);
    EXPECT_NEAR(rb->GetPosition().z, 10.0f, 1e-5f);
    EXPECT_NEAR(rb->GetPosition().x, FRAME, 1e-5f);  // the velocity survives the teleport

    rb->SetPosition(Vector3(0, 0, -10));  // takes effect at once, also for rays
    EXPECT_NEAR(rb->GetTransform()->GetPosition().z, -10.0f, 1e-6f);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, -10), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
}

TEST_F(PhysicsScene, CharacterJointHoldsWithinItsLimitsAndLetsGoWithItsBodies)
{
    // A box hanging from a fixed one by a joint at its top, twist axis down along the box.
    GameObject* top = GameObject::Create("Top");
    top->GetTransform()->SetPosition(Vector3(0, 5, 0));
    auto* anchorBody = top->AddComponent<Rigidbody>();
    anchorBody->SetKinematic(true);
    top->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform()->SetPosition(Vector3(0, 4.5f, 0));
    auto* armBody = arm->AddComponent<Rigidbody>();
    arm->AddComponent<BoxCollider>()->SetSize(Vector3(0.1f, 1.0f, 0.1f));
    auto* joint = arm->AddComponent<CharacterJoint>();
    joint->connectedBody = anchorBody;
    joint->anchor = Vector3(0, 0.5f, 0);
    joint->axis = Vector3(0, -1, 0);
    joint->swingLimit = 40.0f;
    joint->twistLimit = 20.0f;
    Frames(2);
    ASSERT_TRUE(joint->IsConnected());

    // Kicked hard sideways, it swings out no farther than its cone and stays on its pivot.
    armBody->SetVelocity(Vector3(5, 0, 0));
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        const Vector3 down = armBody->GetRotation() * Vector3(0, -1, 0);
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
        const Vector3 pivot = armBody->GetPosition() + armBody->GetRotation() * Vector3(0, 0.5f, 0);
        ASSERT_LT(glm::length(pivot - Vector3(0, 5, 0)), 0.05f) << "frame " << i;
    }
    EXPECT_GT(widest, 30.0f);
    EXPECT_LT(widest, 40.0f + 4.0f);

    // The joint lets go while its connected body is out of the world, and holds again after.
    top->SetActive(false);
    Frames(1);
    EXPECT_FALSE(joint->IsConnected());
    Frames(25);
    EXPECT_LT(armBody->GetPosition().y, 4.0f);  // falling freely
    armBody->SetPosition(Vector3(0, 4.5f, 0));
    armBody->SetRotation(Quaternion(1, 0, 0, 0));
    armBody->SetVelocity(Vector3(0.0f));
    top->SetActive(true);
    Frames(30);
    EXPECT_TRUE(joint->IsConnected());
    EXPECT_NEAR(armBody->GetPosition().y, 4.5f, 0.05f);

    // Destroying either side mid-run leaves nothing dangling.
    Object::Destroy(top);
    Frames(2);
    EXPECT_FALSE(joint->IsConnected());
    Object::Destroy(joint);
    Frames(2);
}
