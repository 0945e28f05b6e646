#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The character vocabulary the crowd and the fight use, built in code.
std::shared_ptr<AnimatorController> CharacterController()
{
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("BlendRun", AnimatorParameterType::Float, 0.5f);  // run rate 1: Run lasts 0.6 s
    c->AddParameter("BlendDead", AnimatorParameterType::Float);
    c->AddParameter("isRun", AnimatorParameterType::Bool, 1.0f);
    c->AddParameter("Dance", AnimatorParameterType::Trigger);
    c->AddParameter("Run", AnimatorParameterType::Trigger);
    for (auto [name, motion] : {std::pair{"Run", HumanoidMotion::Run}, std::pair{"Idle", HumanoidMotion::Idle},
                                std::pair{"Dance", HumanoidMotion::Dance}, std::pair{"Dead", HumanoidMotion::Dead}}) {
        AnimatorState s;
        s.name = name;
        s.motion = motion;
        c->AddState(s);
    }
    const int dance = c->AddTransition("*", "Dance", 0.25f);
    c->AddCondition(dance, "Dance", AnimatorConditionMode::If);
    const int run = c->AddTransition("*", "Run", 0.25f);
    c->AddCondition(run, "Run", AnimatorConditionMode::If);
    const int back = c->AddTransition("Dance", "Run", 0.25f);
    c->AddCondition(back, "isRun", AnimatorConditionMode::If);
    return c;
}

class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        object = GameObject::Create("Member");
        animator = object->AddComponent<Animator>();
        animator->SetController(CharacterController());
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.Tick(FRAME);
    }

    World world;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorFixture, StartsInTheDefaultStateAndCountsNormalisedTime)
{
    EXPECT_EQ(animator->GetCurrentStateName(), "Run");
    Frames(27);  // 0.45 s of a 0.6 s cycle
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.75f, 1e-4f);
    Frames(36);  // looping states keep counting: 1.05 s
    EXPECT_NEAR(animator->GetNormalizedTime(), 1.75f, 1e-4f);

    animator->SetSpeed(2.0f);
    animator->Play("Run", 0, 0.0f);
    Frames(9);  // 0.15 s at double speed
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorFixture, CrossFadeRunsForItsNormalisedDurationThenSwitches)
{
    // 0.25 of Run's 0.6 s: the fade lasts 0.15 s; Dead (1.2 s) starts at 0.5.
    animator->CrossFade("Dead", 0.25f, -1, 0.5f, 0.0f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->GetCurrentStateName(), "Run");
    EXPECT_EQ(animator->GetNextStateName(), "Dead");

    Frames(6);  // 0.1 s
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_NEAR(animator->GetTransitionProgress(), 0.1f / 0.15f, 1e-3f);
    EXPECT_NEAR(animator->GetNextNormalizedTime(), 0.5f + 0.1f / 1.2f, 1e-4f);

    Frames(4);  // 0.1667 s
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Dead"));
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.5f + (10.0f / 60.0f) / 1.2f, 1e-4f);
}

TEST_F(AnimatorFixture, TransitionTimeOneSwitchesAtOnceAtTheOffset)
{
    animator->CrossFade("Dead", 0.25f, -1, 0.3f, 1.0f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Dead"));
    EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 0.3f);
}

TEST_F(AnimatorFixture, TriggerFiresItsTransitionOnceAndIsConsumed)
{
    animator->SetBool("isRun", false);
    animator->SetTrigger("Dance");
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->GetNextStateName(), "Dance");
    Frames(30);
    EXPECT_TRUE(animator->IsInState("Dance"));
    EXPECT_FALSE(animator->IsInTransition());  // consumed: no restart of Dance into itself

    // A bool condition: isRun brings Dance back to Run.
    animator->SetBool("isRun", true);
    Frames(1);
    EXPECT_EQ(animator->GetNextStateName(), "Run");
    Frames(30);
    EXPECT_TRUE(animator->IsInState("Run"));

    // A reset trigger fires nothing.
    animator->SetTrigger("Dance");
    animator->ResetTrigger("Dance");
    Frames(5);
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorFixture, TriggerSetDuringACrossFadeWaitsForItsEnd)
{
    animator->SetBool("isRun", false);
    animator->CrossFade("Dead", 0.5f);  // 0.3 s
    animator->SetTrigger("Dance");
    Frames(6);
    EXPECT_EQ(animator->GetNextStateName(), "Dead");
    Frames(14);  // the fade ended; the pending trigger now fires
    EXPECT_TRUE(animator->IsInState("Dead"));
    EXPECT_EQ(animator->GetNextStateName(), "Dance");
}

TEST_F(AnimatorFixture, InterruptedCrossFadeStartsFromThePoseOnScreen)
{
    animator->SetFloat("BlendRun", 1.0f);
    Frames(5);
    animator->CrossFade("Dance", 1.0f);
    Frames(10);
    const HumanoidPose shown = animator->GetPose();
    animator->CrossFade("Dead", 1.0f);
    animator->Evaluate(0.0f);
    for (std::size_t i = 0; i < HUMANOID_BONE_COUNT; ++i) {
        EXPECT_NEAR(Quat::Angle(shown.rotations[i], animator->GetPose().rotations[i]), 0.0f, 0.01f) << "bone " << i;
    }
    EXPECT_EQ(animator->GetCurrentStateName(), "Dance");
    EXPECT_EQ(animator->GetNextStateName(), "Dead");
}

TEST_F(AnimatorFixture, UnknownNamesAreReportedAndChangeNothing)
{
    LogCapture log;
    animator->Play("Jump");
    animator->CrossFade("Jump", 0.25f);
    animator->SetFloat("Speed", 1.0f);
    animator->SetFloat("Speed", 2.0f);  // warned once per name
    animator->SetBool("BlendRun", true);  // wrong type
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogType::Error, "\"Jump\" does not exist"));
    EXPECT_FLOAT_EQ(animator->GetFloat("BlendRun"), 0.5f);
}

TEST_F(AnimatorFixture, DisabledAnimatorDoesNotAdvance)
{
    animator->SetEnabled(false);
    Frames(10);
    EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 0.0f);
    animator->SetEnabled(true);
    Frames(9);
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-4f);
}

// Float conditions and exit times, one row per case.
// Parameter values are held in the animator up to a few of them and in a block of their own
// past that: both ways each keeps its own value, conditions read it, and a new controller
// starts from its defaults.
TEST(AnimatorParameters, EveryParameterKeepsItsValueAtAnyCount)
{
    for (int count : {1, 8, 9, 20}) {
        World world;
        auto c = std::make_shared<AnimatorController>();
        for (int i = 0; i < count; ++i) c->AddParameter("p" + std::to_string(i), AnimatorParameterType::Float, static_cast<float>(i));
        for (const char* name : {"Idle", "Run"}) {
            AnimatorState s;
            s.name = name;
            c->AddState(s);
        }
        const std::string last = "p" + std::to_string(count - 1);
        c->AddCondition(c->AddTransition("Idle", "Run", 0.0f), last, AnimatorConditionMode::Greater, static_cast<float>(count) - 0.5f);
        auto* a = GameObject::Create()->AddComponent<Animator>();
        a->SetController(c);
        for (int i = 0; i < count; ++i) EXPECT_EQ(a->GetFloat("p" + std::to_string(i)), static_cast<float>(i)) << count;
        world.Tick(FRAME);
        EXPECT_TRUE(a->IsInState("Idle")) << count;
        for (int i = 0; i < count; ++i) a->SetFloat("p" + std::to_string(i), static_cast<float>(2 * i + 1));
        for (int i = 0; i < count; ++i) EXPECT_EQ(a->GetFloat("p" + std::to_string(i)), static_cast<float>(2 * i + 1)) << count;
        world.Tick(FRAME);
        EXPECT_TRUE(a->IsInState("Run")) << count;
        a->SetController(c);
        EXPECT_EQ(a->GetFloat(last), static_cast<float>(count - 1)) << count;
    }
}

// A key keeps where it last found its parameter: used on animators of controllers that hold
// it at other places, or not at all, it sets the right value and warns as a name does.
TEST(AnimatorParameters, AKeySetsItsParameterInAnyController)
{
    World world;
    auto controller = [](std::vector<const char*> names) {
        auto c = std::make_shared<AnimatorController>();
        for (const char* n : names) c->AddParameter(n, AnimatorParameterType::Float, -1.0f);
        AnimatorState s;
        s.name = "Idle";
        c->AddState(s);
        return c;
    };
    auto first = controller({"Speed", "Other"});
    auto second = controller({"Other", "Lean", "Speed"});
    auto* a = GameObject::Create()->AddComponent<Animator>();
    auto* b = GameObject::Create()->AddComponent<Animator>();
    auto* none = GameObject::Create()->AddComponent<Animator>();
    a->SetController(first);
    b->SetController(second);
    none->SetController(controller({"Other"}));
    const AnimatorParameterKey speed("Speed");
    LogCapture log;
    for (float v : {1.0f, 2.0f}) {
        a->SetFloat(speed, v);
        b->SetFloat(speed, v + 10.0f);
        none->SetFloat(speed, v);
        EXPECT_EQ(a->GetFloat("Speed"), v);
        EXPECT_EQ(b->GetFloat("Speed"), v + 10.0f);
        for (Animator* x : {a, b, none}) EXPECT_EQ(x->GetFloat("Other"), -1.0f);
        EXPECT_EQ(b->GetFloat("Lean"), -1.0f);
    }
    EXPECT_EQ(log.Count(LogType::Warning), 1u);  // once, for the animator without it
    a->SetController(second);  // its parameters start again from the defaults
    a->SetFloat(speed, 5.0f);
    EXPECT_EQ(a->GetFloat("Speed"), 5.0f);
    EXPECT_EQ(a->GetFloat("Other"), -1.0f);
    a->SetController(std::make_shared<AnimatorController>(*first));  // a copy is a controller of its own
    a->GetController()->AddParameter("Extra", AnimatorParameterType::Float);
    a->SetFloat(speed, 6.0f);
    EXPECT_EQ(a->GetFloat("Speed"), 6.0f);
    EXPECT_EQ(a->GetFloat("Other"), -1.0f);
}

// An animator that already ran sees transitions added or re-pointed afterwards.
TEST(AnimatorConditions, TransitionsEditedAfterAnEvaluationAreSeen)
{
    World world;
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("go", AnimatorParameterType::Trigger);
    for (const char* name : {"A", "B", "C"}) {
        AnimatorState s;
        s.name = name;
        c->AddState(s);
    }
    auto* a = GameObject::Create()->AddComponent<Animator>();
    a->SetController(c);
    a->SetTrigger("go");
    a->Evaluate(FRAME);
    EXPECT_TRUE(a->IsInState("A"));
    const int fromC = c->AddTransition("C", "B", 0.0f);
    c->AddCondition(fromC, "go", AnimatorConditionMode::If);
    a->Evaluate(FRAME);
    EXPECT_TRUE(a->IsInState("A"));
    c->Transition(fromC).from = c->FindState("A");
    a->Evaluate(FRAME);
    EXPECT_TRUE(a->IsInState("B"));
    const int any = c->AddTransition("*", "C", 0.0f);
    c->AddCondition(any, "go", AnimatorConditionMode::If);
    a->SetTrigger("go");
    a->Evaluate(FRAME);
    EXPECT_TRUE(a->IsInState("C"));
}

TEST(AnimatorConditions, FloatThresholdsAndExitTime)
{
    struct Row {
        AnimatorConditionMode mode;
        float threshold;
        float value;
        bool fires;
    };
    const Row rows[] = {
        {AnimatorConditionMode::Greater, 0.1f, 0.5f, true},  {AnimatorConditionMode::Greater, 0.1f, 0.1f, false},
        {AnimatorConditionMode::Less, 0.1f, 0.05f, true},    {AnimatorConditionMode::Less, 0.1f, 0.1f, false},
    };
    for (const Row& row : rows) {
        World world;
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("BlendRun", AnimatorParameterType::Float);
        AnimatorState idle;
        idle.name = "Idle";
        c->AddState(idle);
        AnimatorState run;
        run.name = "Run";
        c->AddState(run);
        const int t = c->AddTransition("Idle", "Run", 0.0f);
        c->AddCondition(t, "BlendRun", row.mode, row.threshold);
        auto* a = GameObject::Create()->AddComponent<Animator>();
        a->SetController(c);
        a->SetFloat("BlendRun", row.value);
        world.Tick(FRAME);
        EXPECT_EQ(a->IsInState("Run"), row.fires) << "threshold " << row.threshold << " value " << row.value;
    }

    World world;
    auto c = std::make_shared<AnimatorController>();
    AnimatorState hit;
    hit.name = "Hit";
    hit.loop = false;  // 1 s
    c->AddState(hit);
    AnimatorState rest;
    rest.name = "Rest";
    c->AddState(rest);
    const int t = c->AddTransition("Hit", "Rest", 0.0f);
    c->Transition(t).hasExitTime = true;
    c->Transition(t).exitTime = 1.0f;
    auto* a = GameObject::Create()->AddComponent<Animator>();
    a->SetController(c);
    world.Simulate(0.9f);
    EXPECT_TRUE(a->IsInState("Hit"));
    world.Simulate(0.2f);
    EXPECT_TRUE(a->IsInState("Rest"));
}

// Any-state transitions outrank the current state's wherever they are listed; among either
// kind the first listed that holds fires, and only its triggers are consumed.
TEST(AnimatorConditions, AnyStateTransitionsComeFirstThenListOrder)
{
    struct Case {
        bool go;       // the state's own transitions to B (listed first) and C hold
        bool trigger;  // the any-state transition to D (listed last) holds
        const char* next;
    };
    for (const Case& k : {Case{true, true, "D"}, Case{true, false, "B"}, Case{false, true, "D"}, Case{false, false, ""}}) {
        World world;
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("go", AnimatorParameterType::Bool);
        c->AddParameter("toB", AnimatorParameterType::Trigger);
        c->AddParameter("jump", AnimatorParameterType::Trigger);
        for (const char* name : {"A", "B", "C", "D"}) {
            AnimatorState s;
            s.name = name;
            c->AddState(s);
        }
        const int toB = c->AddTransition("A", "B", 0.5f);
        c->AddCondition(toB, "go", AnimatorConditionMode::If);
        c->AddCondition(toB, "toB", AnimatorConditionMode::If);
        const int toC = c->AddTransition("A", "C", 0.5f);
        c->AddCondition(toC, "go", AnimatorConditionMode::If);
        const int toD = c->AddTransition("*", "D", 0.5f);
        c->AddCondition(toD, "jump", AnimatorConditionMode::If);
        auto* a = GameObject::Create()->AddComponent<Animator>();
        a->SetController(c);
        a->SetBool("go", k.go);
        a->SetTrigger("toB");
        if (k.trigger) a->SetTrigger("jump");
        a->Evaluate(FRAME);
        EXPECT_EQ(a->GetNextStateName(), k.next) << k.go << k.trigger;
        EXPECT_EQ(a->GetBool("toB"), std::string(k.next) != "B") << k.go << k.trigger;  // consumed only by its own firing
        EXPECT_FALSE(a->GetBool("jump")) << k.go << k.trigger;
    }
}

TEST(AnimatorControllerBuild, RejectsDuplicatesAndMismatchedConditions)
{
    LogCapture log;
    AnimatorController c;
    EXPECT_EQ(c.AddParameter("isRun", AnimatorParameterType::Bool), 0);
    EXPECT_EQ(c.AddParameter("isRun", AnimatorParameterType::Float), -1);
    AnimatorState s;
    s.name = "Run";
    EXPECT_EQ(c.AddState(s), 0);
    EXPECT_EQ(c.AddState(s), -1);
    EXPECT_EQ(c.AddTransition("Run", "Fly"), -1);
    const int t = c.AddTransition("*", "Run");
    EXPECT_FALSE(c.AddCondition(t, "isRun", AnimatorConditionMode::Greater, 0.5f));
    EXPECT_FALSE(c.AddCondition(t, "Nope", AnimatorConditionMode::If));
    EXPECT_TRUE(c.AddCondition(t, "isRun", AnimatorConditionMode::IfNot));
    EXPECT_EQ(log.Count(LogType::Error), 5u);
}

namespace {

bool SamePose(const HumanoidPose& a, const HumanoidPose& b)
{
    return a.hipsOffset == b.hipsOffset && a.rotations == b.rotations;
}

// Running animators at distances along z from a main camera at the origin.
class AnimatorDetail : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* eye = GameObject::Create("Camera");
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>();
    }
    Animator* Runner(float z, bool detail, float phase)
    {
        GameObject* g = GameObject::Create("Member");
        g->GetTransform()->SetPosition({0, 0, z});
        auto* a = g->AddComponent<Animator>();
        a->SetController(CharacterController());
        a->SetDetailByDistance(detail);
        a->Play("Run", 0, phase);
        return a;
    }
    // How many of the next `frames` frames changed each one's pose.
    std::vector<int> PoseChanges(const std::vector<Animator*>& animators, int frames)
    {
        std::vector<HumanoidPose> last;
        for (Animator* a : animators) last.push_back(a->GetPose());
        std::vector<int> changed(animators.size(), 0);
        for (int f = 0; f < frames; ++f) {
            world.Tick(FRAME);
            for (std::size_t i = 0; i < animators.size(); ++i) {
                if (!SamePose(animators[i]->GetPose(), last[i])) ++changed[i];
                last[i] = animators[i]->GetPose();
            }
        }
        return changed;
    }
    World world;
};

}  // namespace

// Near the camera a crowd animator poses every frame, beyond DETAIL_NEAR every second frame,
// beyond DETAIL_FAR every fourth; one without detail by distance poses every frame anywhere.
// The state machine's time runs on the same for all.
TEST_F(AnimatorDetail, FarCrowdAnimatorsPoseLessOften)
{
    const struct {
        float z;
        bool detail;
        int poses;  // of 8 frames
    } cases[] = {{5, true, 8}, {30, true, 4}, {60, true, 2}, {60, false, 8}};
    std::vector<Animator*> animators;
    for (const auto& c : cases) animators.push_back(Runner(c.z, c.detail, 0.0f));
    world.Tick(FRAME);
    const std::vector<int> changed = PoseChanges(animators, 8);
    for (std::size_t i = 0; i < animators.size(); ++i) {
        EXPECT_EQ(changed[i], cases[i].poses) << "z " << cases[i].z << " detail " << cases[i].detail;
        EXPECT_NEAR(animators[i]->GetNormalizedTime(), animators[0]->GetNormalizedTime(), 1e-6f);
    }
}

// An animator that comes near or goes far changes its detail within the frames between two
// measurements of its distance.
TEST_F(AnimatorDetail, DetailFollowsAnAnimatorThatMoves)
{
    const struct {
        float from, to;
        int poses;  // of 8 frames, once re-measured
    } cases[] = {{60, 5, 8}, {5, 60, 2}, {5, 30, 4}};
    std::vector<Animator*> animators;
    for (const auto& c : cases) animators.push_back(Runner(c.from, true, 0.0f));
    for (int f = 0; f < 3; ++f) world.Tick(FRAME);
    for (std::size_t i = 0; i < animators.size(); ++i) animators[i]->GetTransform()->SetPosition({0, 0, cases[i].to});
    for (unsigned f = 0; f < Animator::DETAIL_MEASURE_FRAMES; ++f) world.Tick(FRAME);
    const std::vector<int> changed = PoseChanges(animators, 8);
    for (std::size_t i = 0; i < animators.size(); ++i) {
        EXPECT_EQ(changed[i], cases[i].poses) << "from " << cases[i].from << " to " << cases[i].to;
    }
}

// One enabled again (a pooled member taken up elsewhere) is measured on its first frame.
TEST_F(AnimatorDetail, AnAnimatorEnabledAgainIsMeasuredAtOnce)
{
    Animator* a = Runner(60, true, 0.0f);
    for (int f = 0; f < 4; ++f) world.Tick(FRAME);  // its next turn to be measured is 3 frames away
    a->SetEnabled(false);
    a->GetTransform()->SetPosition({0, 0, 5});
    a->SetEnabled(true);
    EXPECT_EQ(PoseChanges({a}, 4)[0], 4);
}

// Far ones at nearly the same phase show one shared pose; near ones keep their own.
TEST_F(AnimatorDetail, FarCrowdAnimatorsShareNearlyEqualPoses)
{
    Animator* farA = Runner(60, true, 0.101f);
    Animator* farB = Runner(61, true, 0.102f);
    Animator* nearA = Runner(5, true, 0.101f);
    Animator* nearB = Runner(6, true, 0.102f);
    for (Animator* a : {farA, farB, nearA, nearB}) a->SetSpeed(0.0f);
    for (int f = 0; f < 4; ++f) world.Tick(FRAME);
    EXPECT_TRUE(SamePose(farA->GetPose(), farB->GetPose()));
    EXPECT_FALSE(SamePose(nearA->GetPose(), nearB->GetPose()));
    EXPECT_FALSE(SamePose(farA->GetPose(), HumanoidPose::Rest()));
}
