/*
 * Checks the components that move hazards or react to movement: the velocities published for a
 * moving object and for a glove, a spring that aims at a point on its parent, and a sensor that
 * reports lost ground. Each test opens its own SceneTest, builds a few bare objects in code, moves
 * them by hand and steps frames of 0.02 s. The components see movement only through those steps,
 * so every expected speed is the distance moved between two steps divided by 0.02.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "hazards/AngularSpring.h"
#include "hazards/Fall.h"
#include "hazards/IFallable.h"
#include "hazards/Velocity.h"
#include "hazards/Velocity_BoxingGlove.h"
#include "support/SceneTest.h"

using engine::GameObject;

namespace {

void ExpectVec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-3f)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// Stands in for the enemy character until the fight side provides it.
class FallCounter : public engine::Component, public IFallable {
public:
    int falls = 0;
    // Counts every call instead of acting once, so the test can see the sensor asking again on
    // each frame.
    void Fall() override { ++falls; }
};

}  // namespace

TEST(VelocityComponent, PublishesMeasuredSpeedTimesMagnitudePlusTheRotatedRestVelocity)
{
    struct Row {
        const char* name;
        glm::vec3 eulerDegrees;
        glm::vec3 scale;
        float magnitude;
        glm::vec3 stepMove;  // moved by this before every physics step
        glm::vec3 expected;
    };
    // In the last row 1 unit in 0.02 s is 50 units/s, doubled by the magnitude to 100, while the
    // rest velocity (0, 10, 0) is added undoubled. Turned 90 degrees about z, that rest velocity
    // becomes (-10, 0, 0); the object's scale must not change it.
    const Row rows[] = {
        {"still", {0, 0, 0}, {1, 1, 1}, 1.0f, {0, 0, 0}, {0, 10, 0}},
        {"still, turned 90 about z", {0, 0, 90}, {1, 1, 1}, 1.0f, {0, 0, 0}, {-10, 0, 0}},
        {"still, scaled", {0, 0, 0}, {3, 3, 3}, 1.0f, {0, 0, 0}, {0, 10, 0}},
        {"one unit per step along x, magnitude 2", {0, 0, 0}, {1, 1, 1}, 2.0f, {1, 0, 0}, {100, 10, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneTest t;
        GameObject* g = GameObject::Create("Mover");
        g->GetTransform()->SetLocalEulerAngles(row.eulerDegrees);
        g->GetTransform()->SetLocalScale(row.scale);
        auto* v = g->AddComponent<Velocity>();
        v->velocityMagnitude = row.magnitude;
        ExpectVec(v->velocity(), glm::vec3(0.0f));  // nothing before the first step
        // A step without movement comes first, so the moves that follow are measured from a
        // settled starting position.
        t.Step();
        for (int i = 0; i < 3; ++i) {
            g->GetTransform()->Translate(row.stepMove);
            t.Step();
        }
        ExpectVec(v->velocity(), row.expected);
    }
}

TEST(VelocityComponent, GlovePublishesItsSpeedOnlyWhilePunchingOutInItsParentsAxes)
{
    SceneTest t;
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform()->SetLocalEulerAngles({0, 90, 0});  // turned: the glove's axes are not the world's
    GameObject* glove = GameObject::Create("Glove", arm->GetTransform());
    auto* v = glove->AddComponent<Velocity_BoxingGlove>();
    t.Step();
    ExpectVec(v->velocity(), v->velocityRest);
    auto move = [&](float dx) {
        glove->GetTransform()->SetLocalPosition(glove->GetTransform()->GetLocalPosition() + glm::vec3(dx, 0, 0));
        t.Step();
    };
    move(0.1f);
    // 0.1 in 0.02 s is 5 units/s along the parent's x, and the rest velocity supplies the 10. In
    // world axes the same move would run along z, because the arm is turned 90 degrees about y.
    ExpectVec(v->velocity(), glm::vec3(5, 10, 0));
    move(-0.3f);
    // Pulling back, and standing still after it, must publish the rest velocity unchanged, hence
    // the exact comparison.
    EXPECT_EQ(v->velocity(), v->velocityRest);
    move(0.0f);
    EXPECT_EQ(v->velocity(), v->velocityRest);
}

TEST(AngularSpringComponent, SwingsBehindAMovingParentAndSettlesOnTheAnchor)
{
    SceneTest t;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* bob = GameObject::Create("Bob", parent->GetTransform());
    auto* spring = bob->AddComponent<AngularSpring>();
    // Angle between the bob's aim (its up axis) and the straight line to the anchor.
    auto tilt = [&] {
        const glm::vec3 toAnchor = glm::normalize(parent->GetTransform()->TransformPoint({0, 1, 0}) -
                                                  bob->GetTransform()->GetPosition());
        // Rounding can push the dot product of two unit vectors just past 1, where acos would
        // return NaN; the clamp prevents that.
        return glm::degrees(std::acos(std::clamp(glm::dot(bob->GetTransform()->Up(), toAnchor), -1.0f, 1.0f)));
    };
    t.Step();
    EXPECT_EQ(spring->u, glm::vec3(0, 1, 0));
    EXPECT_LT(tilt(), 0.1f);

    // The largest tilt over the whole move is kept, so the check does not depend on which frame
    // the bob leans furthest.
    float leanWhileMoving = 0.0f;
    for (int i = 0; i < 25; ++i) {
        parent->GetTransform()->Translate({0.1f, 0, 0});  // 5 units/s
        t.Step();
        leanWhileMoving = std::max(leanWhileMoving, tilt());
    }
    EXPECT_GT(leanWhileMoving, 5.0f);

    float swingAfterStop = 0.0f;
    for (int i = 0; i < 10; ++i) {
        t.Step();
        swingAfterStop = std::max(swingAfterStop, tilt());
    }
    EXPECT_GT(swingAfterStop, 1.0f);
    t.Simulate(3.0f);
    EXPECT_LT(tilt(), 0.5f);
}

TEST(AngularSpringComponent, DoesNothingWithoutAParent)
{
    SceneTest t;
    GameObject* lone = GameObject::Create("Lone");
    lone->AddComponent<AngularSpring>();
    const glm::quat before = lone->GetTransform()->GetRotation();
    t.Step(5);
    EXPECT_EQ(lone->GetTransform()->GetRotation(), before);
}

// The sensor of a character spawned in the air: disarmed until it first touches ground,
// then every frame without ground contact tells the character to fall.
TEST(FallSensor, ArmsOnItsFirstGroundContactThenFallsAtTheFirstFrameWithout)
{
    SceneTest t;
    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("Ground");
    // The ground's top lies at y 0 and the wall fills 4.5 to 5.5. With its radius of 0.3 the
    // sensor touches neither at 2.5, only the wall at 5.0, and only the ground at 0.1, where it
    // reaches down to -0.2.
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({5, 1, 5});
    GameObject* wall = GameObject::Create("Wall");  // something that is not ground
    wall->GetTransform()->SetPosition({0, 5, 0});
    wall->AddComponent<engine::BoxCollider>()->SetSize({5, 1, 5});

    GameObject* body = GameObject::Create("Enemy");
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    auto* character = body->AddComponent<FallCounter>();
    GameObject* sensorObject = GameObject::Create("Sensor", body->GetTransform());
    auto* sphere = sensorObject->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetTrigger(true);
    auto* sensor = sensorObject->AddComponent<Fall>();
    sensor->characterAnim = character;

    auto place = [&](float y) {
        rb->SetPosition({0, y, 0});
        rb->SetVelocity(glm::vec3(0.0f));
        t.Step();
    };
    place(2.5f);
    place(5.0f);  // touching the wall only
    t.Step(3);
    EXPECT_EQ(character->falls, 0);
    EXPECT_FALSE(sensor->isFallEnable);

    place(0.1f);
    EXPECT_TRUE(sensor->isFallEnable);
    EXPECT_EQ(sensor->n, 1);
    EXPECT_EQ(character->falls, 0);

    place(2.5f);  // one frame off the ground
    EXPECT_EQ(character->falls, 1);
    t.Step(2);
    EXPECT_EQ(character->falls, 3);  // asked again every frame; the character acts once

    // Ground destroyed while the sensor is inside it sends no exit: it is dropped all the same.
    place(0.1f);
    // The count is already above zero here, so only an increase proves that the sensor noticed the
    // loss; the exact frame is left open.
    const int before = character->falls;
    engine::Object::Destroy(ground);
    t.Step(2);
    EXPECT_GT(character->falls, before);
    EXPECT_TRUE(sensor->list1.empty());
}
