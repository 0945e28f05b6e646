#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string id;
    void A(int v) { log->push_back(id + ".A" + std::to_string(v)); }
    void B(int v) { log->push_back(id + ".B" + std::to_string(v)); }
};

}  // namespace

TEST(Event, InvokesInOrderAndRemovesTheExactMemberSubscription)
{
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    e.Add(&x, &Listener::A);
    e.Add(&y, &Listener::A);
    e.Add(&x, &Listener::B);
    e.Invoke(1);
    e.Remove(&x, &Listener::A);
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A1", "y.A1", "x.B1", "y.A2", "x.B2"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, ChangesDuringInvocation)
{
    std::vector<std::string> log;
    Listener late{&log, "late"};
    Listener victim{&log, "victim"};
    Event<int> e;
    // The first handler removes a later one and adds a new one.
    e.Add([&](int) {
        log.push_back("first");
        e.Remove(&victim, &Listener::A);
        e.Add(&late, &Listener::A);
    });
    e.Add(&victim, &Listener::A);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));  // removed: skipped; added: next time
    log.clear();
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late.A2"}));
}

TEST(Event, HandlerRemovingItselfAndHandles)
{
    Event<> e;
    int calls = 0;
    Event<>::Handle self = 0;
    self = e.Add([&] {
        ++calls;
        e.Remove(self);
    });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, RemovingAnUnknownSubscriptionChangesNothing)
{
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    e.Add(&x, &Listener::A);
    e.Remove(&y, &Listener::A);
    e.Remove(&x, &Listener::B);
    e.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A3"}));
}
