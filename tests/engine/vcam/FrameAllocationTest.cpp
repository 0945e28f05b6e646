// Counts heap allocations of settled frames in a scene that animates, draws and films:
// animators, bodies, particles, trails and the camera brain must reuse their storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/CountingNew.h"

using namespace engine;

namespace {

// Drives what the game drives every frame: parameters, property blocks, globals, a cross-fade.
class Driver : public Component {
public:
    // The test sets both pointers before the first frame; Update uses them without a null check.
    Animator* animator = nullptr;
    Renderer* body = nullptr;
    // Kept as a member so that its storage lasts from frame to frame; Update overwrites the same
    // two names.
    MaterialPropertyBlock props;
    int frame = 0;
    void Update() override
    {
        ++frame;
        // Cycles through seven values from 0.5 to about 0.93, so the blend differs from one frame
        // to the next.
        animator->SetFloat("BlendRun", 0.5f + 0.5f * static_cast<float>(frame % 7) / 7.0f);
        animator->SetFloat("BlendDead", 0.3f);
        // Alternates between the two states: Dead at frame 40, Run at 80, Dead at 120.
        if (frame % 40 == 0) animator->CrossFade(frame % 80 == 0 ? "Run" : "Dead", 0.25f, -1, 0.5f, 0.0f);
        // Fires at 50, 100, 150 and so on. Frame 200 is the first to request a cross-fade and the
        // trigger together.
        if (frame % 50 == 0) animator->SetTrigger("Dance");
        props.SetFloat("_Active", static_cast<float>(frame % 10) / 10.0f);
        props.SetFloat("_Dead", 0.0f);
        body->SetPropertyBlock(props);
        Shader::SetGlobalFloat("BlinkFX", static_cast<float>(frame % 3));
        // The TrailRenderer is on this same object, so the steady movement keeps giving it a new
        // path to draw.
        GetTransform()->Translate(Vector3(0.01f, 0, 0.05f));
    }
};

}  // namespace

TEST(SteadyState, AnimationRenderAndCameraFramesDoNotAllocate)
{
    World world;
    // One controller serves all 100 members; the state names added below are the ones Driver
    // passes to CrossFade.
    auto member = std::make_shared<AnimatorController>();
    member->AddParameter("BlendRun", AnimatorParameterType::Float);
    member->AddParameter("BlendDead", AnimatorParameterType::Float);
    member->AddParameter("Dance", AnimatorParameterType::Trigger);
    for (auto [name, motion] : {std::pair{"Run", HumanoidMotion::Run}, std::pair{"Dead", HumanoidMotion::Dead},
                                std::pair{"Dance", HumanoidMotion::Dance}}) {
        AnimatorState s;
        s.name = name;
        s.motion = motion;
        member->AddState(s);
    }
    // This is the controller's only transition, so a member leaves Dance through Driver's next
    // CrossFade.
    member->AddCondition(member->AddTransition("*", "Dance", 0.25f), "Dance", AnimatorConditionMode::If);

    // The clip ends in the pose it began with: the blade goes from x = -1 to 1 and back in 2
    // seconds while turning twice (720 degrees). The curve path "Blade" must match the name of the
    // child object created under each saw.
    auto sweep = std::make_shared<TransformClip>();
    sweep->length = 2.0f;
    sweep->curves.push_back({"Blade", ClipProperty::Position,
                             Vector3Curve({{0, Vector3(-1, 0, 0)}, {1, Vector3(1, 0, 0)}, {2, Vector3(-1, 0, 0)}},
                                          CurveInterpolation::Smooth)});
    sweep->curves.push_back({"Blade", ClipProperty::Rotation, Vector3Curve({{0, Vector3(0)}, {2, Vector3(0, 0, 720)}})});
    sweep->floats.push_back({"glow", FloatCurve({{0, 0.0f}, {2, 1.0f}})});
    auto saw = std::make_shared<AnimatorController>();
    AnimatorState play;
    play.name = "Play";
    play.clip = sweep;
    saw->AddState(play);

    GameObject* leader = GameObject::Create("Leader");
    for (int i = 0; i < 100; ++i) {
        GameObject* m = GameObject::Create("Member");
        auto* animator = m->AddComponent<Animator>();
        animator->SetController(member);
        auto* body = GameObject::Create("Body", m->GetTransform())->AddComponent<SkinnedMeshRenderer>();
        auto* driver = m->AddComponent<Driver>();
        driver->animator = animator;
        driver->body = body;
        auto* fx = GameObject::Create("HitFX", m->GetTransform())->AddComponent<ParticleSystem>();
        // A looping emitter settles at a steady population: 20 particles a second living 0.4
        // seconds is about 8 alive at once.
        fx->loop = true;
        fx->emissionRate = 20.0f;
        fx->duration = 0.5f;
        fx->lifetime = 0.4f;
        auto* trail = m->AddComponent<TrailRenderer>();
        // Shorter than the 2-second settling run, so the trail has reached its full length before
        // counting starts.
        trail->SetTime(0.3f);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* s = GameObject::Create("Saw");
        GameObject::Create("Blade", s->GetTransform())->AddComponent<MeshRenderer>()->SetMesh(PrimitiveMesh::Cylinder);
        auto* a = s->AddComponent<Animator>();
        a->SetController(saw);
    }
    GameObject* main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>();
    main->AddComponent<CameraBrain>();
    auto* vcam = GameObject::Create("Vcam")->AddComponent<VirtualCamera>();
    // Nothing moves the leader; the noise gain below keeps the camera path busy during the
    // measured frames.
    vcam->SetFollow(leader->GetTransform());
    vcam->SetDamping(0.3f);
    vcam->SetNoiseAmplitudeGain(2.0f);

    // Two seconds outlast the particle lifetime, the trail time and the first cross-fade, so
    // buffers should have reached their working size. Shortening this run, or adding slower
    // effects to the scene, could let warm-up growth fall into the measured part.
    world.Simulate(2.0f);  // settle: bindings, reserved storage, first transitions
    const long long before = counting_new::allocations.load();
    ASSERT_GT(before, 0);  // the counting hook is live
    // The measured run is longer than the 2-second blade clip, so passing the clip's end is
    // covered too. A single allocation in these frames fails the test.
    world.Simulate(3.0f);
    EXPECT_EQ(counting_new::allocations.load() - before, 0);
}
