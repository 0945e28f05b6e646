#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "app/TraceWriter.h"
#include "debug/PanelWidget.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "saves/FreshPrefs.h"

namespace {

using engine::DebugConsole;
using nlohmann::json;

class GameEventsTab : public FreshPrefs {
protected:
    void SetUp() override
    {
        FreshPrefs::SetUp();
        _wasDevelopment = engine::Application::IsDevelopmentBuild();
        engine::Application::SetDevelopmentBuild(true);  // the overlay with its widget is shown
        console.SetEntryCode("");
        console.HidePanel();
        console.ClearGameEvents();
    }
    void TearDown() override
    {
        console.HidePanel();
        console.ClearGameEvents();
        engine::Application::SetDevelopmentBuild(_wasDevelopment);
        if (_file != nullptr) std::fclose(_file);
        FreshPrefs::TearDown();
    }

    // The trace's records, as its file holds them.
    std::vector<json> TraceRecords()
    {
        std::fflush(_file);
        std::rewind(_file);
        std::vector<json> out;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, _file) != nullptr) out.push_back(json::parse(buffer));
        return out;
    }

    void Frame(engine::World& world)
    {
        world.Tick(1.0f / 60.0f);
        ++_frame;
    }

    DebugConsole& console = DebugConsole::Instance();
    std::FILE* _file = std::tmpfile();
    long long _frame = 0;

private:
    bool _wasDevelopment = true;
    engine::LogCapture _quiet;
};

}  // namespace

// The console's list is the trace's own records of the run's events, not a second account
// of them; a tap on the debug widget shows it.
TEST_F(GameEventsTab, TheWidgetTapShowsTheScriptedRunsEventsInOrder)
{
    ASSERT_NE(_file, nullptr);
    engine::World world(7);
    auto owned = std::make_unique<throng::TraceWriter>(_file);
    throng::TraceWriter* trace = owned.get();
    trace->ShowInConsole(&console);
    trace->StopAt("win");
    world.AddSystem(std::move(owned));

    // Fresh saves: the first tap accepts the privacy notice, the second starts level 1, then
    // the finger holds the crowd running.
    throng::Script script;
    std::string error;
    ASSERT_TRUE(throng::ParseScript("{\"t\":1.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                                    "{\"t\":1.05,\"pointer\":\"up\"}\n"
                                    "{\"t\":1.5,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                                    "{\"t\":1.55,\"pointer\":\"up\"}\n"
                                    "{\"t\":2.0166667,\"pointer\":\"down\",\"x\":540,\"y\":1500}\n",
                                    "hold", script, error))
        << error;
    throng::ScriptPlayer player(script);
    GameManager::OverrideFirstLevel(0);
    ASSERT_TRUE(throng::StartFirstScene(throng::Options{}));
    while (!trace->StopReached() && _frame < 60 * 60) {
        player.BeforeFrame(world, static_cast<double>(_frame) / 60.0);
        Frame(world);
    }
    ASSERT_TRUE(trace->StopReached()) << "level 1 is won by holding on; frames " << _frame << ", records " << TraceRecords().size() << ", last " << TraceRecords().back().dump();
    EXPECT_EQ(console.PanelState(), engine::DebugPanelState::Hidden) << "nothing opened the console yet";

    // Let go, then tap the widget.
    world.GetInput().PushPointerUp();
    Frame(world);
    DebugPanel::PanelWidget* widget = engine::FindObjectOfType<DebugPanel::PanelWidget>();
    ASSERT_NE(widget, nullptr);
    const glm::vec2 at = widget->Panel()->GetScreenRect().Center();
    world.GetInput().PushPointerDown(at.x, at.y);
    Frame(world);
    world.GetInput().PushPointerUp();
    Frame(world);
    EXPECT_TRUE(console.IsPanelShown());
    EXPECT_EQ(console.CurrentTab(), engine::DebugTab::GameEvents);

    // Every event record of the trace but the log's, in the trace's order, word for word.
    std::vector<std::string> expected;
    for (const json& r : TraceRecords()) {
        if (r.contains("event") && r["event"] != "log") expected.push_back(r.dump());
    }
    std::vector<std::string> shown;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < console.GameEventCount(); ++i) {
        shown.push_back(json::parse(console.GameEvent(i).record).dump());
        names.push_back(console.GameEvent(i).name);
        EXPECT_EQ(json::parse(console.GameEvent(i).record)["event"], names.back());
    }
    EXPECT_EQ(shown, expected);

    // The run's phases, newest last: the start, gates on the way, the finish's stop, the win.
    std::vector<std::string> phases;
    for (const std::string& n : names) {
        if (n == "start" || n == "stop" || n == "win" || (n == "gate" && (phases.empty() || phases.back() != "gate"))) phases.push_back(n);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"start", "gate", "stop", "win"}));
    EXPECT_EQ(names.front(), "panel") << "the start screen opens before the run";
}
