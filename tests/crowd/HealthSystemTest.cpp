/*
 * Runs single actions on fresh HealthSystem objects and compares the exact sequence of events, and
 * the health seen during them, with a table. Recorder subscribes to the events before the action
 * runs and writes each one down as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crowd/HealthSystem.h"

namespace {

// The handlers keep references to both this recorder and the watched object, so both must outlive
// any event.
struct Recorder {
    std::vector<std::string> events;
    void Watch(HealthSystem& h)
    {
        h.OnDead.Add([this, &h](void* sender, const EventArgs&) {
            EXPECT_EQ(sender, &h);
            // Health is read while the event is raised, which exposes the value of -1 before it is
            // brought back to 0.
            events.push_back("dead@" + std::to_string(h.GetHealth()));
        });
        h.OnFullHealth.Add([this](void*, const EventArgs&) { events.push_back("full"); });
        h.OnHealthChanged.Add([this, &h](void*, const EventArgs&) { events.push_back("changed@" + std::to_string(h.GetHealth())); });
    }
};

}  // namespace

TEST(HealthSystem, EventTable)
{
    struct Case {
        const char* name;
        int healthMax;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*act)(HealthSystem&);
        std::vector<std::string> events;
        int health;
    };
    // Health starts at 0 whatever the maximum, so Damage(1) goes to -1, raises dead, and then
    // reports the change at 0. In the last row, half of 3 is 1.5, stored as 1.
    const Case cases[] = {
        {"first hit kills", 1, [](HealthSystem& h) { h.Damage(1); }, {"dead@-1", "changed@0"}, 0},
        {"zero damage", 1, [](HealthSystem& h) { h.Damage(0); }, {"changed@0"}, 0},
        {"heal to max exactly", 3, [](HealthSystem& h) { h.Heal(3); }, {"changed@3"}, 3},
        {"heal past max", 3, [](HealthSystem& h) { h.Heal(5); }, {"full", "changed@3"}, 3},
        {"negative damage uncapped", 1, [](HealthSystem& h) { h.Damage(-5); }, {"changed@5"}, 5},
        {"negative heal no death", 1, [](HealthSystem& h) { h.Heal(-4); }, {"changed@-4"}, -4},
        {"dies only below zero", 5, [](HealthSystem& h) { h.Heal(2); h.Damage(2); }, {"changed@2", "changed@0"}, 0},
        {"death does not lock", 1, [](HealthSystem& h) { h.Damage(1); h.Damage(1); }, {"dead@-1", "changed@0", "dead@-1", "changed@0"}, 0},
        {"critical with zero max", 0, [](HealthSystem& h) { h.OnCriticalDamage(); }, {"changed@0"}, 0},
        {"update raises nothing", 3, [](HealthSystem& h) { h.OnHealthUpdate(0.5f); }, {}, 1},
    };
    for (const Case& c : cases) {
        HealthSystem h(c.healthMax);
        Recorder r;
        r.Watch(h);
        c.act(h);
        EXPECT_EQ(r.events, c.events) << c.name;
        EXPECT_EQ(h.GetHealth(), c.health) << c.name;
    }
    HealthSystem h(4);
    h.Heal(1);
    EXPECT_FLOAT_EQ(h.GetHealthPercent(), 0.25f);
}
