// The crowd fast path: members on open ground are moved by the crowd step, not as Bullet
// bodies. Each scene runs twice, with the fast path and with every member a Bullet body,
// and the two runs must agree: where the member goes, when it lands or falls, and the
// contacts it reports, in the same frames.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RaycastHit.h"

using namespace physics_test;

namespace {

constexpr float FRAME = 0.02f;
Rigidbody* g_saw = nullptr;  // the hazard of the scene that has one

struct Report {
    int frame;
    std::string what;
};

struct Outcome {
    std::vector<Vector3> path;         // the member's position after each frame
    std::vector<Report> events;
    int fastFrames = 0;                // frames after which the member was on the fast path
};

// A scene: builds what the member meets (the member is made by the runner), then steers it
// before each frame.
struct Setting {
    const char* name;
    Vector3 start;
    int frames;
    std::function<void()> build;
    std::function<void(Rigidbody&, int frame)> steer;
    float tolerance;  // on the position, per axis
    std::vector<std::string> events;  // what Bullet reports to the member
};

Rigidbody* Member(const Vector3& at)
{
    GameObject* g = GameObject::Create("Member");
    g->SetLayer(LayerMask::NameToLayer("Player"));
    g->GetTransform()->SetPosition(at);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    GameObject* child = GameObject::Create("MemberCollider", g->GetTransform());
    child->SetLayer(LayerMask::NameToLayer("Player"));
    auto* box = child->AddComponent<BoxCollider>();
    box->SetCenter(Vector3(0, 0.5f, 0));
    box->SetSize(Vector3(0.6f, 1.0f, 0.6f));
    g->AddComponent<ContactLog>();
    return rb;
}

GameObject* Box(const std::string& name, const Vector3& at, const Vector3& size, const char* layer, bool trigger = false)
{
    GameObject* g = GameObject::Create(name);
    g->SetLayer(LayerMask::NameToLayer(layer));
    g->GetTransform()->SetPosition(at);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return g;
}

// The standard road: 5 wide, its top at y 0.
void Road() { Box("Road", Vector3(0, -0.5f, 20), Vector3(5, 1, 60), "Road"); }

Outcome Play(const Setting& scene, bool fast)
{
    World world;
    world.GetOrAddSystem<PhysicsSystem>().SetCrowdFastPath(fast);
    scene.build();
    Rigidbody* member = Member(scene.start);
    ContactLog* log = member->GetComponent<ContactLog>();
    Outcome run;
    std::size_t seen = 0;
    for (int frame = 0; frame < scene.frames; ++frame) {
        if (scene.steer) scene.steer(*member, frame);
        world.Tick(FRAME);
        run.path.push_back(member->GetTransform()->GetPosition());
        run.fastFrames += world.GetOrAddSystem<PhysicsSystem>().FastBodyCount() > 0 ? 1 : 0;
        for (; seen < log->events.size(); ++seen) {
            // Landing on the ground is a Bullet contact only; nothing in the game listens to it.
            if (log->events[seen] == "collision Road") continue;
            run.events.push_back({frame, log->events[seen]});
        }
    }
    return run;
}

// Runs toward +z at `speed`, steered sideways at `side`, as the pull sets members' velocity.
std::function<void(Rigidbody&, int)> Running(float speed, float side = 0.0f)
{
    return [=](Rigidbody& rb, int) {
        const Vector3 v = rb.GetVelocity();
        rb.SetVelocity(Vector3(side, v.y, speed));
    };
}

}  // namespace

TEST(CrowdFastPath, MovesAMemberAsBulletWouldAndReportsTheSameContacts)
{
    const Setting scenes[] = {
        {"runs down the road", Vector3(0, 0, 0), 100, Road, Running(6.0f), 0.03f, {}},
        // Bullet lets a falling box sink into the road for a few frames as it lands.
        {"drops onto the road and lands on its feet", Vector3(1, 1.5f, 0), 60, Road, nullptr, 0.1f, {}},
        {"is pushed and slides to a stop", Vector3(0, 0, 0), 60, Road,
         [](Rigidbody& rb, int frame) {
             if (frame == 0) rb.SetVelocity(Vector3(0, 0, 3));
         },
         0.03f, {}},
        {"is steered over the edge and falls", Vector3(0, 0, 0), 80, Road, Running(3.0f, 4.0f), 0.05f, {}},
        {"runs through a gate", Vector3(0, 0, 0), 80,
         [] {
             Road();
             Box("Gate", Vector3(0, 1, 6), Vector3(4, 2, 0.5f), "Pickup", true);
         },
         Running(6.0f), 0.03f, {"enter Gate", "exit Gate"}},
        {"runs into a wall across the road", Vector3(0, 0, 0), 80,
         [] {
             Road();
             Box("Wall", Vector3(0, 1, 5), Vector3(5, 2, 0.5f), "Obstacle");
         },
         Running(6.0f), 0.03f, {"collision Wall"}},
        {"is met by a hazard body", Vector3(0, 0, 0), 80,
         [] {
             Road();
             GameObject* saw = Box("Saw", Vector3(-4, 0.5f, 1), Vector3(0.5f, 1, 0.5f), "Obstacle");
             g_saw = saw->AddComponent<Rigidbody>();
             g_saw->SetKinematic(true);
         },
         [](Rigidbody& rb, int frame) {
             rb.SetVelocity(Vector3(0, rb.GetVelocity().y, 1.0f));
             g_saw->MovePosition(Vector3(-4.0f + 0.1f * static_cast<float>(frame), 0.5f, 1));
         },
         0.03f, {"collision Saw"}},
    };
    for (const Setting& scene : scenes) {
        const Outcome bullet = Play(scene, false);
        const Outcome fast = Play(scene, true);
        EXPECT_EQ(bullet.fastFrames, 0) << scene.name;
        EXPECT_GT(fast.fastFrames, scene.frames / 4) << scene.name;
        // Bullet keeps a trigger's last contact point a frame after the shapes part.
        std::vector<std::string> reported;
        for (const Report& e : bullet.events) reported.push_back(e.what);
        EXPECT_EQ(reported, scene.events) << scene.name;
        ASSERT_EQ(fast.events.size(), bullet.events.size()) << scene.name;
        for (std::size_t i = 0; i < fast.events.size(); ++i) {
            EXPECT_EQ(fast.events[i].what, bullet.events[i].what) << scene.name;
            EXPECT_LE(std::abs(fast.events[i].frame - bullet.events[i].frame), 1) << scene.name << ": " << fast.events[i].what;
        }
        ASSERT_EQ(fast.path.size(), bullet.path.size());
        float worst = 0.0f;
        int at = 0;
        for (std::size_t i = 0; i < fast.path.size(); ++i) {
            const Vector3 d = glm::abs(fast.path[i] - bullet.path[i]);
            const float m = std::max({d.x, d.y, d.z});
            if (m > worst) {
                worst = m;
                at = static_cast<int>(i);
            }
        }
        EXPECT_LE(worst, scene.tolerance) << scene.name << ": frame " << at << " fast " << fast.path[at].x << ","
                                          << fast.path[at].y << "," << fast.path[at].z << " bullet " << bullet.path[at].x
                                          << "," << bullet.path[at].y << "," << bullet.path[at].z;
    }
}

TEST(CrowdFastPath, RaysFindFastMembersAndJointedOnesStayBulletBodies)
{
    World world;
    PhysicsSystem& physics = world.GetOrAddSystem<PhysicsSystem>();
    Road();
    Rigidbody* free = Member(Vector3(-1, 0, 0));
    Rigidbody* held = Member(Vector3(1, 0, 0));
    GameObject* post = Box("Post", Vector3(1, 2, 0), Vector3(0.2f, 0.2f, 0.2f), "Default");
    post->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* joint = held->GetGameObject()->AddComponent<CharacterJoint>();
    joint->connectedBody = post->GetComponent<Rigidbody>();
    for (int i = 0; i < 5; ++i) world.Tick(FRAME);
    EXPECT_EQ(physics.FastBodyCount(), 1u);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-1, 5, 0), Vector3(0, -1, 0), 10.0f, LayerMask::GetMask({"Player"}), hit));
    EXPECT_EQ(hit.GetRigidbody(), free);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
    // Rays that leave the crowd's layer out do not see it.
    ASSERT_TRUE(Physics::Raycast(Vector3(-1, 5, 0), Vector3(0, -1, 0), 10.0f, LayerMask::GetMask({"Road"}), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);

    // Switched off, every member is a Bullet body again, and stays where it was.
    const Vector3 before = free->GetTransform()->GetPosition();
    physics.SetCrowdFastPath(false);
    world.Tick(FRAME);
    EXPECT_EQ(physics.FastBodyCount(), 0u);
    EXPECT_NEAR(glm::length(free->GetTransform()->GetPosition() - before), 0.0f, 0.01f);
}
