/*
 * Spawns the debug overlay prefab into a headless world, works its toggles and buttons, and checks
 * what the scene holds afterwards. Each toggle object carries both a Toggle and an
 * EnableDebugPanelWidget: the toggle's state drives the shower, which makes or destroys the
 * widget. Tests that spawn the overlay step one frame before judging it, so its components have
 * run. The crash button tests need no overlay and put the component on a bare object.
 */
#include <gtest/gtest.h>

#include <string>

#include "debug/EnableDebugPanelWidget.h"
#include "debug/ForceCrashButton.h"
#include "debug/PanelWidget.h"
#include "debug/PurchasesInfoController.h"
#include "debug/DebugScene.h"
#include "engine/app/Application.h"
#include "engine/app/Diagnostics.h"
#include "engine/ui/Button.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using DebugPanel::EnableDebugPanelWidget;
using DebugPanel::PanelWidget;
using DebugPanel::WidgetType;

namespace {

class DebugOverlay : public DebugScene {
protected:
    void SpawnOverlay()
    {
        overlay = Spawn("templates/debug/debug_overlay.json");
        ASSERT_NE(overlay, nullptr);
    }
    engine::Toggle* Toggle(const char* name) { return Find<engine::Toggle>(std::string("DebugOverlay/Tools/WidgetToggles/") + name); }
    EnableDebugPanelWidget* Shower(const char* name)
    {
        return Find<EnableDebugPanelWidget>(std::string("DebugOverlay/Tools/WidgetToggles/") + name);
    }
    // Live widgets of a kind anywhere in the scene.
    int WidgetsOf(WidgetType kind) const
    {
        int n = 0;
        for (PanelWidget* w : engine::FindObjectsOfType<PanelWidget>()) n += w->GetWidgetType() == kind ? 1 : 0;
        return n;
    }

    engine::GameObject* overlay = nullptr;
};

TEST_F(DebugOverlay, TheShownWidgetsToggleStartsOnWithoutMakingAnotherWidget)
{
    SpawnOverlay();
    // Looked up before the first frame, so the comparison below shows that the toggle took over
    // the widget saved in the prefab and did not replace it.
    engine::GameObject* saved = world.Find("DebugOverlay/DebugWidget");
    ASSERT_NE(saved, nullptr);
    Step();
    EXPECT_TRUE(Toggle("Base")->IsOn());
    EXPECT_FALSE(Toggle("FpsOnly")->IsOn());
    EXPECT_EQ(Shower("Base")->Widget(), saved);
    EXPECT_EQ(WidgetsOf(WidgetType::Base), 1);
    EXPECT_EQ(WidgetsOf(WidgetType::FpsOnly), 0);
}

TEST_F(DebugOverlay, SwitchingAToggleOffDestroysItsWidgetAndOnAgainMakesAFreshOne)
{
    SpawnOverlay();
    Step();
    // A Ref tests false once its object is destroyed; a raw pointer would give no way to tell.
    const engine::Ref<engine::GameObject> saved = world.Find("DebugOverlay/DebugWidget");
    Toggle("Base")->SetIsOn(false);
    Step();
    EXPECT_FALSE(saved) << "the widget is destroyed";
    EXPECT_EQ(WidgetsOf(WidgetType::Base), 0);

    Toggle("Base")->SetIsOn(true);
    Step();
    engine::GameObject* fresh = Shower("Base")->Widget();
    ASSERT_NE(fresh, nullptr);
    // The saved widget sat under DebugOverlay, while one made by the toggle is a root object.
    EXPECT_EQ(fresh->GetTransform()->GetParent(), nullptr) << "made without a parent";
    EXPECT_EQ(WidgetsOf(WidgetType::Base), 1);

    // Showing twice makes no second widget.
    Shower("Base")->Show();
    Step();
    EXPECT_EQ(Shower("Base")->Widget(), fresh);
    EXPECT_EQ(WidgetsOf(WidgetType::Base), 1);
}

TEST_F(DebugOverlay, ChoosingTheOtherKindSwapsTheWidgets)
{
    SpawnOverlay();
    Step();
    // Only FpsOnly is set. Base must go off by itself, and its widget with it.
    Toggle("FpsOnly")->SetIsOn(true);
    Step();
    EXPECT_FALSE(Toggle("Base")->IsOn()) << "one kind at a time";
    EXPECT_EQ(WidgetsOf(WidgetType::Base), 0);
    EXPECT_EQ(WidgetsOf(WidgetType::FpsOnly), 1);
    EXPECT_NE(world.Find("DebugWidgetFps/Panel/FPS"), nullptr);
}

TEST_F(DebugOverlay, LabelsAndButtonsOfTheToolsStrip)
{
    SpawnOverlay();
    Step();
    EXPECT_EQ(Find<engine::Text>("DebugOverlay/Tools/Version")->GetText(),
              std::string("Build:\n") + engine::Application::Version());
    auto* purchases = Find<engine::Text>("DebugOverlay/Tools/Purchases");
    EXPECT_NE(purchases->GetText().find("USE_INAPPS"), std::string::npos) << purchases->GetText();
    EXPECT_FLOAT_EQ(purchases->GetFontSize(), 22.0f);
    EXPECT_EQ(world.Find("DebugOverlay/Tools/DebugPanel"), nullptr) << "the inert debug-panel button hides";
    EXPECT_NE(world.Find("DebugOverlay/Tools/ForceCrash"), nullptr);
    EXPECT_NE(world.Find("DebugOverlay/Tools/Restart"), nullptr);
    EXPECT_NE(world.Find("DebugOverlay/Timer/Label"), nullptr);
}

TEST_F(DebugOverlay, TheCleanButtonReleasesUnusedAssets)
{
    SpawnOverlay();
    Step();
    int released = 0;
    const auto handle = engine::Diagnostics::AddUnusedAssetReleaser([&released] {
        ++released;
        return std::size_t{0};
    });
    EXPECT_TRUE(Find<engine::Button>("DebugOverlay/Tools/CleanMemory")->Press());
    EXPECT_EQ(released, 1);
    Step(2);
    EXPECT_EQ(released, 1) << "once per click";
    // The callback refers to the local counter, so it has to be unregistered before the test
    // returns.
    engine::Diagnostics::RemoveUnusedAssetReleaser(handle);
}

TEST_F(DebugOverlay, OutsideDevelopmentBuildsTheOverlayIsHiddenButTheTuningOptionsExist)
{
    // Set before the spawn so that the overlay starts under the changed flag; TearDown restores
    // it.
    engine::Application::SetDevelopmentBuild(false);
    // The console is a singleton that outlasts a test, so without this the options found below
    // could be left over from an earlier one.
    engine::DebugConsole::Instance().Options().Clear();
    SpawnOverlay();
    Step();
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(WidgetsOf(WidgetType::Base), 0);
    const engine::DebugOptions& options = engine::DebugConsole::Instance().Options();
    EXPECT_NE(options.FindProperty("EnemyCombat"), nullptr);
    EXPECT_NE(options.FindProperty("PlayerCombat"), nullptr);
    EXPECT_NE(options.FindAction("DeletePrefs"), nullptr);
}

TEST_F(DebugOverlay, ForceCrashButtonIsOfferedInDevelopmentBuildsOnly)
{
    auto* dev = engine::GameObject::Create("DevCrash");
    dev->AddComponent<DebugPanel::ForceCrashButton>();
    // No frame has run since AddComponent: the flag is read while the component is being added.
    EXPECT_TRUE(dev->ActiveSelf());

    engine::Application::SetDevelopmentBuild(false);
    auto* release = engine::GameObject::Create("ReleaseCrash");
    auto* button = release->AddComponent<DebugPanel::ForceCrashButton>();
    EXPECT_FALSE(release->ActiveSelf());
    button->OnClick();  // no crash outside development builds
}

TEST_F(DebugOverlay, ForceCrashLogsAndAborts)
{
    // The threadsafe style runs the test binary again for the child process instead of only
    // forking, so the death check holds up when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* crash = engine::GameObject::Create("Crash")->AddComponent<DebugPanel::ForceCrashButton>();
    // The text is matched against the child's stderr, so the log line has to get there before the
    // abort.
    EXPECT_DEATH(crash->OnClick(), "Forced crash: ForceCrashButton pressed");
}

}  // namespace
