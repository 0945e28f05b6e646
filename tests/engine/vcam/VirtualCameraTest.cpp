/*
 * Checks how a brain on the main camera takes over the pose and lens of virtual cameras. The
 * fixture builds a world and a camera with a brain; the tests add virtual cameras, tick the world
 * and read the result from the main camera's transform. They cover the choice by priority,
 * following with and without damping, repeatable noise, aiming, and running after the animators.
 * Since the brain works during a tick, changes to a virtual camera are checked on the main camera
 * only after the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

using namespace engine;

namespace {

// The animated dolly test counts on this step: at 60 units a second, one frame is one unit.
constexpr float FRAME = 1.0f / 60.0f;

class VcamFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
    }
    VirtualCamera* MakeVcam(const char* name, int priority, Vector3 position)
    {
        GameObject* g = GameObject::Create(name);
        // A tilted rotation, so a brain that copied only the position would be noticed.
        g->GetTransform()->SetPositionAndRotation(position, Quat::Euler(30, 10, 0));
        auto* v = g->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        // With no body behaviour the virtual camera stays where its transform puts it, so tests
        // can compare positions exactly.
        v->SetBody(VirtualCameraBody::None);
        return v;
    }
    Transform* Main() const { return camera->GetTransform(); }

    // GameObject::Create is not handed a world, so one must already exist when SetUp runs. As a
    // member it is built before that.
    World world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(VcamFixture, BrainCopiesTheHighestPriorityLiveCamera)
{
    VirtualCamera* low = MakeVcam("Low", 10, Vector3(1, 2, 3));
    VirtualCamera* high = MakeVcam("High", 20, Vector3(-4, 8, -12));
    high->SetFieldOfView(42.0f);
    world.Tick(FRAME);
    // The lower-priority camera was created first, so creation order alone would have picked the
    // wrong one.
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    EXPECT_TRUE(high->IsLive());
    EXPECT_FALSE(low->IsLive());
    EXPECT_EQ(Main()->GetPosition(), high->GetTransform()->GetPosition());
    EXPECT_NEAR(Quat::Angle(Main()->GetRotation(), high->GetTransform()->GetRotation()), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 42.0f);

    // The game moves the virtual camera's transform and lens: the camera follows each frame.
    high->GetTransform()->SetPosition(Vector3(0, 6, -9));
    high->SetFieldOfView(55.0f);
    world.Tick(FRAME);
    EXPECT_EQ(Main()->GetPosition(), Vector3(0, 6, -9));
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 55.0f);

    // With High disabled, Low takes over within one tick, and the exact position below means a
    // cut, not a blend.
    high->SetEnabled(false);
    world.Tick(FRAME);
    EXPECT_EQ(Main()->GetPosition(), Vector3(1, 2, 3));
    low->SetPriority(5);  // alone, any priority is live
    world.Tick(FRAME);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
}

TEST_F(VcamFixture, FollowOffsetPlacesTheCameraBehindItsTarget)
{
    VirtualCamera* v = MakeVcam("Follow", 10, Vector3(0, 0, 0));
    GameObject* leader = GameObject::Create("Leader");
    v->SetBody(VirtualCameraBody::FollowOffset);
    v->SetFollowOffset(Vector3(0, 5, -10));
    world.Tick(FRAME);
    EXPECT_EQ(v->GetTransform()->GetPosition(), Vector3(0, 0, 0));  // no target: stays put

    v->SetFollow(leader->GetTransform());
    leader->GetTransform()->SetPosition(Vector3(2, 0, 30));
    // Without damping the camera arrives in a single tick: (2, 0, 30) + (0, 5, -10) = (2, 5, 20).
    world.Tick(FRAME);
    EXPECT_EQ(Main()->GetPosition(), Vector3(2, 5, 20));

    v->SetDamping(0.5f);
    // The goal moves from z = 20 to 40 - 10 = 30; one damped tick must land strictly between them.
    leader->GetTransform()->SetPosition(Vector3(2, 0, 40));
    world.Tick(FRAME);
    const float z = Main()->GetPosition().z;
    EXPECT_GT(z, 20.0f);
    EXPECT_LT(z, 30.0f);  // on its way, not there
    // Ten times the damping value, long enough to close the gap to within 0.01.
    world.Simulate(5.0f);
    EXPECT_NEAR(Main()->GetPosition().z, 30.0f, 1e-2f);

    Object::Destroy(leader);  // a destroyed target counts as absent: the camera stays
    world.Simulate(0.5f);
    // The virtual camera must report null for the destroyed target rather than hand out a stale
    // pointer.
    EXPECT_EQ(v->GetFollow(), nullptr);
    EXPECT_NEAR(Main()->GetPosition().z, 30.0f, 1e-2f);
}

TEST_F(VcamFixture, NoiseShakesOnlyWithGainAndRepeatsExactly)
{
    VirtualCamera* v = MakeVcam("Shaky", 10, Vector3(0, 6, -9));
    const Vector3 rest = v->GetTransform()->GetPosition();
    const Quaternion restRotation = v->GetTransform()->GetRotation();
    ASSERT_EQ(v->GetNoiseAmplitudeGain(), 0.0f);
    // At zero gain the comparison is exact: noise may not add even a rounding error. These 30
    // ticks also fix the moment at which the gain is raised, which the second run has to match.
    for (int i = 0; i < 30; ++i) {
        world.Tick(FRAME);
        ASSERT_EQ(Main()->GetPosition(), rest);
        ASSERT_EQ(Main()->GetRotation(), restRotation);
    }

    v->SetNoiseAmplitudeGain(5.0f);
    std::vector<Vector3> path;
    float biggest = 0.0f;
    float largestStep = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.Tick(FRAME);
        const Vector3 p = Main()->GetPosition();
        biggest = std::max(biggest, glm::distance(p, rest));
        // The first frame has no predecessor to measure a step from.
        if (!path.empty()) largestStep = std::max(largestStep, glm::distance(p, path.back()));
        path.push_back(p);
    }
    // The farthest possible offset has all three axes at full amplitude at once, hence the length
    // of the amplitude vector times the gain.
    const float bound = 5.0f * glm::length(v->Noise().positionAmplitude);
    EXPECT_GT(biggest, 0.1f * bound);  // it visibly shakes
    EXPECT_LE(biggest, bound);         // within the profile times the gain
    EXPECT_LT(largestStep, 0.5f * bound);  // smooth, not jumping about
    EXPECT_EQ(v->GetTransform()->GetPosition(), rest);  // the virtual camera itself stays

    // The same run again shakes the same way.
    World again;
    // Objects created from here on belong to the second world, so the fixture's helpers, tied to
    // the first, are not used and the same setup is written out by hand.
    GameObject* main = GameObject::Create("Main Camera");
    main->AddComponent<Camera>();
    main->AddComponent<CameraBrain>();
    GameObject* g = GameObject::Create("Shaky");
    g->GetTransform()->SetPositionAndRotation(rest, restRotation);
    auto* v2 = g->AddComponent<VirtualCamera>();
    v2->SetBody(VirtualCameraBody::None);
    // Half a second stands for the 30 quiet ticks of the first run, so the gain rises at the same
    // point in time and the noise lines up frame by frame.
    again.Simulate(0.5f);
    v2->SetNoiseAmplitudeGain(5.0f);
    for (int i = 0; i < 60; ++i) {
        again.Tick(FRAME);
        // Exact equality on purpose: the shake may depend only on the setup and elapsed time, not
        // on a random seed or on state left over from the first world.
        ASSERT_EQ(main->GetTransform()->GetPosition(), path[static_cast<std::size_t>(i)]) << "frame " << i;
    }
}

TEST_F(VcamFixture, LookAtTurnsTowardTheTarget)
{
    VirtualCamera* v = MakeVcam("Aim", 10, Vector3(0, 10, 0));
    GameObject* target = GameObject::Create("Target");
    target->GetTransform()->SetPosition(Vector3(0, 0, 10));
    // The body is None, so only the rotation changes; aiming replaces the one MakeVcam set.
    v->SetLookAt(target->GetTransform());
    world.Tick(FRAME);
    const Vector3 forward = Main()->Forward();
    // The target lies at (0, -10, 10) from the camera. The dot product of two unit vectors is 1
    // only when they point the same way.
    EXPECT_NEAR(glm::dot(forward, glm::normalize(Vector3(0, -10, 10))), 1.0f, 1e-4f);
}

// The brain runs after the animators: an animated virtual camera is copied the same frame.
TEST_F(VcamFixture, BrainSeesTheAnimatorsPoseOfTheSameFrame)
{
    VirtualCamera* v = MakeVcam("Dolly", 10, Vector3(0));
    auto clip = std::make_shared<TransformClip>();
    clip->length = 1.0f;
    // The empty path addresses the animator's own object, here the virtual camera itself. The
    // curve covers 60 units in 1 second.
    clip->curves.push_back({"", ClipProperty::Position, Vector3Curve({{0, Vector3(0)}, {1, Vector3(0, 0, 60)}})});
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState dolly;
    dolly.name = "Dolly";
    dolly.clip = clip;
    controller->AddState(dolly);
    auto* animator = v->GetGameObject()->AddComponent<Animator>();
    animator->SetController(controller);
    for (int i = 1; i <= 3; ++i) {
        world.Tick(FRAME);
        // After tick i the camera must be at z = i. A brain running before the animators would lag
        // one frame behind and still read 0 after the first tick.
        EXPECT_NEAR(Main()->GetPosition().z, static_cast<float>(i), 1e-4f);
    }
}
