/*
 * Checks what rays and collider bounds report for small scenes, how the layer table loads and
 * answers lookups, and which fields the physics components serialize. The ray tests place named
 * objects, run at least one frame and then cast, telling objects apart by name and by distances
 * worked out from their sizes. One RaycastHit is reused between casts, so its fields are read
 * right after the cast that filled it. The layer tests share the process-wide
 * PhysicsLayers::Instance(), so the broken tables fed to it must leave the loaded one in force.
 */
#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/PhysicsLayers.h"
#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/physics/CapsuleCollider.h"

using namespace physics_test;

namespace {

// One row of the ray table. Layers are kept as names and turned into a mask inside the test body,
// so building the rows needs no layer lookup.
struct RayCase {
    const char* name;
    float length;
    std::vector<std::string_view> layers;  // empty: every layer
    const char* expected;                  // hit object, or nullptr for a miss
    // Measured from the ray origin at y = 5, so a surface at height h is written as 5 - h. Not
    // read when a miss is expected.
    float distance;
};

// Adds the parameter through WithParamInterface, because PhysicsScene already serves as the
// fixture and TestWithParam would bring in a second ::testing::Test base.
class RaycastTest : public PhysicsScene, public ::testing::WithParamInterface<RayCase> {};

}  // namespace

TEST_P(RaycastTest, HonoursLayerMaskAndLength)
{
    const RayCase c = GetParam();
    Ground("Road", 0.0f, LayerMask::NameToLayer("Road"));
    StaticBox("Crate", Vector3(0, 2, 0), Vector3(1, 1, 1), false, LayerMask::NameToLayer("Obstacle"));
    StaticBox("Sensor", Vector3(0, 4, 0), Vector3(1, 1, 1), true);  // triggers are never hit
    StaticBox("Hidden", Vector3(0, 3.5f, 0), Vector3(1, 0.2f, 1), false, Physics::IGNORE_RAYCAST_LAYER);
    // Stands at z = 5, away from the column, so it can't disturb the parameterised ray.
    Rigidbody* ball = Ball("Ball", Vector3(0, 1, 5), 0.25f, false, false, LayerMask::NameToLayer("Player"));
    Frames(2);
    int mask = Physics::DEFAULT_RAYCAST_LAYERS;
    if (!c.layers.empty()) {
        // Named layers replace the default mask instead of adding to it. A name must exist in the
        // table: NameToLayer gives -1 for an unknown one, which is no valid shift count.
        mask = 0;
        for (auto n : c.layers) mask |= 1 << LayerMask::NameToLayer(n);
    }
    RaycastHit hit;
    // The direction is 2 long on purpose. Length and distance still count world units, not
    // multiples of the direction: the road 5 below is hit at length 5.01 and reported at 5.
    const bool found = Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -2, 0), c.length, mask, hit);
    if (c.expected == nullptr) {
        EXPECT_FALSE(found);
    } else {
        // An assertion, not an expectation, because the next line dereferences the collider.
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->GetName(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 5.0f - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    // The dynamic body is found by rays over its layer too.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 5), Vector3(0, -1, 0), 10.0f, LayerMask::GetMask({"Player"}), hit));
    EXPECT_EQ(hit.GetRigidbody(), ball);
    // The ball's top is its centre at 1 plus the radius 0.25, so 1.25.
    EXPECT_NEAR(hit.distance, 5.0f - 1.25f, 1e-3f);
}

// Lengths 4.99 and 5.01 bracket the road at distance 5, and 2.4 ends at y = 2.6, just above the
// crate's top. The name of each row becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastTest,
    ::testing::Values(RayCase{"DefaultMaskSkipsIgnoreRaycastAndTriggers", 10.0f, {}, "Crate", 2.5f},
                      RayCase{"RoadOnly", 10.0f, {"Road"}, "Road", 5.0f},
                      RayCase{"RoadJustOutOfReach", 4.99f, {"Road"}, nullptr, 0.0f},
                      RayCase{"RoadJustInReach", 5.01f, {"Road"}, "Road", 5.0f},
                      RayCase{"CrateOutOfReach", 2.4f, {"Obstacle", "Road"}, nullptr, 0.0f},
                      RayCase{"OtherLayerOnly", 10.0f, {"Water"}, nullptr, 0.0f}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, RaysFindEachChildOfACompoundAndIgnoreDisabledOnes)
{
    Rigidbody* body = Ball("Body", Vector3(0, 0, 0), 0.25f, false);
    GameObject* arm = GameObject::Create("Arm", body->GetTransform());
    arm->GetTransform()->SetLocalPosition(Vector3(2, 0, 0));
    // Full size 0.5, so the top lies at 0.25 and a ray from y = 5 travels 4.75.
    arm->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider->GetName(), "Arm");
    // The hit names the child's collider but the parent's rigidbody, since the child has no body
    // of its own.
    EXPECT_EQ(hit.GetRigidbody(), body);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider->GetName(), "Body");

    arm->GetComponent<Collider>()->SetEnabled(false);
    // No frame runs between disabling the collider and this cast, so the change has to reach
    // queries at once. The next ray shows that the body's own collider stays.
    EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
}

TEST_F(PhysicsScene, AChildColliderOffsetOnABodyMovesWithIt)
{
    Rigidbody* body = Ball("Body", Vector3(0, 0, 0), 0.25f, false);
    GameObject* arm = GameObject::Create("Arm", body->GetTransform());
    arm->GetTransform()->SetLocalPosition(Vector3(2, 0, 0));
    arm->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    Frames(1);
    // Fifty frames at this speed should carry the body about 5 along z. The arm is 0.25 deep to
    // either side, so the ray at z = 5 hits only if the arm travelled between 4.75 and 5.25.
    body->SetVelocity(Vector3(0, 0, 5));
    Frames(50);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 5), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider->GetName(), "Arm");
    // Moving the child locally reshapes the body.
    arm->GetTransform()->SetLocalPosition(Vector3(-2, 0, 0));
    Frames(1);
    // The body is still drifting, so the rays take its present z. The pair checks both halves of
    // the move: the box is at x = -2 and no longer at x = 2.
    EXPECT_TRUE(Physics::Raycast(Vector3(-2, 5, body->GetPosition().z), Vector3(0, -1, 0), 10.0f,
                                 Physics::ALL_LAYERS, hit));
    EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, body->GetPosition().z), Vector3(0, -1, 0), 10.0f,
                                  Physics::ALL_LAYERS, hit));
}

TEST_F(PhysicsScene, BoundsFollowScaleRotationAndState)
{
    GameObject* g = GameObject::Create("g");
    g->GetTransform()->SetPosition(Vector3(1, 2, 3));
    g->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    g->GetTransform()->SetRotation(Quat::Euler(0, 45, 0));
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(Vector3(1, 1, 1));
    box->SetCenter(Vector3(0, 1, 0));
    // Read before any frame has run, so the bounds must come from the current transform and not
    // from the last step.
    Bounds b = box->GetBounds();
    // Object height 2 plus the local centre 1 times scale 2 gives 4.
    EXPECT_NEAR(b.center.y, 4.0f, 1e-5f);
    // Size 1 at scale 2 has half-extent 1. Turned 45 degrees about y, its reach along x is cos 45
    // + sin 45 = 1.414, while y is untouched.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);

    GameObject* s = GameObject::Create("s");
    // A sphere stays round under uneven scale: radius 0.5 times the y scale of 3 gives 1.5, even
    // along x where the scale is 1.
    s->GetTransform()->SetLocalScale(Vector3(1, 3, 1));
    auto* sphere = s->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    EXPECT_NEAR(sphere->GetBounds().extents.x, 1.5f, 1e-5f);  // largest axis

    auto* capsule = GameObject::Create("c")->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    // Direction 2 lays the capsule along z. The height includes the round ends, so the z extent is
    // 3 / 2 = 1.5 and x keeps the plain radius.
    capsule->SetDirection(2);
    EXPECT_NEAR(capsule->GetBounds().extents.z, 1.5f, 1e-5f);
    EXPECT_NEAR(capsule->GetBounds().extents.x, 0.5f, 1e-5f);

    box->SetEnabled(false);
    // A disabled collider reports zero extents, not its last bounds.
    EXPECT_EQ(box->GetBounds().extents, Vector3(0.0f));
}

TEST_F(PhysicsScene, AGrowingObjectGrowsItsShape)
{
    GameObject* g = GameObject::Create("Grower");
    g->AddComponent<SphereCollider>()->SetRadius(1.0f);
    // Starting from zero scale must not lose the collider for good. The ray passes 0.5 beside the
    // centre, so it misses the shrunken sphere and hits once the radius is back to 1.
    g->GetTransform()->SetLocalScale(Vector3(0.0f));
    Frames(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0.5f, 5, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    g->GetTransform()->SetLocalScale(Vector3(1.0f));
    Frames(1);
    EXPECT_TRUE(Physics::Raycast(Vector3(0.5f, 5, 0), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
}

TEST(PhysicsLayersAsset, TheProjectTableNamesTheGameLayers)
{
    PhysicsLayers& layers = PhysicsLayers::Instance();
    for (const char* name : {"Default", "Ignore Raycast", "Player", "Dead", "Road", "Ground"}) {
        EXPECT_GE(layers.NameToLayer(name), 0) << name;
    }
    EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), Physics::IGNORE_RAYCAST_LAYER);
    EXPECT_FALSE(layers.Collides(layers.NameToLayer("Dead"), layers.NameToLayer("Player")));
    EXPECT_TRUE(layers.Collides(layers.NameToLayer("Dead"), layers.NameToLayer("Road")));
    EXPECT_EQ(LayerMask::GetMask({"Player", "Dead"}),
              (1 << layers.NameToLayer("Player")) | (1 << layers.NameToLayer("Dead")));
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
}

// Each row pairs a table with the JSON path of its fault. Array positions count from 0, so the
// second "A" of a duplicate is reported at /layers/1.
TEST(PhysicsLayersAsset, BrokenTablesAreRefusedWithThePlaceOfTheError)
{
    struct Case {
        const char* json;
        const char* where;
    };
    const Case cases[] = {
        {R"({"layers": "Default"})", "/layers"},
        {R"({"layers": ["Default", 3]})", "/layers/1"},
        {R"({"layers": ["A", "A"]})", "/layers/1"},
        {R"({"layers": ["A", "B"], "ignore": [["A", "C"]]})", "/ignore/0"},
        {R"({"layers": ["A"], "ignore": [["A"]]})", "/ignore/0"},
        {R"({"layers": ["A"], "colours": 1})", "/colours"},
        {R"({"ignore": []})", "/layers"},
        {R"({"layers": ["A"], "soft": [["A", "B"]]})", "/soft/0"},
        {R"({"layers": ["A"], "soft": {"A": "A"}})", "/soft"},
    };
    PhysicsLayers& layers = PhysicsLayers::Instance();
    // None of the broken tables names "Dead", so a load that replaced the table before finishing
    // its checks would change this index.
    const int dead = layers.NameToLayer("Dead");
    for (const Case& c : cases) {
        // A new context per row keeps the error text of one row from satisfying the search of the
        // next.
        LoadContext ctx("settings/test_layers.json");
        EXPECT_FALSE(layers.Load(nlohmann::json::parse(c.json), ctx)) << c.json;
        EXPECT_NE(ctx.ErrorText().find(c.where), std::string::npos) << ctx.ErrorText();
    }
    EXPECT_EQ(layers.NameToLayer("Dead"), dead);  // the table in force is kept
}

TEST(PhysicsLayersAsset, LayerMaskFieldsReadNamesOrNumbers)
{
    LoadContext ctx("t.json");
    LayerMask m;
    ASSERT_TRUE(FieldCodec<LayerMask>::Read(nlohmann::json::parse(R"(["Road", "Ground"])"), m, ctx));
    EXPECT_EQ(m.value, LayerMask::GetMask({"Road", "Ground"}));
    // A number is taken as the raw mask: 5 means layers 0 and 2, not layer 5.
    ASSERT_TRUE(FieldCodec<LayerMask>::Read(nlohmann::json(5), m, ctx));
    EXPECT_EQ(m.value, 5);
    EXPECT_FALSE(FieldCodec<LayerMask>::Read(nlohmann::json::parse(R"(["Nowhere"])"), m, ctx));
    SaveContext save(nullptr);
    EXPECT_EQ(FieldCodec<LayerMask>::Write(LayerMask(LayerMask::GetMask({"Road"})), save), nlohmann::json::parse(R"(["Road"])"));
}

// The vectors are compared element by element, so the order of the fields counts as well as their
// names.
TEST(PhysicsRegistry, ComponentsListTheirSerializedFields)
{
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation"}},
        {"BoxCollider", {"center", "size", "isTrigger"}},
        {"SphereCollider", {"center", "radius", "isTrigger"}},
        {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* info = ComponentRegistry::Instance().Find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        std::vector<std::string> names;
        for (const auto& f : info->fields) names.push_back(f.name);
        EXPECT_EQ(names, c.fields) << c.type;
        // Declared before the component, so it outlives it at the end of each pass.
        World world;
        auto made = info->createComponent();
        EXPECT_STREQ(made->TypeName(), c.type);
    }
}

TEST_F(PhysicsScene, ReparentedCollidersFollowTheirNewOwner)
{
    Rigidbody* carrier = Ball("Carrier", Vector3(0, 0, 0), 0.25f, false);
    GameObject* cargo = StaticBox("Cargo", Vector3(3, 0, 0), Vector3(0.5f, 0.5f, 0.5f), false);
    Frames(1);
    cargo->GetTransform()->SetParent(carrier->GetTransform());  // picked up: now part of the body
    Frames(1);
    EXPECT_EQ(cargo->GetComponent<Collider>()->GetAttachedRigidbody(), carrier);
    carrier->SetVelocity(Vector3(0, 0, 5));
    Frames(50);
    RaycastHit hit;
    const float z = carrier->GetPosition().z;
    // Without this a carrier that never moved would pass, as the ray would find the cargo near
    // where it started.
    ASSERT_GT(z, 4.0f);
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, z), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider->GetName(), "Cargo");

    cargo->GetTransform()->SetParent(nullptr);  // dropped: static where it was let go
    Frames(50);
    EXPECT_EQ(cargo->GetComponent<Collider>()->GetAttachedRigidbody(), nullptr);
    // Casts at the z of the moment of release. A cargo still attached would have travelled on with
    // the carrier during these fifty frames.
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, z), Vector3(0, -1, 0), 10.0f, Physics::ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider->GetName(), "Cargo");
}
