/*
 * Tests a registry of named debug properties and actions. A property is reached through getter and
 * setter callbacks that refer to a float owned by the test, so writes are checked on that float
 * and reads follow changes made outside the registry. Properties and actions keep separate sets of
 * names, while Remove and Categories work across both.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/debugconsole/DebugOptions.h"

using engine::DebugAction;
using engine::DebugOptions;
using engine::DebugProperty;

namespace {

// The callbacks capture target by reference, so the float must outlive every use of the property.
// An omitted limit leaves that side unbounded.
DebugProperty FloatProperty(const std::string& name, float& target, std::optional<float> min = {},
                            std::optional<float> max = {})
{
    DebugProperty p;
    p.name = name;
    p.category = "Fight";
    p.getter = [&target] { return target; };
    p.setter = [&target](float v) { target = v; };
    p.min = min;
    p.max = max;
    return p;
}

}  // namespace

TEST(DebugOptions, PropertiesReadAndWriteThroughTheirAccessorsWithinLimits)
{
    float combat = 1.5f;
    float free = 0.0f;
    DebugOptions options;
    options.AddProperty(FloatProperty("EnemyCombat", combat, 0.0f, 10.0f));
    options.AddProperty(FloatProperty("Free", free));

    EXPECT_EQ(options.GetValue("EnemyCombat"), 1.5f);
    combat = 2.5f;
    EXPECT_EQ(options.GetValue("EnemyCombat"), 2.5f);  // read live, not cached

    // Input outside the limits is clamped, not refused: -4 is stored as 0 and 11 as 10, and
    // SetValue still returns true.
    const struct {
        float in;
        float stored;
    } rows[] = {{3.25f, 3.25f}, {-4.0f, 0.0f}, {11.0f, 10.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}};
    for (const auto& row : rows) {
        EXPECT_TRUE(options.SetValue("EnemyCombat", row.in));
        EXPECT_EQ(combat, row.stored) << "set " << row.in;
    }
    EXPECT_TRUE(options.SetValue("Free", -1e9f));  // no limits: stored as is
    EXPECT_EQ(free, -1e9f);

    EXPECT_FALSE(options.SetValue("Missing", 1.0f));
    EXPECT_FALSE(options.GetValue("Missing").has_value());
}

TEST(DebugOptions, ReadOnlyPropertyRefusesWrites)
{
    DebugOptions options;
    // All members after the getter are left empty, so there is no setter and SetValue has to
    // return false.
    options.AddProperty({"Fps", "Stats", [] { return 60.0f; }, {}, {}, {}, {}});
    EXPECT_EQ(options.GetValue("Fps"), 60.0f);
    EXPECT_FALSE(options.SetValue("Fps", 30.0f));
}

TEST(DebugOptions, SameNameReplacesInPlaceAndRemoveDeletes)
{
    float first = 1.0f;
    float second = 2.0f;
    DebugOptions options;
    options.AddProperty(FloatProperty("A", first));
    options.AddProperty(FloatProperty("B", first));
    options.AddProperty(FloatProperty("A", second));  // e.g. registered again after a scene reload
    // Adding A again swaps in the new accessors but keeps its slot, so A still comes before B.
    ASSERT_EQ(options.Properties().size(), 2u);
    EXPECT_EQ(options.Properties()[0].name, "A");
    EXPECT_EQ(options.GetValue("A"), 2.0f);

    int calls = 0;
    options.AddAction({"A", "Data", [&calls] { ++calls; }});  // actions have their own names
    EXPECT_EQ(options.Properties().size(), 2u);
    EXPECT_EQ(options.Actions().size(), 1u);

    EXPECT_TRUE(options.Remove("A"));  // both kinds
    EXPECT_EQ(options.FindProperty("A"), nullptr);
    EXPECT_EQ(options.FindAction("A"), nullptr);
    EXPECT_NE(options.FindProperty("B"), nullptr);
    EXPECT_FALSE(options.Remove("A"));
    options.Clear();
    EXPECT_TRUE(options.Properties().empty());
}

TEST(DebugOptions, ActionsRunOnInvokeAndMayChangeTheRegistry)
{
    DebugOptions options;
    int wipes = 0;
    options.AddAction({"DeletePrefs", "Data", [&] {
                           ++wipes;
                           // Growing the registry from inside a callback moves the entries.
                           for (int i = 0; i < 64; ++i) options.AddAction({"extra" + std::to_string(i), "X", [] {}});
                       }});
    // The running action's own entry can move while its callback executes, so Invoke must not rely
    // on a reference into the list during the call.
    EXPECT_TRUE(options.Invoke("DeletePrefs"));
    EXPECT_EQ(wipes, 1);
    // The first action plus the 64 added from inside it.
    EXPECT_EQ(options.Actions().size(), 65u);
    EXPECT_FALSE(options.Invoke("Missing"));
    // An empty callback is refused like an unknown name instead of being called.
    options.AddAction({"Empty", "X", {}});
    EXPECT_FALSE(options.Invoke("Empty"));
}

TEST(DebugOptions, CategoriesInOrderOfFirstUse)
{
    float v = 0.0f;
    DebugOptions options;
    options.AddProperty(FloatProperty("EnemyCombat", v));  // "Fight"
    options.AddAction({"DeletePrefs", "Data", [] {}});
    options.AddProperty(FloatProperty("PlayerCombat", v));
    // "Fight" appears once though two properties share it, and "Data" comes from an action.
    EXPECT_EQ(options.Categories(), (std::vector<std::string>{"Fight", "Data"}));
}
