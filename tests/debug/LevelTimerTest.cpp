/*
 * Checks the run timer, the debug restart button and the tuning options by raising game events and
 * ticking the world. The timer subscribes in its first frame, starts on OnGameStart, adds up
 * unscaled frame time and, on a win or a loss, stops and logs the run in development builds. Its
 * log line, the restart button and the preference wipe all meet in the stored completed-level
 * count. Since the handlers of an event run in the order they subscribed, the moment a timer is
 * spawned matters to what its line says.
 */
#include <gtest/gtest.h>

#include <string>

#include "crowd/PlayerSettings.h"
#include "debug/DebugScene.h"
#include "debug/DebugTuningOptions.h"
#include "debug/RestartGameDebug.h"
#include "debug/TimerLevelDebug.h"
#include "engine/app/Application.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/debugconsole/DebugOptions.h"
#include "engine/ui/Text.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "saves/Saves.h"

using Modules::Saves::Saves;

namespace {

class LevelTimer : public DebugScene {
protected:
    void SpawnTimer()
    {
        ASSERT_NE(Spawn("templates/debug/debug_overlay.json"), nullptr);
        timer = Find<TimerLevelDebug>("DebugOverlay/Timer");
        label = Find<engine::Text>("DebugOverlay/Timer/Label");
        ASSERT_TRUE(timer && label);
        Step();  // first frame: the timer subscribes
    }
    // A run of exactly `seconds` of unscaled time, in one frame.
    void Run(float seconds)
    {
        // The start event comes first because it resets the clock; the single tick then carries
        // the whole run.
        GameEvents::OnGameStart.Invoke();
        world.Tick(seconds);
    }
    // The "Game Timer: " lines logged so far.
    static std::string TimerLine(const engine::LogCapture& log)
    {
        // Matching lines are joined, so comparing with one expected line also shows that no second
        // one was logged.
        std::string line;
        for (const auto& e : log.Entries()) {
            if (e.message.rfind("Game Timer: ", 0) == 0) line += e.message;
        }
        return line;
    }

    TimerLevelDebug* timer = nullptr;
    engine::Text* label = nullptr;
};

TEST(TimerFormat, MinutesTwoDigitSecondsAndTenths)
{
    std::string out;
    TimerLevelDebug::FormatTime(0, 5, 3, out);
    EXPECT_EQ(out, "0:05:3");
    TimerLevelDebug::FormatTime(12, 59, 9, out);
    EXPECT_EQ(out, "12:59:9");
}

// A run of 26 s is already yellow and one of 35 s red. 25.95 shows tenth 9, as the rest is cut
// off. SecondsLevel counts the whole run: 75.4 s shows 1:15:4, since 75 = 60 + 15, but the level
// is 75. The first row ends red so that the second proves the colour is reset.
TEST_F(LevelTimer, ShowsTheRunLengthAndTurnsYellowThenRed)
{
    SpawnTimer();
    struct Row {
        float seconds;
        const char* shown;
        engine::Color color;
        int secondsLevel;
    } rows[] = {
        {35.0f, "0:35:0", engine::Color::Red(), 35},
        {25.95f, "0:25:9", engine::Color::White(), 25},  // a new run starts white again
        {26.0f, "0:26:0", engine::Color::Yellow(), 26},
        {34.9f, "0:34:9", engine::Color::Yellow(), 34},
        {75.4f, "1:15:4", engine::Color::Red(), 75},
    };
    for (const Row& r : rows) {
        Run(r.seconds);
        EXPECT_EQ(label->GetText(), r.shown) << r.seconds;
        EXPECT_EQ(label->GetColor(), r.color) << r.seconds;
        EXPECT_EQ(TimerLevelDebug::SecondsLevel, r.secondsLevel) << r.seconds;
    }
}

TEST_F(LevelTimer, RunsOnUnscaledTime)
{
    SpawnTimer();
    // On scaled time the 10 s would show as 0:02:5. The scale is global, so it is set back before
    // the test ends.
    engine::Time::SetTimeScale(0.25f);
    Run(10.0f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(label->GetText(), "0:10:0");
}

TEST_F(LevelTimer, TheRunEndStopsTheTimerAndKeepsTheLabel)
{
    SpawnTimer();
    Run(12.5f);
    engine::LogCapture log;
    GameEvents::OnGameLose.Invoke();
    EXPECT_FALSE(timer->IsRunning());
    // A timer still running would reach 42.5 s here and turn red.
    world.Tick(30.0f);
    EXPECT_EQ(label->GetText(), "0:12:5");
    EXPECT_EQ(label->GetColor(), engine::Color::White());
    // The line names the stored count plus one; a fresh store holds 0, hence Level 1.
    EXPECT_EQ(TimerLine(log), "Game Timer: Level 1 0:12:5");
}

// The win's log line reads the completed-level count as it stands when the timer's handler
// runs: before the win's increment if the timer subscribed first, after it otherwise.
TEST_F(LevelTimer, TheWinLineNamesTheLevelAsCountedWhenTheTimerHears)
{
    Saves::LevelComplete().Value(2);
    SpawnTimer();
    // Subscribed after the timer, so the timer's handler still reads 2 and names level 3.
    engine::Subscription increment = GameEvents::OnGameWin.Subscribe([] { Saves::LevelComplete().Add(1); });
    Run(3.0f);
    {
        engine::LogCapture log;
        GameEvents::OnGameWin.Invoke();
        EXPECT_EQ(TimerLine(log), "Game Timer: Level 3 0:03:0");
    }
    increment.Reset();
    engine::Object::Destroy(world.Find("DebugOverlay"));
    Step();

    Saves::LevelComplete().Value(2);
    // Now ahead of the timer: the count is already 3 when the timer's handler runs, giving level
    // 4.
    engine::Subscription first = GameEvents::OnGameWin.Subscribe([] { Saves::LevelComplete().Add(1); });
    SpawnTimer();
    Run(3.0f);
    {
        engine::LogCapture log;
        GameEvents::OnGameWin.Invoke();
        EXPECT_EQ(TimerLine(log), "Game Timer: Level 4 0:03:0");
    }
    first.Reset();
}

TEST_F(LevelTimer, ADestroyedTimerNoLongerListens)
{
    SpawnTimer();
    engine::Object::Destroy(world.Find("DebugOverlay"));
    Step();
    engine::LogCapture log;
    GameEvents::OnGameStart.Invoke();
    GameEvents::OnRestartGame.Invoke();
    EXPECT_EQ(TimerLine(log), "");
}

TEST_F(LevelTimer, OutsideDevelopmentBuildsNoTimerLineIsWritten)
{
    auto* holder = engine::GameObject::Create("Timer");
    holder->AddComponent<TimerLevelDebug>();
    Step();
    // Switched off after the timer subscribed, so the flag has to be read when the line would be
    // logged.
    engine::Application::SetDevelopmentBuild(false);
    engine::LogCapture log;
    GameEvents::OnGameStart.Invoke();
    world.Tick(2.0f);
    GameEvents::OnGameWin.Invoke();
    EXPECT_EQ(TimerLine(log), "");
    EXPECT_EQ(TimerLevelDebug::SecondsLevel, 2) << "the run is still measured";
}

class DebugRestart : public DebugScene {};

TEST_F(DebugRestart, NextLevelAddsToTheStoredCountAndReloadsTheGameScene)
{
    struct Row {
        int value;
        int stored;
    } rows[] = {{3, 8}, {0, 5}};
    for (const Row& r : rows) {
        // 5 + 3 gives 8; a value of 0 leaves 5 and still reloads the scene.
        Saves::LevelComplete().Value(5);
        auto* restart = engine::GameObject::Create("Restart")->AddComponent<RestartGameDebug>();
        restart->OnNextLevelRestartClick(r.value);
        EXPECT_EQ(Saves::LevelComplete().Value(), r.stored);
        Restart();  // what the store holds on disk
        EXPECT_EQ(Saves::LevelComplete().Value(), r.stored) << "stored and saved at once";
        ASSERT_EQ(world.GetActiveScene()->GetName(), "Test") << "the load switches in at the frame's end";
        Step();
        EXPECT_EQ(world.GetActiveScene()->GetName(), "Game");
        EXPECT_EQ(world.GetActiveScene()->GetBuildIndex(), 1);
        // Puts a scene named Test back in charge before Game is unloaded, as the next row expects
        // to start there.
        world.SetActiveScene(world.CreateScene("Test", 1));
        for (engine::Scene* s : world.LoadedScenes()) {
            if (s->GetName() == "Game") world.UnloadScene(s);
        }
    }
}

TEST_F(DebugRestart, HiddenOutsideDevelopmentBuilds)
{
    engine::Application::SetDevelopmentBuild(false);
    auto* holder = engine::GameObject::Create("Restart");
    holder->AddComponent<RestartGameDebug>();
    Step();
    EXPECT_FALSE(holder->ActiveSelf());
}

class TuningOptions : public DebugScene {
protected:
    void SetUp() override
    {
        DebugScene::SetUp();
        DebugTuningOptions::Register(options);
    }
    engine::DebugOptions options;
};

TEST_F(TuningOptions, CombatTimingsReadAndWriteTheGameManagersWorkingSettings)
{
    auto* holder = engine::GameObject::Create("GameManager");
    holder->SetActive(false);  // no level building: only the singleton and its settings
    auto* manager = holder->AddComponent<GameManager>();
    auto settings = std::make_shared<Brisklane::PlayerSettings>();
    settings->EnemyCombat(0.4f);
    settings->PlayerCombat(0.6f);
    // The settings are handed over while the object is inactive, so they are in place when
    // activation makes this manager the instance.
    manager->PlayerSettings(settings);
    holder->SetActive(true);
    ASSERT_EQ(GameManager::Instance(), manager);

    EXPECT_EQ(options.GetValue("EnemyCombat"), 0.4f);
    EXPECT_EQ(options.GetValue("PlayerCombat"), 0.6f);
    EXPECT_TRUE(options.SetValue("EnemyCombat", 1.25f));
    EXPECT_TRUE(options.SetValue("PlayerCombat", 0.75f));
    // Read through the test's own pointer: the option writes into the shared settings object, not
    // into a copy.
    EXPECT_FLOAT_EQ(settings->EnemyCombat(), 1.25f);
    EXPECT_FLOAT_EQ(settings->PlayerCombat(), 0.75f);
}

TEST_F(TuningOptions, CombatTimingsWithoutAGameManagerChangeNothing)
{
    ASSERT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(options.GetValue("EnemyCombat"), 0.0f);
    // True says that the option exists, not that a value was stored.
    EXPECT_TRUE(options.SetValue("PlayerCombat", 2.0f));
}

TEST_F(TuningOptions, DeletePrefsWipesTheSavedStoreAndQuits)
{
    Saves::LevelComplete().Value(7);
    Store().SetFloat("DebugWidgetPositionX", 10.0f);
    // Saved first, so the wipe has to clear the disk as well as memory.
    ASSERT_TRUE(Store().Save());
    ASSERT_FALSE(engine::Application::IsQuitRequested());

    EXPECT_TRUE(options.Invoke("DeletePrefs"));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    Restart();
    EXPECT_TRUE(Store().Keys().empty());
    EXPECT_EQ(Saves::LevelComplete().Value(), 0);
}

}  // namespace
