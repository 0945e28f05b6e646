/*
 * Runs coroutines on a component through frames ticked by hand and checks in which frame each kind
 * of wait resumes. The routines write to their host's log, often with the frame number as in
 * "after@4", so comparing text checks both order and timing. Starting a routine runs it to its
 * first wait at once; what follows a wait runs inside a later tick. Other tests end routines by
 * stopping them, or by deactivating or destroying their host, and check that they do not resume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Host : public Component {
public:
    std::vector<std::string> log;

    Routine Waits(float seconds)
    {
        log.push_back("begin");
        co_await WaitForSeconds{seconds};
        log.push_back("after@" + std::to_string(Time::FrameCount()));
    }
    Routine Realtime(float seconds)
    {
        co_await WaitForSecondsRealtime{seconds};
        log.push_back("real@" + std::to_string(Time::FrameCount()));
    }
    Routine Frames()
    {
        log.push_back("f0");
        co_await NextFrame{};
        log.push_back("f1@" + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        log.push_back("f2@" + std::to_string(Time::FrameCount()));
    }
    // The flag is read through the pointer at each check, so it must outlive the wait.
    Routine Until(bool* flag)
    {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until@" + std::to_string(Time::FrameCount()));
    }
    Routine Fixed()
    {
        co_await WaitForFixedUpdate{};
        log.push_back(std::string("fixed:") + (Time::InFixedTimeStep() ? "in" : "out"));
    }
    Routine Eof()
    {
        co_await EndOfFrame{};
        log.push_back("eof@" + std::to_string(Time::FrameCount()));
    }
    Routine Child()
    {
        log.push_back("child0");
        co_await WaitForSeconds{0.1f};
        log.push_back("child1");
    }
    Routine Parent()
    {
        log.push_back("parent0");
        // The child runs to its own first wait before the parent suspends, so "child0" is logged
        // during the same start call.
        co_await StartCoroutine(Child());
        log.push_back("parent1@" + std::to_string(Time::FrameCount()));
    }
    // This logs once on starting and once per frame, and ends only when it is stopped from
    // outside.
    Routine Forever()
    {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
};

class Routines : public ::testing::Test {
protected:
    World world;
    // The world must be declared before this member, since members are initialised in order and
    // Create needs a current world.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

}  // namespace

TEST_F(Routines, RunsToTheFirstWaitAtOnce)
{
    host->StartCoroutine(host->Waits(0.1f));
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, WaitForSecondsUsesScaledTime)
{
    // Frames of 0.05 s: at timeScale 0.5 a 0.1 s wait takes 4 frames.
    world.GetTime().timeScale = 0.5f;
    host->StartCoroutine(host->Waits(0.1f));
    // Each frame adds 0.025 s of game time, so three give 0.075 s and the fourth reaches 0.1 s.
    for (int i = 0; i < 3; ++i) world.Tick(0.05f);
    EXPECT_EQ(host->log.size(), 1u);
    world.Tick(0.05f);
    EXPECT_EQ(host->log.back(), "after@4");
}

TEST_F(Routines, RealtimeIgnoresTimeScale)
{
    // Game time stands still at this scale, so only a wait on real time can end, here after two
    // frames of 0.05 s.
    world.GetTime().timeScale = 0.0f;
    host->StartCoroutine(host->Realtime(0.1f));
    world.Tick(0.05f);
    EXPECT_TRUE(host->log.empty());
    world.Tick(0.05f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"real@2"}));
}

TEST_F(Routines, NextFrameResumesOncePerFrame)
{
    host->StartCoroutine(host->Frames());
    world.Tick(0.01f);
    world.Tick(0.01f);
    // The routine ended in frame 2, so this third tick must add nothing.
    world.Tick(0.01f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"f0", "f1@1", "f2@2"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrame)
{
    bool flag = false;
    host->StartCoroutine(host->Until(&flag));
    world.Tick(0.01f);
    world.Tick(0.01f);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    world.Tick(0.01f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"until@3"}));
}

TEST_F(Routines, WaitUntilWithOwningCaptureEndsOrIsDestroyedCleanly)
{
    struct Waiter : Component {
        Routine Run(std::shared_ptr<bool> flag)
        {
            // The parameter and this lambda's capture both live in the routine's frame, so the use
            // count returns to one only when the frame is destroyed.
            auto set = [flag] { return *flag; };
            co_await WaitUntil{set};
        }
    };
    auto flag = std::make_shared<bool>(false);
    // One host lets its routine finish and the other is destroyed while its routine waits, which
    // covers both ways a frame can go.
    Waiter* done = GameObject::Create("done")->AddComponent<Waiter>();
    Waiter* dropped = GameObject::Create("dropped")->AddComponent<Waiter>();
    Coroutine a = done->StartCoroutine(done->Run(flag));
    Coroutine b = dropped->StartCoroutine(dropped->Run(flag));
    world.Tick(0.01f);
    Object::Destroy(dropped->GetGameObject());  // its frame goes while it waits
    world.Tick(0.01f);
    *flag = true;
    world.Tick(0.01f);
    EXPECT_TRUE(a.IsDone() && b.IsDone());
    EXPECT_EQ(flag.use_count(), 1);  // neither frame leaked its capture
}

TEST_F(Routines, FixedStepAndEndOfFrameWaits)
{
    host->StartCoroutine(host->Fixed());
    host->StartCoroutine(host->Eof());
    world.Tick(0.01f);  // no fixed step in this frame
    EXPECT_EQ(host->log, (std::vector<std::string>{"eof@1"}));
    // The two frames add up to 0.03 s, enough for one fixed step, and the routine resumes inside
    // it.
    world.Tick(0.02f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"eof@1", "fixed:in"}));
}

TEST_F(Routines, AwaitingAStartedRoutineResumesWhenItEnds)
{
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent0", "child0"}));
    // With frames of 0.05 s the child's wait of 0.1 s ends in frame 2.
    world.Simulate(0.2f, 0.05f);
    ASSERT_EQ(host->log.size(), 4u);
    EXPECT_EQ(host->log[2], "child1");
    EXPECT_EQ(host->log[3], "parent1@2");  // same frame as the child's end
}

TEST_F(Routines, StopWithDestroyDeactivateAndStopCoroutine)
{
    struct Case {
        const char* name;
        void (*stop)(Host*, const Coroutine&);
    };
    const Case cases[] = {
        {"StopCoroutine", [](Host* h, const Coroutine& c) { h->StopCoroutine(c); }},
        {"StopAll", [](Host* h, const Coroutine&) { h->StopAllCoroutines(); }},
        {"SetActive(false)", [](Host* h, const Coroutine&) { h->GetGameObject()->SetActive(false); }},
        {"Destroy", [](Host* h, const Coroutine&) { Object::Destroy(h); }},
    };
    for (const Case& c : cases) {
        // This world becomes the current one for its case, so the host is created here and not in
        // the fixture's world.
        World w;
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        Coroutine co = h->StartCoroutine(h->Forever());
        w.Tick(0.01f);
        // The reference tells whether the host outlived the stop. After the destroy it is empty,
        // and the host's log must not be read.
        Ref<Host> ref(h);
        c.stop(h, co);
        w.Tick(0.01f);
        w.Tick(0.01f);
        EXPECT_TRUE(co.IsDone()) << c.name;
        if (ref) {
            // One entry came from the start and one from the first tick; the two ticks after the
            // stop add none.
            EXPECT_EQ(h->log.size(), 2u) << c.name;
            // This matters for the case that deactivated the object: becoming active again must
            // not revive the routine.
            h->GetGameObject()->SetActive(true);
            w.Tick(0.01f);
            EXPECT_EQ(h->log.size(), 2u) << c.name << ": a stopped routine never resumes";
        }
    }
}

TEST_F(Routines, RoutineDeactivatingItsOwnObjectStopsSafely)
{
    struct Self : Component {
        int after = 0;
        Routine Run()
        {
            co_await NextFrame{};
            GetGameObject()->SetActive(false);
            ++after;  // the frame is still alive until the routine suspends
            co_await NextFrame{};
            ++after;
        }
    };
    Self* s = GameObject::Create("s")->AddComponent<Self>();
    Coroutine co = s->StartCoroutine(s->Run());
    // This runs long enough to pass the second wait, so a routine that was still alive would raise
    // the count to 2.
    world.Simulate(0.1f);
    EXPECT_TRUE(co.IsDone());
    EXPECT_EQ(s->after, 1);
}

TEST_F(Routines, StartOnInactiveObjectIsRefused)
{
    LogCapture log;
    host->GetGameObject()->SetActive(false);
    Coroutine co = host->StartCoroutine(host->Frames());
    // A refused start still returns a handle, which counts as done, and the body never runs, so
    // not even "f0" is logged.
    EXPECT_TRUE(co.IsDone());
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "inactive"));
}
