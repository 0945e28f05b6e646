// Crowd contacts: bodies of a soft layer pair (members with members) are kept apart by the
// engine's separation in the ground plane instead of Bullet contacts; everything else about
// them (road, hazards, triggers, other layers) stays ordinary physics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "PhysicsTestScene.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/PhysicsLayers.h"
#include "engine/physics/SoftContactSolver.h"

using namespace physics_test;

namespace {

using Body = SoftContactSolver::Body;

Body Member(float x, float z, float y = 0.5f, float radius = 0.3f)
{
    Body b;
    b.center = Vector3(x, y, z);
    b.radius = radius;
    b.halfHeight = 0.5f;
    b.group = 1u << 8;
    b.softMask = 1u << 8;
    return b;
}

float HorizontalDistance(const Body& a, const Body& b) { return std::hypot(a.center.x - b.center.x, a.center.z - b.center.z); }

}  // namespace

TEST(SoftContactSolver, PairsAreSeparatedInTheGroundPlaneOnly)
{
    struct Case {
        const char* name;
        Body a, b;
        float expectedDistance;  // after one solve; < 0: the pair is left as it was
    };
    Body ghost = Member(0.2f, 0.0f);
    ghost.softMask = 0;  // its layer forms no soft pair
    Body anchored = Member(0.0f, 0.0f);
    anchored.inverseMass = 0.0f;
    const Case cases[] = {
        {"overlapping", Member(0, 0), Member(0.2f, 0.1f), 0.6f},
        {"same spot", Member(1, 1), Member(1, 1), 0.6f},
        {"one above the other", Member(0, 0, 0.5f), Member(0.1f, 0, 1.6f), -1.0f},
        {"not a soft pair", Member(0, 0), ghost, -1.0f},
        {"apart already", Member(0, 0), Member(0.7f, 0), -1.0f},
        {"against an immovable one", anchored, Member(0.1f, 0), 0.6f},
    };
    for (const Case& c : cases) {
        SoftContactSolver solver;
        solver.Add(c.a);
        solver.Add(c.b);
        solver.Solve(0.02f);
        const Body& a = solver.Bodies()[0];
        const Body& b = solver.Bodies()[1];
        EXPECT_EQ(a.center.y, c.a.center.y) << c.name;
        EXPECT_EQ(b.center.y, c.b.center.y) << c.name;
        if (c.expectedDistance < 0.0f) {
            EXPECT_EQ(a.center, c.a.center) << c.name;
            EXPECT_EQ(b.center, c.b.center) << c.name;
        } else {
            EXPECT_NEAR(HorizontalDistance(a, b), c.expectedDistance, 1e-4f) << c.name;
        }
    }
    // The immovable one keeps its place; the other one takes the whole push.
    SoftContactSolver solver;
    solver.Add(anchored);
    solver.Add(Member(0.1f, 0));
    solver.Solve(0.02f);
    EXPECT_EQ(solver.Bodies()[0].center, anchored.center);
    EXPECT_NEAR(solver.Bodies()[1].center.x, 0.6f, 1e-4f);
}

TEST(SoftContactSolver, ClosingSpeedIsLimitedToTheGap)
{
    // Two members running into each other at 10 units/s with 0.1 between them: in a step of
    // 0.02 s they may close 0.1 and no more; their speed apart is left alone.
    SoftContactSolver solver;
    Body a = Member(0, 0), b = Member(0.7f, 0);
    a.velocity = Vector3(10, -3, 0);
    b.velocity = Vector3(-10, 0, 2);
    solver.Add(a);
    solver.Add(b);
    solver.Solve(0.02f);
    const Body& sa = solver.Bodies()[0];
    const Body& sb = solver.Bodies()[1];
    EXPECT_NEAR((sa.velocity.x - sb.velocity.x) * 0.02f, 0.1f, 1e-4f);
    EXPECT_NEAR(sa.velocity.x + sb.velocity.x, 0.0f, 1e-4f);  // equal masses share it
    EXPECT_EQ(sa.velocity.y, -3.0f);
    EXPECT_EQ(sb.velocity.z, 2.0f);

    SoftContactSolver apart;
    a.velocity = Vector3(-1, 0, 0);
    b.velocity = Vector3(1, 0, 0);
    apart.Add(a);
    apart.Add(b);
    apart.Solve(0.02f);
    EXPECT_EQ(apart.Bodies()[0].velocity, a.velocity);
    EXPECT_EQ(apart.Bodies()[1].velocity, b.velocity);
}

TEST(SoftContactSolver, APackedCrowdComesApartWithinAFewSteps)
{
    // Three hundred members on nearly one spot, all pulled toward it every step.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    std::vector<Body> bodies;
    for (int i = 0; i < 300; ++i) bodies.push_back(Member(jitter(rng), jitter(rng)));
    SoftContactSolver solver;
    const float dt = 0.02f;
    for (int step = 0; step < 100; ++step) {
        solver.Clear();
        for (Body& b : bodies) {
            b.velocity = Vector3(-b.center.x, 0, -b.center.z) * 5.0f;
            solver.Add(b);
        }
        solver.Solve(dt);
        bodies = solver.Bodies();
        for (Body& b : bodies) b.center += b.velocity * dt;
    }
    float closest = 1e9f, farthest = 0.0f;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        farthest = std::max(farthest, std::hypot(bodies[i].center.x, bodies[i].center.z));
        for (std::size_t j = i + 1; j < bodies.size(); ++j) closest = std::min(closest, HorizontalDistance(bodies[i], bodies[j]));
    }
    EXPECT_GT(closest, 0.6f * 0.9f);
    // A disc of 300 members of radius 0.3 packs within about 6 units; it neither explodes
    // nor leaves holes.
    EXPECT_LT(farthest, 7.0f);
}

TEST(SoftContactSolver, AFarOffBodyChangesNothingForTheCrowd)
{
    // A crowd filling its bounds finds its cells in a dense grid; one body far away makes
    // the bounds huge and sends the search through the hashed table. Both must find the
    // same pairs in the same order and give the same bits.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-2.0f, 2.0f), z(0.0f, 12.0f), v(-3.0f, 3.0f);
    std::vector<Body> crowd;
    for (int i = 0; i < 400; ++i) {
        Body b = Member(x(rng), z(rng));
        b.velocity = Vector3(v(rng), 0, v(rng));
        b.laneMin = -2.5f;
        b.laneMax = 2.5f;
        crowd.push_back(b);
    }
    SoftContactSolver alone, withStray;
    for (const Body& b : crowd) {
        alone.Add(b);
        withStray.Add(b);
    }
    withStray.Add(Member(5000.0f, -7000.0f));
    alone.Solve(0.02f);
    withStray.Solve(0.02f);
    EXPECT_GT(alone.PairCount(), crowd.size());
    EXPECT_EQ(withStray.PairCount(), alone.PairCount());
    int moved = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        const Body& a = alone.Bodies()[i];
        const Body& b = withStray.Bodies()[i];
        EXPECT_EQ(std::memcmp(&a.center, &b.center, sizeof a.center), 0) << i;
        EXPECT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof a.velocity), 0) << i;
        EXPECT_EQ(a.moved, b.moved) << i;
        EXPECT_EQ(a.changed, b.changed) << i;
        moved += a.moved ? 1 : 0;
    }
    EXPECT_GT(moved, 0);
    EXPECT_FALSE(withStray.Bodies().back().moved);
}

TEST(PhysicsLayersAsset, SoftPairsAreReadAndOnlyHoldWhereLayersCollide)
{
    PhysicsLayers& layers = PhysicsLayers::Instance();
    LoadContext ctx("settings/test_layers.json");
    ASSERT_TRUE(layers.Load(nlohmann::json::parse(R"({"layers": ["A", "B", "C"],
        "ignore": [["A", "C"]], "soft": [["A", "A"], ["A", "C"]]})"), ctx)) << ctx.ErrorText();
    EXPECT_TRUE(layers.IsSoft(0, 0));
    EXPECT_FALSE(layers.IsSoft(0, 1));
    EXPECT_FALSE(layers.IsSoft(0, 2));  // ignored pairs never touch at all
    EXPECT_EQ(layers.SoftMask(0), 1u);

    LoadContext bad("settings/test_layers.json");
    EXPECT_FALSE(layers.Load(nlohmann::json::parse(R"({"layers": ["A"], "soft": [["A", "Z"]]})"), bad));
    EXPECT_NE(bad.ErrorText().find("/soft/0"), std::string::npos) << bad.ErrorText();

    ASSERT_TRUE(layers.LoadFile(PhysicsLayers::ASSET_PATH));
    PhysicsLayers& project = layers;
    const int player = project.NameToLayer("Player");
    EXPECT_TRUE(project.IsSoft(player, player));
    EXPECT_FALSE(project.IsSoft(player, project.NameToLayer("Enemy")));
}


TEST_F(CrowdScene, MembersChasingOnePointStandSideBySideOnTheRoad)
{
    Ground("Road", 0.0f, LayerMask::NameToLayer("Road"));
    std::vector<Rigidbody*> runners;
    for (int i = 0; i < 80; ++i) {
        runners.push_back(Runner("M" + std::to_string(i), Vector3((i % 9) * 0.7f - 3, 0, (i / 9) * 0.7f - 3)));
    }
    Chase(runners, Vector3(0, 0, 0), 150);

    float closest = 1e9f, highest = -1e9f, lowest = 1e9f;
    for (std::size_t i = 0; i < runners.size(); ++i) {
        const Vector3 p = runners[i]->GetTransform()->GetPosition();
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
        for (std::size_t j = i + 1; j < runners.size(); ++j) {
            const Vector3 q = runners[j]->GetTransform()->GetPosition();
            closest = std::min(closest, std::hypot(p.x - q.x, p.z - q.z));
        }
        // Every one of them stands on the road: a ray from its middle finds it.
        EXPECT_TRUE(Physics::Raycast(p + Vector3(0, 0.5f, 0), Vector3(0, -1, 0), 0.6f, LayerMask::GetMask({"Road"})));
    }
    EXPECT_GT(closest, 0.6f * 0.9f);
    // Nobody climbs onto anybody, nobody sinks.
    EXPECT_LT(highest, 0.05f);
    EXPECT_GT(lowest, -0.05f);
    for (Rigidbody* rb : runners) {
        for (const std::string& e : rb->GetComponent<ContactLog>()->events) {
            EXPECT_EQ(e.find("collision M"), std::string::npos) << e;  // members do not report each other
        }
    }
}

TEST_F(CrowdScene, MembersStillHitHazardsEnemiesAndTriggers)
{
    Ground("Road", 0.0f, LayerMask::NameToLayer("Road"));
    StaticBox("Saw", Vector3(0, 0.5f, 3), Vector3(4, 1, 0.4f), false, LayerMask::NameToLayer("Obstacle"));
    StaticBox("Gate", Vector3(-4, 0.5f, 0), Vector3(1, 1, 1), true, LayerMask::NameToLayer("Pickup"));
    Rigidbody* runner = Runner("M0", Vector3(0, 0, 0));
    Rigidbody* friendOfRunner = Runner("M1", Vector3(-4, 0, 3));
    Rigidbody* enemy = Runner("E0", Vector3(4, 0, 0), "Enemy");
    Frames(2);
    Chase({runner}, Vector3(0, 0, 6), 40);
    Chase({enemy, friendOfRunner}, Vector3(-4, 0, 0), 60);

    const ContactLog* log = runner->GetComponent<ContactLog>();
    EXPECT_EQ(log->Count("collision Saw"), 1);
    EXPECT_LT(runner->GetPosition().z, 3.0f - 0.2f - 0.3f + 0.05f);  // the saw stops it, solidly
    const ContactLog* enemyLog = enemy->GetComponent<ContactLog>();
    EXPECT_EQ(enemyLog->Count("enter Gate"), 1);
    EXPECT_EQ(friendOfRunner->GetComponent<ContactLog>()->Count("enter Gate"), 1);
    EXPECT_GE(enemyLog->Count("collision M1Collider"), 1);  // other layers meet as solids
}

TEST_F(PhysicsScene, RaysHitLongRoadStripsEverywhere)
{
    // A road strip as long as a level; rays far from its centre used to slip through.
    GameObject* road = StaticBox("Road", Vector3(0, -0.5f, 500), Vector3(400, 1, 1200), false);
    Frames(1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-190, 190), z(-90, 1090);
    int misses = 0;
    for (int i = 0; i < 2000; ++i) {
        RaycastHit hit;
        const Vector3 from(x(rng), 0.3f, z(rng));
        if (!Physics::Raycast(from, Vector3(0, -1, 0), 0.6f, Physics::ALL_LAYERS, hit) ||
            std::fabs(hit.distance - 0.3f) > 1e-3f || hit.collider->GetGameObject() != road) {
            ++misses;
        }
    }
    EXPECT_EQ(misses, 0);
}

TEST_F(CrowdScene, AMemberBodyIsWhereItsObjectIsWhateverCarriesItsBox)
{
    // The member's box sits on a child, raised to its middle; the object's origin stays at
    // its feet through falls, teleports, moves and a change of its rotation lock.
    Ground("Road", 0.0f, LayerMask::NameToLayer("Road"));
    Rigidbody* rb = Runner("M", Vector3(2, 1, 3));
    GameObject* sensor = GameObject::Create("Sensor", rb->GetTransform());
    sensor->GetTransform()->SetLocalPosition(Vector3(0, 2, 0));
    sensor->AddComponent<SphereCollider>()->SetTrigger(true);
    Frames(60);
    Transform* t = rb->GetTransform();
    EXPECT_NEAR(t->GetPosition().y, 0.0f, 0.02f);  // landed on its feet, not on its middle
    EXPECT_NEAR(glm::length(rb->GetPosition() - t->GetPosition()), 0.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 3), Vector3(0, -1, 0), 10.0f, LayerMask::GetMask({"Player"}), hit));
    EXPECT_NEAR(hit.point.y, t->GetPosition().y + 1.0f, 0.02f);
    EXPECT_EQ(hit.GetRigidbody(), rb);

    rb->SetPosition(Vector3(-3, 0, 8));
    EXPECT_EQ(t->GetPosition(), Vector3(-3, 0, 8));
    EXPECT_NEAR(glm::length(rb->GetPosition() - Vector3(-3, 0, 8)), 0.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(t->GetPosition().x, -3.0f, 1e-3f);
    EXPECT_NEAR(t->GetPosition().z, 8.0f, 1e-3f);

    // The trigger above its head came along.
    StaticBox("Probe", Vector3(-3, 2, 8), Vector3(0.2f, 0.2f, 0.2f), false);
    Frames(2);
    EXPECT_EQ(rb->GetComponent<ContactLog>()->Count("enter Probe"), 1);
    ASSERT_TRUE(Physics::Raycast(Vector3(-3, 0.5f, 4), Vector3(0, 0, 1), 10.0f, LayerMask::GetMask({"Player"}), hit));
    EXPECT_NEAR(hit.point.z, 8.0f - 0.3f, 0.02f);

    rb->SetFreezeRotation(false);  // back to a compound about the object's origin
    Frames(1);
    EXPECT_NEAR(t->GetPosition().x, -3.0f, 0.02f);
    EXPECT_NEAR(t->GetPosition().y, 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(rb->GetPosition() - t->GetPosition()), 0.0f, 1e-4f);
}
