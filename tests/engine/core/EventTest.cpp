/*
 * Exercises the Event class: who is called, in which order, and how entries go away. Handlers are
 * added as an object with a member function, as a callable that yields a handle, or as a
 * Subscription that removes its entry when it is destroyed. The handlers write to a shared log, so
 * comparing the log checks both the calls made and their order. Several tests change the event
 * while it is being invoked, where a careless list would skip or repeat handlers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {

// Each call leaves a line such as "x.A1": the object, the member and the argument.
struct Listener {
    std::vector<std::string>* log;
    std::string id;
    void A(int v) { log->push_back(id + ".A" + std::to_string(v)); }
    void B(int v) { log->push_back(id + ".B" + std::to_string(v)); }
    // Const, so that an object declared const can subscribe as well.
    void C(int v) const { log->push_back(id + ".C" + std::to_string(v)); }
};

}  // namespace

// An entry is found by object and member together: taking out x with A leaves both y with A and x
// with B.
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

// A handler may take itself out while it runs, and the second Invoke finds no one to call.
TEST(Event, HandlerRemovingItselfAndHandles)
{
    Event<> e;
    int calls = 0;
    Event<>::Handle self = 0;
    // The handle is known only after Add returns, so the handler captures the variable by
    // reference and reads it when called.
    self = e.Add([&] {
        ++calls;
        e.Remove(self);
    });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

// Matching the object alone or the member alone is not enough, and a removal that finds nothing is
// no error.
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

// Two entries call y.A, one owned by a subscription and one added by hand. Dropping the
// subscription must take out its own entry and leave the equal one, in its old place.
TEST(Subscription, RemovesItsOwnEntryWhenItGoesAndKeepsTheOthersInOrder)
{
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"}, z{&log, "z"};
    Event<int> e;
    engine::Subscription a = e.Subscribe(&x, &Listener::A);
    // Held by a pointer, so that the test can destroy it at a chosen point.
    auto b = std::make_unique<engine::Subscription>(e.Subscribe(&y, &Listener::A));
    engine::Subscription c = e.Subscribe(&z, &Listener::B);
    e.Add(&y, &Listener::A);  // a hand-made entry of the same member is not the subscription's
    e.Invoke(1);
    b.reset();
    e.Invoke(2);
    c.Reset();
    e.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A1", "y.A1", "z.B1", "y.A1", "x.A2", "z.B2", "y.A2", "x.A3",
                                             "y.A3"}));
    EXPECT_TRUE(a.Active());
    EXPECT_FALSE(c.Active());
}

// Remove and RemoveAll pass over entries that a Subscription owns, even when object and member
// match. Both still answer the first Invoke; after a.Reset only y is left to answer the second.
TEST(Subscription, ItsMemberCallIsLeftToItByTheObjectsRemovals)
{
    std::vector<std::string> log;
    Listener x{&log, "x"};
    const Listener y{&log, "y"};
    Event<int> e;
    engine::Subscription a = e.Subscribe(&x, &Listener::A);
    engine::Subscription c = e.Subscribe(&y, &Listener::C);
    e.Remove(&x, &Listener::A);
    e.RemoveAll(&x);
    e.RemoveAll(&y);
    e.Invoke(1);
    a.Reset();
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.A1", "y.C1", "y.C2"}));
    EXPECT_TRUE(c.Active());
}

// One entry has one owner at a time. A Reset on the handle moved from must not end the entry,
// while assigning over a handle ends the one it held, so the second Invoke logs only '2'.
TEST(Subscription, MovingHandsOverAndAssigningOverRemovesTheOld)
{
    Event<> e;
    std::string log;
    engine::Subscription first = e.Subscribe([&] { log += '1'; });
    engine::Subscription moved = std::move(first);
    first.Reset();  // the moved-from handle owns nothing
    e.Invoke();
    moved = e.Subscribe([&] { log += '2'; });
    e.Invoke();
    {
        // The inner scope ends the last subscription, so the third Invoke adds nothing.
        engine::Subscription scoped = std::move(moved);
    }
    e.Invoke();
    EXPECT_EQ(log, "12");
    EXPECT_FALSE(e.HasSubscribers());
}

// A Subscription must notice that its event is gone: Active turns false and Reset does nothing.
// The other way round, a subscription that ends first leaves no entry behind, so the count stays
// at 1.
TEST(Subscription, EitherSideMayGoFirst)
{
    int calls = 0;
    engine::Subscription outlives;
    {
        Event<> e;  // the event's owner goes before the subscriber (a scene unloads)
        outlives = e.Subscribe([&] { ++calls; });
        e.Invoke();
        EXPECT_TRUE(outlives.Active());
    }
    EXPECT_FALSE(outlives.Active());
    outlives.Reset();  // touches nothing that is gone (the sanitizer build checks)

    Event<> e;
    {
        engine::Subscription gone = e.Subscribe([&] { ++calls; });
    }
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

// The first handler drops two that the running pass has not reached yet, and they must not be
// called in it. The second pass resets the same handles again, which is harmless.
TEST(Subscription, DroppedByAnEarlierHandlerOfTheSameInvocation)
{
    Event<> e;
    std::string log;
    // Declared ahead of the handler that captures them by reference, and filled in afterwards.
    engine::Subscription later;
    engine::Subscription last;
    engine::Subscription first = e.Subscribe([&] {
        log += 'f';
        later.Reset();
        last.Reset();
    });
    later = e.Subscribe([&] { log += 'l'; });
    last = e.Subscribe([&] { log += 's'; });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(log, "ff");
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, ManyRemovalsInAnyOrderKeepTheRestInOrder)
{
    // Past the size at which removals compact at once, with member, callable and
    // subscription entries mixed and removed out of order.
    std::vector<std::string> log;
    std::vector<Listener> listeners;
    // Filled completely before anything subscribes, since the event keeps addresses of elements
    // and a growing vector would move them.
    for (int i = 0; i < 40; ++i) listeners.push_back({&log, std::to_string(i)});
    Event<int> e;
    std::vector<engine::Subscription> subs;
    std::vector<Event<int>::Handle> handles;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) subs.push_back(e.Subscribe(&listeners[i], &Listener::A));
        if (i % 3 == 1) handles.push_back(e.Add([&log, i](int v) { log.push_back(std::string("f") + std::to_string(i) + "." + std::to_string(v)); }));
        if (i % 3 == 2) e.Add(&listeners[i], &Listener::B);
    }
    // Runs backwards; testing k before the decrement stops the unsigned index from wrapping below
    // zero.
    for (std::size_t k = subs.size(); k-- > 0;) {
        if (k % 2 == 0) subs[k].Reset();
    }
    for (std::size_t k = 0; k < handles.size(); k += 2) e.Remove(handles[k]);
    e.Remove(&listeners[38], &Listener::B);
    e.RemoveAll(&listeners[2]);
    e.Invoke(7);
    std::vector<std::string> expected;
    // Entries were added in the order of i, so the survivors must answer in that order too.
    // Position in subs and in handles is i / 3, and the even positions were removed: i = 3 stays,
    // i = 6 goes.
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0 && (i / 3) % 2 == 1) expected.push_back(std::to_string(i) + ".A7");
        if (i % 3 == 1 && (i / 3) % 2 == 1) expected.push_back(std::string("f") + std::to_string(i) + ".7");
        if (i % 3 == 2 && i != 38 && i != 2) expected.push_back(std::to_string(i) + ".B7");
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(e.Count(), expected.size());
}

// RemoveAll takes every plain entry of x, whatever its member, and keeps those of y in order.
// After Clear an Invoke calls no one, so the log stays at two lines.
TEST(Event, RemoveAllAndClearOutsideAnInvocation)
{
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    e.Add(&x, &Listener::A);
    e.Add(&y, &Listener::A);
    e.Add(&x, &Listener::B);
    e.Add(&y, &Listener::B);
    e.RemoveAll(&x);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"y.A1", "y.B1"}));
    e.Clear();
    e.Invoke(2);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(e.HasSubscribers());
}
