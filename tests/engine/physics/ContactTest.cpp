/*
 * Runs small physics scenes frame by frame and checks which contact events reach which objects.
 * The fixture's helpers place boxes, balls and ground, a ContactLog on an object records what it
 * hears as text in order, and Frames advances the world. Most tests build a scene, run it, change
 * something, run it again and compare the log or the resting height. The changes include moving,
 * disabling, destroying and switching layers, some of them made from inside a contact callback.
 * Events arrive while frames run, so the logs are read after them.
 */
#include "PhysicsTestScene.h"

using namespace physics_test;

TEST_F(PhysicsScene, ChildColliderTriggerReachesTheRigidbodyObjectOncePerEnter)
{
    GameObject* gate = StaticBox("Gate", Vector3(0, 0, 5), Vector3(4, 4, 1), true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    // The last argument puts the ball's collider on a child named MemberCollider, while the log
    // sits on the body's own object.
    Rigidbody* member = Ball("Member", Vector3(0, 0, 0), 0.25f, false, true);
    auto* memberLog = member->GetGameObject()->AddComponent<ContactLog>();
    Frames(1);
    member->SetVelocity(Vector3(0, 0, 10));
    Frames(50);  // through the gate and 4.5 units past it
    EXPECT_EQ(memberLog->events, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    // The two sides are named differently: the gate is told of the child that holds the collider,
    // and the body's object hears of the gate although the touching collider is not on it.
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter MemberCollider", "exit MemberCollider"}));

    // The way back must produce a fresh enter and exit, which brings the totals to 2.
    member->SetVelocity(Vector3(0, 0, -10));
    Frames(50);
    EXPECT_EQ(memberLog->Count("enter Gate"), 2);
    EXPECT_EQ(memberLog->Count("exit Gate"), 2);
}

TEST_F(PhysicsScene, TriggerOnAChildOfABodyMovesWithTheBody)
{
    Ground();
    // A sensor below a body: it must not report the body's own collider.
    Rigidbody* enemy = Ball("Enemy", Vector3(0, 3, 0), 0.25f, true);
    GameObject* sensor = GameObject::Create("Sensor", enemy->GetTransform());
    // The sensor spans 0.15 to 0.35 below the body's centre and the ball reaches down to 0.25, so
    // the two overlap all the time. An event naming the enemy would show up in the log at once.
    sensor->GetTransform()->SetLocalPosition(Vector3(0, -0.25f, 0));
    sensor->AddComponent<SphereCollider>()->SetRadius(0.1f);
    sensor->GetComponent<SphereCollider>()->SetTrigger(true);
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    Frames(100);
    EXPECT_EQ(sensorLog->events, (std::vector<std::string>{"enter Ground"}));
}

namespace {

// The ways in which a collider can drop out of the scene; the tests below expect the same silence
// after each of them.
enum class Switch { DisableCollider, DeactivateObject, DestroyObject };

class SwitchOffTest : public PhysicsScene, public ::testing::WithParamInterface<Switch> {
protected:
    static void Apply(Switch how, GameObject* g)
    {
        switch (how) {
        // The collider is looked up on the given object itself, so the objects passed in must
        // carry their own collider and not keep it on a child.
        case Switch::DisableCollider: g->GetComponent<Collider>()->SetEnabled(false); break;
        case Switch::DeactivateObject: g->SetActive(false); break;
        case Switch::DestroyObject: Object::Destroy(g); break;
        }
    }
};

}  // namespace

TEST_P(SwitchOffTest, ATriggerSwitchedOffInItsOwnCallbackSendsNothingMore)
{
    GameObject* trap = StaticBox("Trap", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    auto* trapLog = trap->AddComponent<ContactLog>();
    const Switch how = GetParam();
    // The calls are counted here because the log goes away with the trap in the DestroyObject
    // case; trapLog must not be read after the frames have run.
    int trapHeard = 0;
    trapLog->onEvent = [trap, how, &trapHeard](const std::string&) {
        ++trapHeard;
        Apply(how, trap);
    };
    // Two bodies reach the trap in the same step.
    Rigidbody* a = Ball("A", Vector3(-1.5f, 0, 0), 0.25f, false);
    Rigidbody* b = Ball("B", Vector3(1.5f, 0, 0), 0.25f, false);
    auto* aLog = a->GetGameObject()->AddComponent<ContactLog>();
    auto* bLog = b->GetGameObject()->AddComponent<ContactLog>();
    Frames(1);
    a->SetVelocity(Vector3(5, 0, 0));
    b->SetVelocity(Vector3(-5, 0, 0));
    Frames(10);
    // Ten frames at speed 5 bring each ball 1 unit in, to 0.5 from the middle. Stopping there
    // keeps them inside the trap and apart, as running into each other would add events of their
    // own.
    a->SetVelocity(Vector3(0.0f));
    b->SetVelocity(Vector3(0.0f));
    Frames(20);
    // The trap hears the first contact and switches itself off: the rest of that contact,
    // the second body's and any exit are dropped.
    EXPECT_EQ(trapHeard, 1);
    // Silence here means the switch-off also cancels the other half of a contact that was already
    // being delivered.
    EXPECT_TRUE(aLog->events.empty());
    EXPECT_TRUE(bLog->events.empty());
}

TEST_P(SwitchOffTest, ABodyLeavingBetweenFramesSendsNoExitAndNoFurtherContacts)
{
    GameObject* zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* body = Ball("Body", Vector3(0, 0, 0), 0.25f, false);
    Frames(5);
    ASSERT_EQ(zoneLog->events, (std::vector<std::string>{"enter Body"}));
    Apply(GetParam(), body->GetGameObject());
    RaycastHit hit;
    // No frame runs between Apply and this ray, so the removal must take effect at once. The ray
    // also crosses the Zone box, and a miss is still expected because that is a trigger.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 3, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit))
        << "gone from rays in the same frame";
    Frames(10);
    // Leaving by being switched off is not an exit: the log must still hold just the first enter.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Body"}));
}

INSTANTIATE_TEST_SUITE_P(Contacts, SwitchOffTest,
                         ::testing::Values(Switch::DisableCollider, Switch::DeactivateObject, Switch::DestroyObject));

TEST_F(PhysicsScene, ReenabledTriggerReportsAFreshEnter)
{
    GameObject* zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* body = Ball("Body", Vector3(0, 0, 0), 0.25f, false);
    body->SetVelocity(Vector3(0, 0.01f, 0));  // keeps it awake
    Frames(5);
    // Disabling forgets the contact without sending an exit, so enabling the zone again finds the
    // body as new. The log then shows two enters in a row with nothing between them.
    zone->GetComponent<Collider>()->SetEnabled(false);
    Frames(5);
    zone->GetComponent<Collider>()->SetEnabled(true);
    Frames(5);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Body", "enter Body"}));
}

TEST_F(PhysicsScene, CollisionEnterCarriesTheOtherColliderAndAContactPoint)
{
    GameObject* ground = Ground("Ground", 0.0f);
    auto* groundLog = ground->AddComponent<ContactLog>();
    Rigidbody* ball = Ball("Ball", Vector3(2, 1, 3), 0.25f, true);
    auto* ballLog = ball->GetGameObject()->AddComponent<ContactLog>();
    Frames(100);  // falls, lands and rests
    // The ball stays in contact for the rest of the frames, yet a landing counts once.
    ASSERT_EQ(ballLog->events, (std::vector<std::string>{"collision Ground"}));
    ASSERT_EQ(groundLog->events, (std::vector<std::string>{"collision Ball"}));

    const Collision& c = ballLog->collisions.front();
    EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(c.gameObject, ground);
    // The ground has a collider but no body, so the pointer is null and code that handles
    // collisions must allow for that.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.ContactCount(), 1u);
    const ContactPoint& p = c.GetContact(0);
    EXPECT_NEAR(p.point.x, 2.0f, 0.05f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(p.point.z, 3.0f, 0.05f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
    EXPECT_EQ(p.thisCollider, ball->GetComponent<Collider>());
    EXPECT_EQ(p.otherCollider, ground->GetComponent<Collider>());
    // The receiver's own motion relative to the other is reported: negative for the falling ball,
    // positive for the ground further down.
    EXPECT_LT(c.relativeVelocity.y, -1.0f);  // it was falling onto the ground

    const Collision& g = groundLog->collisions.front();
    EXPECT_EQ(g.collider, ball->GetComponent<Collider>());
    EXPECT_EQ(g.rigidbody, ball);
    EXPECT_EQ(g.gameObject, ball->GetGameObject());
    // The same contact seen from the other side: the normal and the relative velocity change sign.
    EXPECT_NEAR(g.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_GT(g.relativeVelocity.y, 1.0f);
}

TEST_F(PhysicsScene, ACollisionWithAChildColliderNamesThatCollider)
{
    Ground();
    Rigidbody* body = Ball("Body", Vector3(0, 1, 0), 0.25f, true, true);
    auto* bodyLog = body->GetGameObject()->AddComponent<ContactLog>();
    auto* childLog = GameObject::Create("Probe")->AddComponent<ContactLog>();  // unrelated: hears nothing
    Frames(60);
    ASSERT_EQ(bodyLog->events, (std::vector<std::string>{"collision Ground"}));
    // The event goes to the body's object, but thisCollider still points at the child that
    // touched, which lets a handler tell the parts of a body apart.
    EXPECT_EQ(bodyLog->collisions[0].GetContact(0).thisCollider->GetName(), "BodyCollider");
    EXPECT_TRUE(childLog->events.empty());
}

TEST_F(PhysicsScene, DeadLayerSetByNameChangesWhatCollides)
{
    const int player = LayerMask::NameToLayer("Player");
    const int dead = LayerMask::NameToLayer("Dead");
    // A negative number means that the name has no layer, so the test stops before using it as
    // one.
    ASSERT_GE(player, 0);
    ASSERT_GE(dead, 0);
    Ground("Road", -5.0f, LayerMask::NameToLayer("Road"));
    // The box is 1 high and centred at -0.5, which puts its top at 0 and a resting ball of radius
    // 0.25 at height 0.25.
    StaticBox("Other", Vector3(0, -0.5f, 0), Vector3(2, 1, 2), false, player);  // another member to stand on
    Rigidbody* member = Ball("Member", Vector3(0, 0.5f, 0), 0.25f, true, true, player);
    Frames(50);
    EXPECT_NEAR(member->GetPosition().y, 0.25f, 0.02f);  // rests on the other member

    // The layer that counts is the one of the object holding the collider, here the first child.
    // It changes while the ball is already resting, so an existing contact has to be dropped too.
    member->GetGameObject()->GetTransform()->GetChild(0)->GetGameObject()->SetLayer(dead);
    Frames(100);
    EXPECT_NEAR(member->GetPosition().y, -5.0f + 0.25f, 0.02f);  // fell through onto the road
}

TEST_F(PhysicsScene, AStaticColliderMovedByCodeTriggersContacts)
{
    // The leader point: a collider with no rigidbody, placed by code each frame.
    GameObject* finish = StaticBox("Finish", Vector3(0, 0, 10), Vector3(10, 2, 1), true);
    auto* finishLog = finish->AddComponent<ContactLog>();
    GameObject* leader = GameObject::Create("Leader");
    leader->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* leaderLog = leader->AddComponent<ContactLog>();
    for (int i = 0; i < 60; ++i) {
        // The finish spans z 9.5 to 10.5 and the leader's radius is 0.5, so they overlap from
        // about 9 to 11. At 0.25 a frame that is frames 36 to 44, and the last position of 14.75
        // is well clear.
        leader->GetTransform()->SetPosition(Vector3(0, 0, 0.25f * static_cast<float>(i)));
        Frames(1);
    }
    EXPECT_EQ(finishLog->events, (std::vector<std::string>{"enter Leader", "exit Leader"}));
    EXPECT_EQ(leaderLog->events, (std::vector<std::string>{"enter Finish", "exit Finish"}));
}

TEST_F(PhysicsScene, ADestroyedBodyIsGoneFromContactsInTheSameStep)
{
    // A body that touches two triggers at once and destroys itself on the first.
    StaticBox("Left", Vector3(-0.5f, 0, 0), Vector3(1, 1, 1), true);
    StaticBox("Right", Vector3(0.5f, 0, 0), Vector3(1, 1, 1), true);
    Rigidbody* body = Ball("Body", Vector3(0, 3, 0), 0.25f, false);
    auto* log = body->GetGameObject()->AddComponent<ContactLog>();
    int heard = 0;
    log->onEvent = [body, &heard](const std::string&) {
        ++heard;
        Object::Destroy(body->GetGameObject());
    };
    Frames(1);
    // The first frame ran with the ball at height 3, clear of both boxes; this jump makes the two
    // contacts begin together.
    body->SetPosition(Vector3(0, 0, 0));
    Frames(3);
    // The second trigger's event was due in the same step and must be dropped once the body is
    // destroyed.
    EXPECT_EQ(heard, 1);
}

TEST_F(PhysicsScene, TouchingPairsAreCountedOncePerColliderPair)
{
    Ground();
    // The balls stand one unit apart, so they touch the ground and not their neighbours. That
    // makes 20 pairs; counting each from both sides would give 40.
    for (int i = 0; i < 20; ++i) {
        std::string name = "b";
        name += std::to_string(i);  // (gcc 12 warns wrongly on "b" + to_string at -O2)
        Ball(name, Vector3(static_cast<float>(i), 0.25f, 0));
    }
    Frames(30);
    EXPECT_EQ(world.GetOrAddSystem<PhysicsSystem>().TouchingPairCount(), 20u);
}

TEST_F(PhysicsScene, TheCollisionMatrixCanChangeAtRunTime)
{
    const int enemy = LayerMask::NameToLayer("Enemy");
    const int obstacle = LayerMask::NameToLayer("Obstacle");
    // The pair must collide to begin with. A setting left behind by another test would show up
    // here instead of as a puzzling height further down.
    ASSERT_FALSE(Physics::GetIgnoreLayerCollision(enemy, obstacle));
    Ground("Road", -5.0f, LayerMask::NameToLayer("Road"));
    StaticBox("Crate", Vector3(0, -0.5f, 0), Vector3(2, 1, 2), false, obstacle);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0.5f, 0), 0.25f, true, false, enemy);
    Frames(50);
    EXPECT_NEAR(ball->GetPosition().y, 0.25f, 0.02f);
    // The ball already rests on the crate, so the new rule has to release an existing contact and
    // not just prevent new ones.
    Physics::IgnoreLayerCollision(enemy, obstacle);
    Frames(100);
    Physics::IgnoreLayerCollision(enemy, obstacle, false);  // the table is process-wide
    EXPECT_NEAR(ball->GetPosition().y, -5.0f + 0.25f, 0.02f);
}

TEST_F(PhysicsScene, AStaticColliderMovedToAnotherLayerIsFoundThere)
{
    GameObject* box = StaticBox("Box", Vector3(0, 0, 0), Vector3(1, 1, 1), false, LayerMask::NameToLayer("Road"));
    Frames(1);
    RaycastHit hit;
    const Vector3 from(0, 5, 0), down(0, -1, 0);
    EXPECT_TRUE(Physics::Raycast(from, down, 10.0f, LayerMask::GetMask({"Road"}), hit));
    // No frame runs between this change and the rays below, so queries must see the new layer at
    // once, and the box must no longer be found under the old one.
    box->SetLayer(LayerMask::NameToLayer("Water"));
    EXPECT_FALSE(Physics::Raycast(from, down, 10.0f, LayerMask::GetMask({"Road"}), hit));
    EXPECT_TRUE(Physics::Raycast(from, down, 10.0f, LayerMask::GetMask({"Water"}), hit));
}
