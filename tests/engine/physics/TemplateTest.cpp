/*
 * Checks that a member written as a JSON prefab gets working physics, and what becomes of a body
 * when its collider object is switched off or its Rigidbody is destroyed and added again. The
 * tests let frames run, then compare positions with the ground at height 0.
 */
#include "PhysicsTestScene.h"
#include "engine/assets/Prefab.h"

using namespace physics_test;

// A crowd member as the game authors it: the rigidbody on the member object, its collider on
// a child, layers by name.
TEST_F(PhysicsScene, AMemberTemplateLoadsItsPhysicsFieldsAndSimulates)
{
    const auto json = nlohmann::json::parse(R"({
        "name": "Member", "layer": "Player",
        "components": [{"type": "Rigidbody", "mass": 2, "drag": 15, "freezeRotation": true}],
        "children": [{"name": "Body", "layer": "Player", "position": [0, 0.3, 0],
                      "components": [{"type": "SphereCollider", "radius": 0.3, "center": [0, 0, 0]}]}]
    })");
    LoadContext ctx("templates/member.json");
    auto prefab = Prefab::FromJson(json, ctx);
    ASSERT_NE(prefab, nullptr) << ctx.ErrorText();
    Ground("Road", 0.0f, LayerMask::NameToLayer("Road"));
    GameObject* a = Instantiate(*prefab, Vector3(0, 1, 0), Quaternion(1, 0, 0, 0));
    // Cloned from the live object, not from the prefab, so the copy must carry the same field
    // values and tie its child collider to its own body.
    GameObject* b = Instantiate(a, Vector3(3, 1, 0), Quaternion(1, 0, 0, 0));
    // The sphere's bottom is level with the member's origin (0.3 - 0.3), so it has to sink from 1
    // to 0, slowly because of the drag.
    Frames(100);
    for (GameObject* g : {a, b}) {
        auto* rb = g->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_FLOAT_EQ(rb->GetMass(), 2.0f);
        EXPECT_FLOAT_EQ(rb->GetDrag(), 15.0f);
        EXPECT_TRUE(rb->GetFreezeRotation());
        EXPECT_EQ(g->GetLayer(), LayerMask::NameToLayer("Player"));
        auto* collider = g->GetComponentInChildren<Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetAttachedRigidbody(), rb);
        // Resting on the road: the child collider's bottom touches it.
        EXPECT_NEAR(collider->GetBounds().Min().y, 0.0f, 0.02f);
        RaycastHit hit;
        const Bounds bounds = collider->GetBounds();
        // Starts inside the member's own sphere. The Road mask keeps that out, and the length of
        // 0.3 + 0.1 reaches just below the resting point.
        EXPECT_TRUE(Physics::Raycast(bounds.center, Vector3(0, -1, 0), bounds.extents.y + 0.1f,
                                     LayerMask::GetMask({"Road"}), hit));
    }
}

TEST_F(PhysicsScene, SwitchingOffAMembersColliderObjectLetsItFallThroughEverything)
{
    Ground("Road", 0.0f);
    // The last argument puts the collider on a child object, which is the one switched off below.
    Rigidbody* member = Ball("Member", Vector3(0, 0.25f, 0), 0.25f, true, true);
    Frames(20);
    ASSERT_NEAR(member->GetPosition().y, 0.25f, 0.02f);
    member->GetTransform()->GetChild(0)->GetGameObject()->SetActive(false);
    Frames(50);
    EXPECT_LT(member->GetPosition().y, -3.0f);  // a body without colliders still falls
    // The one body counted is the member: it stays in the simulation without a shape, and the
    // static ground is not counted.
    EXPECT_EQ(world.GetOrAddSystem<PhysicsSystem>().BodyCount(), 1u);
}

TEST_F(PhysicsScene, RemovingTheRigidbodyLeavesItsCollidersStatic)
{
    Ground("Road", 0.0f);
    Rigidbody* rb = Ball("Ball", Vector3(0, 3, 0), 0.25f, true);
    Frames(5);
    const float y = rb->GetPosition().y;
    // Position and owner are taken before the component is destroyed, as rb must not be used
    // afterwards.
    GameObject* g = rb->GetGameObject();
    Object::Destroy(rb);
    Frames(50);
    EXPECT_NEAR(g->GetTransform()->GetPosition().y, y, 1e-5f);  // no longer falls
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), 20.0f, Physics::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider, g->GetComponent<Collider>());
    EXPECT_EQ(hit.GetRigidbody(), nullptr);

    // And adding one back makes it a body again.
    g->AddComponent<Rigidbody>();
    Frames(100);
    EXPECT_NEAR(g->GetTransform()->GetPosition().y, 0.25f, 0.02f);
}
