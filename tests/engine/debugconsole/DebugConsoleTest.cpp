/*
 * Exercises the debug console through its public interface: log lines and game events kept in two
 * bounded buffers, and a panel that may sit behind an entry code. Messages reach a console through
 * the static Log calls, so a test builds its console first and logs afterwards. The fixture
 * removes THRONG_CONSOLE_CODE before each test body, because a console built while it is set
 * starts with a code. The last two tests stand outside the fixture and cover the tab numbers and
 * names, and the shared instance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/debugconsole/DebugConsole.h"

using engine::DebugConsole;
using engine::DebugPanelState;
using engine::DebugTab;
using engine::Log;
using engine::LogCapture;
using engine::LogType;

namespace {

// Consoles under test start without a code, whatever the developer's environment says.
class DebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string, since the pointer from getenv may stop being valid once the
        // environment changes. An unset variable leaves _savedCode empty.
        if (const char* v = std::getenv("THRONG_CONSOLE_CODE")) _savedCode = v;
        unsetenv("THRONG_CONSOLE_CODE");
    }
    void TearDown() override
    {
        if (!_savedCode.empty()) setenv("THRONG_CONSOLE_CODE", _savedCode.c_str(), 1);
    }
    // Lives as long as the fixture and records what a test logs; StopsListeningWhenDestroyed
    // counts on that.
    LogCapture _silence;
    std::string _savedCode;
};

}  // namespace

TEST_F(DebugConsoleTest, BuffersLinesInOrderAndCountsWarningsAndErrors)
{
    DebugConsole console;
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    // Assert logs only when its condition is false, so the seven calls here leave six lines.
    Log::Assert(true, "not logged");
    Log::Assert(false, "asserted");
    Log::Exception("thrown");
    Log::Warning("again");

    ASSERT_EQ(console.LogLineCount(), 6u);
    const std::pair<LogType, const char*> expected[] = {
        {LogType::Info, "hello"},     {LogType::Warning, "careful"}, {LogType::Error, "broken"},
        {LogType::Assert, "asserted"}, {LogType::Exception, "thrown"}, {LogType::Warning, "again"},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(console.LogLine(i).type, expected[i].first) << i;
        EXPECT_EQ(console.LogLine(i).text, expected[i].second) << i;
    }
    EXPECT_EQ(console.WarningCount(), 2u);
    EXPECT_EQ(console.ErrorCount(), 3u);  // error, assert and exception
}

TEST_F(DebugConsoleTest, KeepsOnlyTheNewestLinesAndClearRestartsTheBuffer)
{
    const std::size_t cap = DebugConsole::LOG_CAPACITY;
    // Cleared while still filling up, and cleared after wrapping around.
    for (const std::size_t before : {std::size_t{3}, cap + 7}) {
        DebugConsole console;
        for (std::size_t i = 0; i < before; ++i) Log::Info("old " + std::to_string(i));
        ASSERT_EQ(console.LogLineCount(), std::min(before, cap));
        EXPECT_EQ(console.LogLine(0).text, "old " + std::to_string(before > cap ? before - cap : 0));
        EXPECT_EQ(console.LogLine(console.LogLineCount() - 1).text, "old " + std::to_string(before - 1));

        console.ClearLog();
        EXPECT_EQ(console.LogLineCount(), 0u);
        // Two more than the capacity, so the restarted buffer has to wrap as well: "new 0" and
        // "new 1" drop out and index i holds number i + 2. A start position left over from before
        // the clear would show up as shifted lines.
        for (std::size_t i = 0; i < cap + 2; ++i) Log::Warning("new " + std::to_string(i));
        ASSERT_EQ(console.LogLineCount(), cap);
        for (std::size_t i = 0; i < cap; ++i) {
            ASSERT_EQ(console.LogLine(i).text, "new " + std::to_string(i + 2)) << "before=" << before << " i=" << i;
        }
        // The total includes lines that were overwritten or cleared: for before = 3 it is 3 + cap
        // + 2.
        EXPECT_EQ(console.TotalLogged(), before + cap + 2);
        EXPECT_EQ(console.WarningCount(), cap + 2);  // counters survive ClearLog
    }
}

TEST_F(DebugConsoleTest, KeepsTheNewestGameEventsInOrderApartFromTheLog)
{
    DebugConsole console;
    const std::size_t cap = DebugConsole::EVENT_CAPACITY;
    console.AddGameEvent("start", R"({"step":0,"t":0,"event":"start","level":1})");
    EXPECT_EQ(console.GameEventCount(), 1u);
    EXPECT_EQ(console.GameEvent(0).name, "start");
    EXPECT_EQ(console.GameEvent(0).record, R"({"step":0,"t":0,"event":"start","level":1})");
    EXPECT_EQ(console.LogLineCount(), 0u) << "events are not log lines";

    // One start plus cap + 4 deaths make cap + 5 events, five too many. The start and deaths 0 to
    // 3 go, which leaves death 4 as the oldest and death cap + 3 as the newest.
    for (std::size_t i = 0; i < cap + 4; ++i) console.AddGameEvent("death", std::to_string(i));
    ASSERT_EQ(console.GameEventCount(), cap);
    EXPECT_EQ(console.GameEvent(0).record, "4");  // the start and the first deaths were dropped
    EXPECT_EQ(console.GameEvent(cap - 1).record, std::to_string(cap + 3));
    EXPECT_EQ(console.TotalGameEvents(), cap + 5);

    console.ClearGameEvents();
    EXPECT_EQ(console.GameEventCount(), 0u);
    // The buffer had wrapped before the clear, yet the next event must be found at index 0.
    console.AddGameEvent("win", "w");
    ASSERT_EQ(console.GameEventCount(), 1u);
    EXPECT_EQ(console.GameEvent(0).name, "win");
    EXPECT_EQ(console.GameEvent(0).record, "w");
}

TEST_F(DebugConsoleTest, StopsListeningWhenDestroyed)
{
    // Held by pointer so that the console's life can end between two log calls while the fixture's
    // capture keeps listening.
    auto* console = new DebugConsole();
    Log::Info("seen");
    EXPECT_EQ(console->LogLineCount(), 1u);
    delete console;
    Log::Info("after");  // a dangling subscription would be a use-after-free here
    // Counting both messages proves that the second one really was logged after the console had
    // gone.
    EXPECT_EQ(_silence.Count(LogType::Info), 2u);
}

TEST_F(DebugConsoleTest, PanelOpensOnTheAskedTabWithoutACode)
{
    DebugConsole console;
    EXPECT_FALSE(console.IsPanelShown());
    EXPECT_EQ(console.PanelState(), DebugPanelState::Hidden);

    console.ShowPanel(DebugTab::GameEvents);
    EXPECT_TRUE(console.IsPanelShown());
    EXPECT_EQ(console.CurrentTab(), DebugTab::GameEvents);
    console.ShowPanel(DebugTab::Options);  // already open: switches tab
    EXPECT_EQ(console.CurrentTab(), DebugTab::Options);
    console.HidePanel();
    EXPECT_FALSE(console.IsPanelShown());
    EXPECT_FALSE(console.EnterCode(""));  // no prompt pending
    EXPECT_FALSE(console.IsPanelShown());
}

TEST_F(DebugConsoleTest, EntryCodeGatesThePanelUntilEntered)
{
    DebugConsole console;
    console.SetEntryCode("4711");
    console.ShowPanel(DebugTab::Profiler);
    EXPECT_EQ(console.PanelState(), DebugPanelState::AwaitingCode);
    EXPECT_FALSE(console.IsPanelShown());

    // One wrong digit, then a matching prefix: the whole string has to match, and a failed try
    // leaves the prompt open for another.
    EXPECT_FALSE(console.EnterCode("4712"));
    EXPECT_FALSE(console.EnterCode("471"));
    EXPECT_EQ(console.PanelState(), DebugPanelState::AwaitingCode);

    EXPECT_TRUE(console.EnterCode("4711"));
    EXPECT_TRUE(console.IsPanelShown());
    // The tab asked for before the prompt is remembered and opened once the code is accepted.
    EXPECT_EQ(console.CurrentTab(), DebugTab::Profiler);

    // Accepted for the session: the next open needs no code.
    console.HidePanel();
    console.ShowPanel(DebugTab::Console);
    EXPECT_TRUE(console.IsPanelShown());

    // A new code must be entered again; hiding cancels the prompt.
    console.HidePanel();
    console.SetEntryCode("0000");
    console.ShowPanel(DebugTab::Console);
    EXPECT_EQ(console.PanelState(), DebugPanelState::AwaitingCode);
    console.HidePanel();
    EXPECT_EQ(console.PanelState(), DebugPanelState::Hidden);
    // The code is right but refused, because hiding ended the prompt.
    EXPECT_FALSE(console.EnterCode("0000"));
    EXPECT_FALSE(console.IsPanelShown());
}

TEST_F(DebugConsoleTest, EntryCodeComesFromTheEnvironment)
{
    setenv("THRONG_CONSOLE_CODE", "open sesame", 1);
    // The variable is read during construction, so withCode keeps its code although the variable
    // is removed right after it, and the console built next has none.
    DebugConsole withCode;
    unsetenv("THRONG_CONSOLE_CODE");
    DebugConsole without;

    EXPECT_TRUE(withCode.HasEntryCode());
    withCode.ShowPanel(DebugTab::Console);
    EXPECT_EQ(withCode.PanelState(), DebugPanelState::AwaitingCode);
    EXPECT_TRUE(withCode.EnterCode("open sesame"));

    EXPECT_FALSE(without.HasEntryCode());
    without.ShowPanel(DebugTab::Console);
    EXPECT_TRUE(without.IsPanelShown());
}

TEST(DebugTab, NumbersAndNamesAreStable)
{
    // Game data refers to tabs by number; 7 is the game-events tab.
    EXPECT_EQ(static_cast<int>(DebugTab::GameEvents), 7);
    // Tabs are numbered 0 to 7, which the loop below walks through. A tab added with a higher
    // count but no name would come out as "?" there and fail.
    EXPECT_EQ(engine::DEBUG_TAB_COUNT, 8);
    EXPECT_STREQ(engine::DebugTabName(DebugTab::Console), "Console");
    EXPECT_STREQ(engine::DebugTabName(DebugTab::Options), "Options");
    EXPECT_STREQ(engine::DebugTabName(DebugTab::Profiler), "Profiler");
    EXPECT_STREQ(engine::DebugTabName(static_cast<DebugTab>(99)), "?");
    for (int i = 0; i < engine::DEBUG_TAB_COUNT; ++i) {
        EXPECT_STRNE(engine::DebugTabName(static_cast<DebugTab>(i)), "?") << i;
    }
}

TEST(DebugConsoleInstance, IsOneProcessWideConsoleFedByTheLog)
{
    LogCapture silence;
    DebugConsole& console = DebugConsole::Instance();
    EXPECT_EQ(&console, &DebugConsole::Instance());
    // The instance may already hold lines logged earlier in the process, so the test compares
    // totals before and after instead of expecting fixed counts.
    const std::size_t before = console.TotalLogged();
    Log::Info("to the instance");
    EXPECT_EQ(console.TotalLogged(), before + 1);
    EXPECT_EQ(console.LogLine(console.LogLineCount() - 1).text, "to the instance");
}
