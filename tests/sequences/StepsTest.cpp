/*
 * Runs step lists on a BaseSequence and counts the frames they take, and drives the FadeAlpha
 * routine on its own. BuildRunner starts the list, so the first step has already run up to its
 * first wait when it returns; whatever that step depends on, such as the time scale or stored
 * consent, has to be set before. From there progress comes from Tick, and the tests compare
 * IsPlaying and the state of the targets after a known number of frames. The tests that count fade
 * frames use 0.25 s, which a float holds exactly, so the elapsed times add up without rounding.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "saves/FreshPrefs.h"
#include "sequences/FadeAlpha.h"
#include "sequences/SequenceHost.h"
#include "ui/manager/UI.h"

namespace {

// Runs a routine on a bare host component so its frames can be counted.
class Host final : public engine::Component {};

// FreshPrefs is the base, so it is set up before the world member and torn down after it.
class Steps : public FreshPrefs {
protected:
    engine::World world;
    void Tick(int frames = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }
};

// No Tick is needed: with nothing to wait for, the run is over before BuildRunner returns.
TEST_F(Steps, EmptyListEndsInTheFrameItStarts)
{
    BaseSequence* runner = BuildRunner("[]");
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->IsPlaying());
}

TEST_F(Steps, SetActiveObjectThenOpenPanelTakeOneFrameEach)
{
    BuildTree(R"({"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "UI", "_initPanelId": 0, "_canvasPanels": ["Start", "Play"], "_templatePanels": []}],
        "children": [{"name": "Start", "components": [{"type": "Panel", "_id": "StartPanel"}]},
                     {"name": "Play", "active": false, "components": [{"type": "Panel", "_id": "GamePlayPanel"}]}]})");
    ASSERT_NE(Modules::UI::UI::Instance(), nullptr);
    Tick();
    ASSERT_EQ(Modules::UI::UI::Instance()->CurrentPanelId(), 0);

    // The canvas is built and its first panel open before the runner starts, so the change from
    // panel 0 to 1 below can come only from the OpenPanel step.
    BaseSequence* runner = BuildRunner(
        R"([{"type": "SetActiveObject", "_objects": ["A", "B"], "_setActive": true},
            {"type": "OpenPanel", "_panelId": "GamePlayPanel"}])",
        R"([{"name": "A", "active": false}, {"name": "B", "active": false}])");
    ASSERT_NE(runner, nullptr);
    engine::GameObject* root = runner->GetGameObject();
    // The first step has acted inside BuildRunner, but OpenPanel has not: the panel is still 0.
    // The next Tick opens panel 1 while the run goes on, and the one after it ends the run, which
    // makes two steps and two frames.
    EXPECT_TRUE(root->GetTransform()->Find("A")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(root->GetTransform()->Find("B")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Modules::UI::UI::Instance()->CurrentPanelId(), 0);

    Tick();
    EXPECT_EQ(Modules::UI::UI::Instance()->CurrentPanelId(), 1);
    EXPECT_TRUE(runner->IsPlaying());
    Tick();
    EXPECT_FALSE(runner->IsPlaying());
}

TEST_F(Steps, DestroySceneObjectAndOneFrameStepsEachTakeOneFrame)
{
    BaseSequence* runner = BuildRunner(
        R"([{"type": "DestroySceneObject", "_gameObject": "Doomed"}, {"type": "WaitOneFrame"}, {"type": "LoadBanner"}])",
        R"([{"name": "Doomed"}])");
    ASSERT_NE(runner, nullptr);
    // A Ref, since the object is destroyed during the first Tick. It can still be found here,
    // although the destroy step has already started.
    engine::Ref<engine::GameObject> doomed = runner->GetGameObject()->GetTransform()->Find("Doomed")->GetGameObject();
    Tick();
    EXPECT_FALSE(doomed);
    Tick();
    EXPECT_TRUE(runner->IsPlaying());
    Tick();
    EXPECT_FALSE(runner->IsPlaying());
}

TEST_F(Steps, EveryEnableStartsTheListAgain)
{
    BaseSequence* runner = BuildRunner(R"([{"type": "WaitOneFrame"}, {"type": "SetActiveObject", "_objects": ["A"], "_setActive": false}])",
                                       R"([{"name": "A"}])");
    ASSERT_NE(runner, nullptr);
    engine::GameObject* a = runner->GetGameObject()->GetTransform()->Find("A")->GetGameObject();
    Tick(3);
    EXPECT_FALSE(a->ActiveSelf());
    // Undoes the first run's effect, so that A turning inactive again proves a second run. After
    // the object is switched off and on, A stays active for one frame because the list begins
    // again at WaitOneFrame, not at the step that hides A.
    a->SetActive(true);
    runner->GetGameObject()->SetActive(false);
    runner->GetGameObject()->SetActive(true);
    EXPECT_TRUE(a->ActiveSelf());
    Tick();
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(Steps, WaitForSecondStretchesWithTheTimeScale)
{
    struct Row {
        float timeScale;
        float seconds;  // unscaled seconds the step takes
    };
    for (Row row : {Row{1.0f, 3.0f}, Row{0.5f, 6.0f}}) {
        SCOPED_TRACE(row.timeScale);
        // Set before BuildRunner, which starts the wait.
        engine::Time::SetTimeScale(row.timeScale);
        BaseSequence* runner = BuildRunner(R"([{"type": "WaitForSecond", "_time": 3}])");
        ASSERT_NE(runner, nullptr);
        // At scale 1 this is 29 frames of 0.1 s, or 2.9 s of the 3 s wait. At scale 0.5 it is 59
        // frames, which count as 2.95 s. The two frames that follow, where one would do on paper,
        // absorb rounding in the summed time.
        Tick(static_cast<int>(row.seconds * 10) - 1, 0.1f);
        EXPECT_TRUE(runner->IsPlaying());
        Tick(2, 0.1f);
        EXPECT_FALSE(runner->IsPlaying());
        // Removes this row's runner before the next row builds its own under another time scale.
        engine::Object::Destroy(runner->GetGameObject());
        Tick();
    }
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Steps, ConsentGateWithStoredConsentTakesOneFrame)
{
    // Stored before the runner exists, because the gate is its first step and starts inside
    // BuildRunner. Even with consent given, the step still uses up one frame.
    Modules::Saves::Saves::PrivacyPolicy().Value(1);
    BaseSequence* runner = BuildRunner(R"([{"type": "ShowPrivacyPolicy"}])");
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(runner->IsPlaying());
    Tick();
    EXPECT_FALSE(runner->IsPlaying());
}

TEST_F(Steps, ConsentGateHoldsTheRunUntilConsentIsAssigned)
{
    BaseSequence* runner = BuildRunner(
        R"([{"type": "ShowPrivacyPolicy"}, {"type": "SetActiveObject", "_objects": ["Next"], "_setActive": true}])",
        R"([{"name": "Next", "active": false}])");
    ASSERT_NE(runner, nullptr);
    engine::GameObject* next = runner->GetGameObject()->GetTransform()->Find("Next")->GetGameObject();
    // Two seconds of frames without consent must not open the gate. Once the value is assigned, a
    // single Tick both ends the gate and runs the step behind it.
    Tick(120);
    EXPECT_TRUE(runner->IsPlaying());
    EXPECT_FALSE(next->ActiveSelf());
    Modules::Saves::Saves::PrivacyPolicy().Value(1);
    Tick();
    EXPECT_TRUE(next->ActiveSelf());
}

// The fade loop itself, one write at a time, with the frame each write happened in.
struct FadeRow {
    // Used as the test's name suffix, so it is limited to letters, digits and underscores.
    const char* name;
    float time;
    bool writeEndAfter;
    std::vector<float> fractions;  // of the way from start (2) to end (6), in write order
    int frames;                    // frames until the routine has ended
};

// Steps already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second copy of that base.
class Fade : public Steps, public ::testing::WithParamInterface<FadeRow> {};

TEST_P(Fade, WritesAlongTheWayThenEnds)
{
    const FadeRow& row = GetParam();
    // Gives the world a 0.25 s frame time before the routine starts. The first pass runs outside a
    // frame and uses that value, which is why a one second fade begins with the fraction 0.25 and
    // not 0.
    Tick(1, 0.25f);
    engine::GameObject* g = engine::GameObject::Create("Host");
    Host* host = g->AddComponent<Host>();
    std::vector<float> writes;
    // The lambda keeps a reference to writes, so the vector must outlive the routine.
    engine::Coroutine run =
        host->StartCoroutine(FadeAlpha(2.0f, 6.0f, row.time, [&writes](float a) { writes.push_back(a); }, row.writeEndAfter));
    int frames = 0;
    while (!run.IsDone() && frames < 20) {
        Tick(1, 0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, row.frames);
    // Stops the test on a wrong count, since the loop below indexes fractions by the position in
    // writes. A fraction of 0.25 stands for 2 + 4 * 0.25 = 3.
    ASSERT_EQ(writes.size(), row.fractions.size());
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_FLOAT_EQ(writes[i], 2.0f + 4.0f * row.fractions[i]) << i;
}

// With 0.25 s frames, one second gives 0.25, 0.5, 0.75 and 1, then one more pass held at 1. The
// closing write adds a sixth value but no frame, as the text row shows with five values in the
// same 6 frames. A time of 0 still makes one pass, at the end value. A negative time makes none,
// leaving just the closing write, or nothing when that is off.
INSTANTIATE_TEST_SUITE_P(Table, Fade,
                         ::testing::Values(FadeRow{"OneSecond", 1.0f, true, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}, 6},
                                           FadeRow{"OneSecondText", 1.0f, false, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, 6},
                                           FadeRow{"Zero", 0.0f, true, {1.0f, 1.0f}, 2},
                                           FadeRow{"Negative", -1.0f, true, {1.0f}, 1},
                                           FadeRow{"NegativeText", -1.0f, false, {}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Steps, FadeStepsKeepTheColourAndEndAtTheEndValue)
{
    // The first fade starts inside BuildRunner and uses this frame's 0.25 s. That is half of its
    // 0.5 s, so the group's alpha, going from 1 to 0, reads 0.5 before the next Tick.
    Tick(1, 0.25f);
    BaseSequence* runner = BuildRunner(
        R"([{"type": "FadeAlphaCanvasGroup", "_canvasGroups": "Group", "_start": 1, "_end": 0, "_time": 0.5},
            {"type": "FadeAlphaUiImage", "_image": "Picture", "_start": 0, "_end": 1, "_time": 0.5},
            {"type": "FadeTextColor", "_text": "Label", "_start": 1, "_end": 0.25, "_time": 0.5}])",
        R"([{"name": "Group", "components": [{"type": "CanvasGroup"}]},
            {"name": "Picture", "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 0.9]}]},
            {"name": "Label", "components": [{"type": "TextMesh", "color": [0.1, 0.3, 0.5, 1]}]}])");
    ASSERT_NE(runner, nullptr);
    auto* root = runner->GetGameObject()->GetTransform();
    auto* group = root->Find("Group")->GetGameObject()->GetComponent<engine::CanvasGroup>();
    auto* image = root->Find("Picture")->GetGameObject()->GetComponent<engine::Image>();
    auto* text = root->Find("Label")->GetGameObject()->GetComponent<engine::TextMesh>();
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.5f);  // first pass writes at once
    int frames = 0;
    while (runner->IsPlaying() && frames < 40) {
        Tick(1, 0.25f);
        ++frames;
    }
    // The first fade began outside a frame and ends in the 4th; each later one begins in the
    // frame the previous ended and takes 3 more.
    EXPECT_EQ(frames, 10);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
    const engine::Color ic = image->GetColor();
    // Red, green and blue must keep their authored values while alpha takes the fade's end: the
    // picture goes from an authored 0.9 to 1, the label from 1 to 0.25.
    EXPECT_FLOAT_EQ(ic.r, 0.2f);
    EXPECT_FLOAT_EQ(ic.b, 0.6f);
    EXPECT_FLOAT_EQ(ic.a, 1.0f);
    const engine::Color tc = text->GetColor();
    EXPECT_FLOAT_EQ(tc.g, 0.3f);
    EXPECT_FLOAT_EQ(tc.a, 0.25f);
}

TEST_F(Steps, NegativeFadeTimeWritesTheEndAtOnceExceptForText)
{
    BaseSequence* runner = BuildRunner(
        R"([{"type": "FadeAlphaUiImage", "_image": "Picture", "_start": 0, "_end": 0.3, "_time": -1},
            {"type": "FadeTextColor", "_text": "Label", "_start": 0, "_end": 0.3, "_time": -1}])",
        R"([{"name": "Picture", "components": [{"type": "Image", "color": [1, 1, 1, 1]}]},
            {"name": "Label", "components": [{"type": "TextMesh", "color": [1, 1, 1, 0.8]}]}])");
    ASSERT_NE(runner, nullptr);
    auto* root = runner->GetGameObject()->GetTransform();
    EXPECT_FLOAT_EQ(root->Find("Picture")->GetGameObject()->GetComponent<engine::Image>()->GetColor().a, 0.3f);
    // Each of the two steps takes one frame, which leaves one to spare.
    Tick(3);
    EXPECT_FALSE(runner->IsPlaying());
    EXPECT_FLOAT_EQ(root->Find("Label")->GetGameObject()->GetComponent<engine::TextMesh>()->GetColor().a, 0.8f);
}

}  // namespace
