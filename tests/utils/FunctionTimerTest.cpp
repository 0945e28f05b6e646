/*
 * Drives FunctionTimer through a World's clock and checks when callbacks run and how names, time
 * scale and scene unloading affect them. The world-driven tests queue callbacks from Mark(),
 * advance time with Tick or Simulate, then compare the ids collected in ran. Two short tests at
 * the end cover console filtering and replacing one vector component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "utils/Console.h"
#include "utils/FunctionTimer.h"
#include "utils/VectorExtensions.h"

using Brisklane::FunctionTimer;
using namespace engine;

namespace {

class Timers : public ::testing::Test {
protected:
    World world;
    std::vector<std::string> ran;
    std::function<void()> Mark(const std::string& id)
    {
        // The id is copied because the argument may be a temporary, gone before the timer fires.
        // The fixture is held by pointer, so a callback must not outlive it.
        return [this, id] { ran.push_back(id); };
    }
};

}  // namespace

TEST_F(Timers, ZeroDelayRunsOnTheFirstTickNeverInsideCreate)
{
    FunctionTimer::Create(Mark("a"), 0.0f);
    // A negative delay counts as already expired, so it runs on the same tick as the zero one, in
    // creation order.
    FunctionTimer::Create(Mark("b"), -1.0f);
    EXPECT_TRUE(ran.empty());
    world.Tick(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    world.Simulate(0.5f);
    EXPECT_EQ(ran.size(), 2u);  // exactly once each
    EXPECT_TRUE(FunctionTimer::PendingTimers().empty());
    EXPECT_EQ(world.Find("FunctionTimer Object "), nullptr);  // their objects are gone
}

TEST_F(Timers, DelayCountsScaledTimeUnlessUnscaled)
{
    FunctionTimer::Create(Mark("scaled"), 0.5f);
    FunctionTimer::Create(Mark("unscaled"), 0.5f, "u", true);
    // At scale 0 the simulated second adds nothing to the scaled timer. Later 0.4 s leaves it
    // short of 0.5, and 0.2 s more brings it to 0.6.
    world.GetTime().timeScale = 0.0f;
    world.Simulate(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"unscaled"}));
    world.GetTime().timeScale = 1.0f;
    world.Simulate(0.4f);
    EXPECT_EQ(ran.size(), 1u);
    world.Simulate(0.2f);
    EXPECT_EQ(ran, (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(Timers, CancelByName)
{
    FunctionTimer::Create(Mark("A"), 0.1f, "x");
    FunctionTimer::Create(Mark("B"), 0.1f, "x");
    FunctionTimer::Create(Mark("C"), 0.1f, "y");
    FunctionTimer::Create(Mark("first unnamed"), 0.1f);
    FunctionTimer::Create(Mark("second unnamed"), 0.1f);
    FunctionTimer::StopAllTimersWithName("x");
    // The empty name matches timers created without one, and only the earliest is stopped. With A
    // and B gone through "x", C and the second unnamed timer remain.
    FunctionTimer::StopFirstTimerWithName("");
    FunctionTimer::StopAllTimersWithName("nobody");
    world.Simulate(0.2f);
    EXPECT_EQ(ran, (std::vector<std::string>{"C", "second unnamed"}));
}

TEST_F(Timers, StopAllWithSameNameKeepsTheNewTimer)
{
    FunctionTimer::Create(Mark("old"), 0.1f, "n");
    // The last argument stops timers already holding this name, but not the one being created.
    FunctionTimer::Create(Mark("new"), 0.1f, "n", false, true);
    world.Simulate(0.2f);
    EXPECT_EQ(ran, (std::vector<std::string>{"new"}));
}

TEST_F(Timers, DieWithTheirScene)
{
    Scene* level = world.CreateScene("level");
    world.SetActiveScene(level);
    FunctionTimer::Create(Mark("old scene"), 0.1f);
    world.UnloadScene(level);
    world.SetActiveScene(world.CreateScene("next"));
    // Runs past the 0.1 s delay in another scene, to show the timer was not carried over.
    world.Simulate(0.2f);
    EXPECT_TRUE(ran.empty());
    FunctionTimer::Create(Mark("new scene"), 0.0f);
    EXPECT_EQ(FunctionTimer::PendingTimers().size(), 1u);  // the holder was gone: a fresh list
    world.Tick(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"new scene"}));
}

TEST_F(Timers, TimerObjectFiresOnEveryTickOnceExpired)
{
    int calls = 0;
    auto t = FunctionTimer::CreateObject([&] { ++calls; }, 0.25f);
    t->Tick(0.2f);
    EXPECT_EQ(calls, 0);
    // 0.2 + 0.05 reaches the 0.25 delay and gives the first call. The next tick calls again,
    // because the object does not stop itself.
    t->Tick(0.05f);
    t->Tick(0.05f);
    EXPECT_EQ(calls, 2);
}

TEST(Console, PrintsOnlyInfoAndErrorInDevelopmentBuilds)
{
    LogCapture log;
    // The flag is shared by the whole process, so it is restored before the assertions, where a
    // failing ASSERT would return early.
    const bool wasDevelopment = Application::IsDevelopmentBuild();
    Application::SetDevelopmentBuild(true);
    Brisklane::Console::Print("info line");
    Brisklane::Console::Print("warning line", LogType::Warning);
    Brisklane::Console::Print("error line", LogType::Error);
    Application::SetDevelopmentBuild(false);
    Brisklane::Console::Print("release line", LogType::Error);
    Application::SetDevelopmentBuild(wasDevelopment);
    // Four prints leave two entries: the warning is dropped even in a development build, and the
    // error is dropped outside one.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_TRUE(log.Contains(LogType::Info, "info line"));
    EXPECT_TRUE(log.Contains(LogType::Error, "error line"));
}

TEST(VectorExtensions, ReplaceOneComponent)
{
    EXPECT_EQ(Brisklane::VectorExtensions::SetY(glm::vec3(1, 2, 3), 9), glm::vec3(1, 9, 3));
    EXPECT_EQ(Brisklane::VectorExtensions::SetX(glm::vec2(1, 2), 7), glm::vec2(7, 2));
}
