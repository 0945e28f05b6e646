/*
 * Spawns the full debug widget without the overlay and checks its labels, its dragging and its
 * taps. Down, MoveTo and Up each push one pointer event and run one frame, so a gesture is built
 * from separate frames and the widget can tell a tap from a drag. A drag writes the position to
 * the preference store, and a widget reads it back when it is spawned. Log lines update the count
 * labels at once, while the FPS and memory labels are written by frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/EnableDebugPanelWidget.h"
#include "debug/FPSCounter.h"
#include "debug/LogNotification.h"
#include "debug/PanelWidget.h"
#include "debug/UsedMemory.h"
#include "engine/app/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "debug/DebugScene.h"

using DebugPanel::PanelWidget;
using engine::Text;

namespace {

class DebugWidgets : public DebugScene {
protected:
    // The full widget on its own, as a toggle would make it.
    void SpawnWidget()
    {
        ASSERT_NE(Spawn("templates/debug/widget_base.json"), nullptr);
        widget = Find<PanelWidget>("DebugWidget");
        ASSERT_NE(widget, nullptr);
    }
    Text* Label(const std::string& path) { return Find<Text>("DebugWidget/Panel/" + path); }
    glm::vec2 PanelCentre() const { return widget->Panel()->GetScreenRect().Center(); }

    void Down(glm::vec2 p)
    {
        world.GetInput().PushPointerDown(p.x, p.y);
        Step();
    }
    void MoveTo(glm::vec2 p)
    {
        world.GetInput().PushPointerMove(p.x, p.y);
        Step();
    }
    void Up()
    {
        world.GetInput().PushPointerUp();
        Step();
    }

    PanelWidget* widget = nullptr;
};

TEST(FPSCounterFormat, RoundsToAWholeNumberAndShowsNoDigitForZero)
{
    struct Row {
        const char* pattern;
        float rate;
        const char* shown;
    } rows[] = {
        {"FPS: {value}", 60.0001f, "FPS: 60"}, {"FPS: {value}", 59.5f, "FPS: 60"}, {"FPS: {value}", 59.49f, "FPS: 59"},
        {"FPS: {value}", 0.4f, "FPS: "},       {"FPS: {value}", 0.0f, "FPS: "},     {"{value}/{value}", 30.0f, "30/30"},
        {"no token", 60.0f, "no token"},
    };
    // Shared by the rows, so Format has to replace the old text and not append to it.
    std::string out;
    for (const Row& r : rows) {
        DebugPanel::FPSCounter::Format(r.pattern, r.rate, out);
        EXPECT_EQ(out, r.shown) << r.pattern << " at " << r.rate;
    }
}

TEST_F(DebugWidgets, FpsLabelIsWrittenOnTheFirstFrameThenEveryThirdFrame)
{
    SpawnWidget();
    Text* fps = Label("FPS");
    ASSERT_NE(fps, nullptr);
    std::vector<int> rewritten;
    for (int frame = 1; frame <= 10; ++frame) {
        // A rewrite would give the same "FPS: 60" again, so the dash is what makes it visible.
        fps->SetText("-");
        Step();
        if (fps->GetText() != "-") {
            rewritten.push_back(frame);
            EXPECT_EQ(fps->GetText(), "FPS: 60") << "frame " << frame;
        }
    }
    EXPECT_EQ(rewritten, (std::vector<int>{1, 4, 7, 10}));
}

TEST_F(DebugWidgets, LogCountersCountWarningsAndErrorsSinceEnabled)
{
    SpawnWidget();
    Text* warnings = Label("Warnings/Count");
    Text* errors = Label("Errors/Count");
    ASSERT_TRUE(warnings && errors);
    engine::LogCapture log;
    engine::Log::Warning("first warning");
    engine::Log::Warning("second warning");
    engine::Log::Exception("an exception");
    // No frame has run since the lines were logged: the counters write their labels while a line
    // is being logged.
    EXPECT_EQ(warnings->GetText(), "2");
    EXPECT_EQ(errors->GetText(), "1");

    // A plain line counts nothing but writes both labels again.
    warnings->SetText("");
    errors->SetText("");
    engine::Log::Info("plain");
    EXPECT_EQ(warnings->GetText(), "2");
    EXPECT_EQ(errors->GetText(), "1");

    // Enabling again starts from zero; errors and assertions count as errors.
    widget->GetGameObject()->SetActive(false);
    // Logged while the widget is inactive, so it is not counted: the final error count is 2, not
    // 3.
    engine::Log::Error("while hidden");
    widget->GetGameObject()->SetActive(true);
    engine::Log::Error("an error");
    engine::Log::Assert(false, "an assertion");
    EXPECT_EQ(warnings->GetText(), "0");
    EXPECT_EQ(errors->GetText(), "2");
}

TEST_F(DebugWidgets, MemoryIsShownInWholeMiBAndNothingBelowOneMiB)
{
    SpawnWidget();
    auto* memory = Find<DebugPanel::UsedMemory>("DebugWidget/Panel");
    Text* label = Label("Memory");
    ASSERT_TRUE(memory && label);

    // 1572864 bytes are 1.5 MiB, and the fraction is cut off, not rounded.
    memory->ShowBytes(1572864);
    EXPECT_EQ(label->GetText(), "<color=#FFFFFF>1</color>MB");
    ASSERT_EQ(label->Runs().size(), 2u);
    EXPECT_EQ(label->RunText(label->Runs()[0]), "1");
    EXPECT_TRUE(label->Runs()[0].tagged);
    EXPECT_EQ(label->Runs()[0].color, engine::Color::White());
    EXPECT_EQ(label->RunText(label->Runs()[1]), "MB");

    // 1048575 is one byte short of 1 MiB. Figures below the limit leave the last text standing, so
    // the label still shows 1.
    for (long long below : {1048575LL, 0LL, -1LL}) {
        memory->ShowBytes(below);
        EXPECT_EQ(label->GetText(), "<color=#FFFFFF>1</color>MB") << below;
    }
    // 5 * 2^30 bytes are 5 * 1024 = 5120 MiB; the figure needs more than 32 bits, hence LL.
    memory->ShowBytes(5LL << 30);
    EXPECT_EQ(label->GetText(), "<color=#FFFFFF>5120</color>MB");

    // Each frame shows the process's own figure (by the same rule: nothing below 1 MiB).
    Step();
    const std::size_t bytes = engine::Diagnostics::TotalAllocatedMemory();
    const std::string expected = bytes >= static_cast<std::size_t>(DebugPanel::UsedMemory::MIB)
                                     ? "<color=#FFFFFF>" + std::to_string(bytes >> 20) + "</color>MB"
                                     : "<color=#FFFFFF>5120</color>MB";
    EXPECT_EQ(label->GetText(), expected);
}

TEST_F(DebugWidgets, WithoutAStoredPositionTheWidgetStartsAtItsDefault)
{
    SpawnWidget();
    EXPECT_EQ(widget->Panel()->GetAnchoredPosition(), glm::vec2(24.0f, -270.0f));
    // Falling back to the default does not write it to the store.
    EXPECT_FALSE(Store().HasKey(PanelWidget::POSITION_X_KEY));
}

TEST_F(DebugWidgets, ADragStoresThePositionAndTheNextStartPlacesTheWidgetThere)
{
    SpawnWidget();
    Step();
    const glm::vec2 start = PanelCentre();
    Down(start);
    MoveTo(start + glm::vec2(40, -40));
    MoveTo({600, 900});
    Up();

    // The drag put the widget's pivot (its top-left corner) under the finger.
    const glm::vec2 placed = widget->Panel()->GetAnchoredPosition();
    EXPECT_NEAR(placed.x, 600.0f, 0.01f);
    // The pointer's y counts up from the bottom of a 1920 high screen and the anchored y from the
    // top, so 900 becomes 900 - 1920 = -1020.
    EXPECT_NEAR(placed.y, 900.0f - 1920.0f, 0.01f);
    EXPECT_FLOAT_EQ(Store().GetFloat(PanelWidget::POSITION_X_KEY), placed.x);
    EXPECT_FLOAT_EQ(Store().GetFloat(PanelWidget::POSITION_Y_KEY), placed.y);
    EXPECT_TRUE(Store().HasUnsavedChanges()) << "the drag itself does not save the store";
    EXPECT_FALSE(engine::DebugConsole::Instance().IsPanelShown()) << "a drag is not a tap";

    // The store's next save takes the position to disk; the next start reads it.
    ASSERT_TRUE(Store().Save());
    // The old widget goes first, so that the lookup in SpawnWidget can only find the new one.
    engine::Object::Destroy(widget->GetGameObject());
    Step();
    Restart();
    SpawnWidget();
    EXPECT_EQ(widget->Panel()->GetAnchoredPosition(), placed);
}

TEST_F(DebugWidgets, ATapOpensTheConsoleOnTheGameEventsTab)
{
    SpawnWidget();
    Step();
    Down(PanelCentre());
    Up();
    EXPECT_TRUE(engine::DebugConsole::Instance().IsPanelShown());
    EXPECT_EQ(engine::DebugConsole::Instance().CurrentTab(), engine::DebugTab::GameEvents);
    EXPECT_FALSE(Store().HasKey(PanelWidget::POSITION_X_KEY)) << "a tap does not move the widget";
}

TEST_F(DebugWidgets, ATapLeavesTheConsolesEntryCodeInForce)
{
    engine::DebugConsole::Instance().SetEntryCode("2468");
    SpawnWidget();
    Step();
    Down(PanelCentre());
    Up();
    // A tap asks for the panel but cannot skip the code, so the console stops at the prompt.
    EXPECT_EQ(engine::DebugConsole::Instance().PanelState(), engine::DebugPanelState::AwaitingCode);
    // The console outlives the test, so its setting is put back.
    engine::DebugConsole::Instance().SetEntryCode("");
}

TEST_F(DebugWidgets, ATapAfterADragStillOpensTheConsole)
{
    SpawnWidget();
    Step();
    const glm::vec2 start = PanelCentre();
    Down(start);
    MoveTo(start + glm::vec2(0, -80));
    Up();
    // Makes sure the first gesture really counted as a drag; otherwise the last check would prove
    // nothing.
    ASSERT_FALSE(engine::DebugConsole::Instance().IsPanelShown());
    Down(PanelCentre());
    Up();
    EXPECT_TRUE(engine::DebugConsole::Instance().IsPanelShown()) << "each press starts as a tap";
}

}  // namespace
