#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

template <class T> bool Listed(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TEST(Renderer, PropertyBlockValuesReachTheRendererAndOverrideTheMaterial)
{
    World world;
    auto* body = GameObject::Create("Body")->AddComponent<MeshRenderer>();
    body->GetMaterial().SetFloat("_Dead", 1.0f);
    body->GetMaterial().SetFloat("_Active", 0.2f);

    MaterialPropertyBlock props;
    props.SetFloat("_Active", 0.5f);
    body->SetPropertyBlock(props);
    EXPECT_FLOAT_EQ(body->ResolveFloat("_Active"), 0.5f);  // block over material
    EXPECT_FLOAT_EQ(body->ResolveFloat("_Dead"), 1.0f);    // material where the block is silent
    EXPECT_FLOAT_EQ(body->ResolveFloat("_Missing", -1.0f), -1.0f);

    // The renderer keeps a copy: later edits show only when applied again.
    props.SetFloat("_Active", 0.9f);
    EXPECT_FLOAT_EQ(body->ResolveFloat("_Active"), 0.5f);
    body->SetPropertyBlock(props);
    EXPECT_FLOAT_EQ(body->ResolveFloat("_Active"), 0.9f);

    MaterialPropertyBlock read;
    body->GetPropertyBlock(read);
    EXPECT_FLOAT_EQ(read.GetFloat("_Active"), 0.9f);

    props.Clear();
    body->SetPropertyBlock(props);
    EXPECT_FALSE(body->HasPropertyBlock());
    EXPECT_FLOAT_EQ(body->ResolveFloat("_Active"), 0.2f);
}

TEST(Shader, GlobalFloatsBelongToTheWorld)
{
    {
        World world;
        EXPECT_FALSE(Shader::HasGlobalFloat("BlinkFX"));
        Shader::SetGlobalFloat("BlinkFX", 0.7f);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("BlinkFX"), 0.7f);
        auto* r = GameObject::Create()->AddComponent<MeshRenderer>();
        EXPECT_FLOAT_EQ(r->ResolveFloat("BlinkFX"), 0.7f);  // the global is the last fallback
        Shader::SetGlobalFloat("BlinkFX", 0.1f);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("BlinkFX"), 0.1f);
    }
    World fresh;
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("BlinkFX"), 0.0f);
}

TEST(RenderScene, ListsFollowEnablingActivationMeshChangesAndDestroy)
{
    World world;
    MeshRenderer* r[3];
    for (auto*& m : r) m = GameObject::Create()->AddComponent<MeshRenderer>();
    const RenderScene& scene = *RenderScene::Find();
    EXPECT_EQ(scene.MeshRenderers(PrimitiveMesh::Box).size(), 3u);

    r[1]->SetEnabled(false);
    r[0]->GetGameObject()->SetActive(false);
    EXPECT_EQ(scene.MeshRenderers(PrimitiveMesh::Box), std::vector<MeshRenderer*>{r[2]});

    r[2]->SetMesh(PrimitiveMesh::Sphere);
    EXPECT_TRUE(scene.MeshRenderers(PrimitiveMesh::Box).empty());
    EXPECT_TRUE(Listed(scene.MeshRenderers(PrimitiveMesh::Sphere), r[2]));

    r[1]->SetEnabled(true);
    r[0]->GetGameObject()->SetActive(true);
    r[1]->SetMesh(PrimitiveMesh::Sphere);  // changed while listed: moves
    r[0]->SetEnabled(false);
    r[0]->SetMesh(PrimitiveMesh::Cone);    // changed while unlisted: listed by its new mesh later
    r[0]->SetEnabled(true);
    EXPECT_EQ(scene.MeshRenderers(PrimitiveMesh::Sphere).size(), 2u);
    EXPECT_EQ(scene.MeshRenderers(PrimitiveMesh::Cone), std::vector<MeshRenderer*>{r[0]});

    Object::Destroy(r[2]->GetGameObject());
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(scene.MeshRenderers(PrimitiveMesh::Sphere), std::vector<MeshRenderer*>{r[1]});

    auto* text = GameObject::Create("Count")->AddComponent<TextMesh>();
    text->SetText("12");
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->GetTransform()->SetRotation(Quat::Euler(90, 0, 0));
    EXPECT_TRUE(Listed(scene.TextMeshes(), text));
    EXPECT_TRUE(Listed(scene.Lights(), sun));
    EXPECT_NEAR(sun->Direction().y, -1.0f, 1e-5f);  // pitched down 90: shining straight down
}

TEST(SkinnedMeshRenderer, DrawsThePoseOfTheAnimatorAbove)
{
    World world;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("BlendRun", AnimatorParameterType::Float, 1.0f);
    AnimatorState run;
    run.name = "Run";
    run.motion = HumanoidMotion::Run;
    controller->AddState(run);

    GameObject* character = GameObject::Create("Character");
    auto* body = GameObject::Create("Body", character->GetTransform())->AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(body->GetAnimator(), nullptr);
    EXPECT_EQ(body->GetPose().rotations, HumanoidPose::Rest().rotations);

    auto* animator = character->AddComponent<Animator>();  // added after the body
    animator->SetController(controller);
    animator->Play("Run", 0, 0.2f);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(body->GetAnimator(), animator);
    EXPECT_EQ(body->GetPose().rotations, animator->GetPose().rotations);
    EXPECT_GT(Quat::Angle(body->GetPose()[HumanoidBone::UpperLegL], Quat::Identity()), 10.0f);
    EXPECT_TRUE(Listed(RenderScene::Find()->SkinnedMeshRenderers(), body));
}

namespace {

// Slides its object along x by `speed` units every fixed step.
class Slider : public Component {
public:
    float speed = 0.0f;
    void FixedUpdate() override { GetTransform()->SetPosition(GetTransform()->GetPosition() + glm::vec3(speed, 0, 0)); }
};

// Drawn x of r: the step's motion is blended, so it trails the live one by the part of the
// last step the frame has not reached.
float DrawnX(const MeshRenderer& r)
{
    glm::mat4 blended;
    return RenderScene::Find()->DrawMatrix(r, blended)[3].x;
}

}  // namespace

// The poses kept for drawing between fixed steps stay with their renderers when others leave
// the list, when one moves to another mesh's list and when it comes back.
TEST(RenderScene, DrawPosesStayWithTheirRenderersAsTheListsChange)
{
    World world;
    MeshRenderer* r[3];
    const float speeds[3] = {0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        GameObject* g = GameObject::Create();
        g->GetTransform()->SetPosition({10.0f * static_cast<float>(i), 0, 0});
        g->AddComponent<Slider>()->speed = speeds[i];
        r[i] = g->AddComponent<MeshRenderer>();
    }
    const RenderScene& scene = *RenderScene::Find();
    auto expectTrailing = [&](int i, const char* when) {
        const float live = r[i]->GetTransform()->GetPosition().x;
        const float f = scene.InterpolationFraction();
        ASSERT_LT(f, 1.0f);
        EXPECT_NEAR(DrawnX(*r[i]), live - (1.0f - f) * speeds[i], 1e-4f) << "renderer " << i << " " << when;
    };
    for (int frame = 0; frame < 4; ++frame) world.Tick(1.0f / 60.0f);
    for (int i = 0; i < 3; ++i) expectTrailing(i, "at first");

    r[0]->SetEnabled(false);            // the last one fills its slot
    r[1]->SetMesh(PrimitiveMesh::Sphere);  // moves to another list between a step and the draw
    expectTrailing(1, "after its mesh changed");
    expectTrailing(2, "after another left");
    glm::mat4 blended;
    EXPECT_EQ(scene.DrawMatrix(*r[0], blended), r[0]->GetTransform()->LocalToWorldMatrix()) << "unlisted: live";

    r[0]->SetEnabled(true);
    for (int frame = 0; frame < 3; ++frame) {
        world.Tick(1.0f / 60.0f);
        for (int i = 0; i < 3; ++i) expectTrailing(i, "later");
    }
}

namespace {

// Sets its object's local x when a chosen fixed step runs.
class StepShifter : public Component {
public:
    std::vector<std::pair<long long, float>> shifts;
    void FixedUpdate() override
    {
        const long long step = World::Current()->GetTime().fixedStepCount;
        for (const auto& [at, x] : shifts) {
            if (at == step) GetTransform()->SetLocalPosition({x, 0, 0});
        }
    }
};

}  // namespace

// A model that sits unmoved on a moving root (a crowd member's) is drawn along the root's
// motion; once it is moved on the root, inside a step or between steps, the step's motion
// drawn is its own, and back on the root again it follows the root's.
TEST(RenderScene, AModelOnItsRootDrawsItsOwnMotionOnceItMovesOnTheRoot)
{
    World world;
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Slider>()->speed = 0.1f;
    GameObject* model = GameObject::Create("Model");
    model->GetTransform()->SetParent(root->GetTransform(), false);
    model->AddComponent<StepShifter>()->shifts = {{8, 0.5f}, {14, 0.0f}, {20, -0.7f}};
    const MeshRenderer* r = model->AddComponent<MeshRenderer>();
    const RenderScene& scene = *RenderScene::Find();
    const TimeState& time = world.GetTime();
    // Between steps (moves outside the steps are drawn as they are), by frame.
    const std::pair<int, float> between[] = {{30, 0.3f}, {36, 0.0f}};
    int checked = 0;
    for (int frame = 0; frame < 45; ++frame) {
        for (const auto& [at, x] : between) {
            if (at == frame) model->GetTransform()->SetLocalPosition({x, 0, 0});
        }
        const float before = model->GetTransform()->GetPosition().x;
        const long long steps = time.fixedStepCount;
        world.Tick(1.0f / 60.0f);
        if (time.fixedStepCount != steps + 1 || time.fixedStepCount < 2) continue;  // a whole step in this frame
        const float live = model->GetTransform()->GetPosition().x;
        const float f = scene.InterpolationFraction();
        ASSERT_LT(f, 1.0f);
        EXPECT_NEAR(DrawnX(*r), live - (1.0f - f) * (live - before), 1e-4f) << "frame " << frame << " step " << time.fixedStepCount;
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

namespace {

// Slides its object along x and turns it about y by `degrees` every fixed step.
class StepTurner : public Component {
public:
    float degrees = 0.0f;
    void FixedUpdate() override
    {
        Transform* t = GetTransform();
        t->SetPositionAndRotation(t->GetPosition() + glm::vec3(0.1f, 0, 0), Quat::Euler({0, degrees, 0}) * t->GetRotation());
    }
};

}  // namespace

// A root that a step turns as well as moves is drawn turned back by the part of the step the
// frame has not reached; one that only slides keeps its rotation.
TEST(RenderScene, ARootTurnedInAStepIsDrawnAlongTheTurn)
{
    for (const float degrees : {0.0f, 12.0f, -20.0f}) {
        World world;
        GameObject* g = GameObject::Create("Turner");
        g->GetTransform()->SetRotation(Quat::Euler({0, 30, 0}));
        g->AddComponent<StepTurner>()->degrees = degrees;
        const MeshRenderer* r = g->AddComponent<MeshRenderer>();
        const RenderScene& scene = *RenderScene::Find();
        for (int frame = 0; frame < 12; ++frame) {
            world.Tick(1.0f / 60.0f);
            if (world.GetTime().fixedStepCount < 2) continue;
            glm::mat4 blended;
            const glm::quat drawn = glm::quat_cast(glm::mat3(scene.DrawMatrix(*r, blended)));
            const float f = scene.InterpolationFraction();
            EXPECT_NEAR(Quat::Angle(drawn, g->GetTransform()->GetRotation()), (1.0f - f) * std::abs(degrees), 0.05f)
                << degrees << " degrees a step, frame " << frame;
        }
    }
}
