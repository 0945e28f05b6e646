/*
 * Pins down how a preference value relates its cached copy to the store beneath it: what
 * construction takes from an entry, when a default is written, and when an assignment saves and
 * notifies. The tests plant raw entries through Store(), build the value object, then compare
 * Value() with the raw entry and with HasUnsavedChanges(). That flag is the probe for saves: an
 * entry planted and left unsaved stays visible until the code under test saves the store.
 * Restart() stands between writing and reading where the check concerns saved data rather than
 * memory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FreshPrefs.h"
#include "saves/PrefsDouble.h"
#include "saves/PrefsFloat.h"
#include "saves/PrefsInt.h"
#include "saves/PrefsIntArray.h"
#include "saves/PrefsString.h"
#include "saves/StoredValue.h"
#include "engine/core/Log.h"

using Modules::Saves::PrefsDouble;
using Modules::Saves::PrefsFloat;
using Modules::Saves::PrefsInt;
using Modules::Saves::PrefsIntArray;
using Modules::Saves::PrefsString;
using Modules::Saves::STORED_INT_LIMIT;

namespace {

using PrefsTest = FreshPrefs;

// ---- PrefsInt and PrefsFloat ----

struct IntConstruction {
    // Also forms the key, so names must differ within the table; a repeated one would find the
    // entry of an earlier row.
    const char* name;
    std::optional<int> stored;
    std::optional<int> valueIfNone;  // none: the one-argument constructor
    int expected;
    bool keyAfter;
};

// An absent key already reads as 0, so a default of 0 leaves no entry while a default of 3 is
// written. A stored 0 still counts as a value and wins over the default 3.
const IntConstruction INT_CONSTRUCTIONS[] = {
    {"absent, no default", std::nullopt, std::nullopt, 0, false},
    {"absent, default 0", std::nullopt, 0, 0, false},
    {"absent, default 3", std::nullopt, 3, 3, true},
    {"stored 0 beats default 3", 0, 3, 0, true},
    {"stored -4, no default", -4, std::nullopt, -4, true},
};

}  // namespace

TEST_F(PrefsTest, IntConstructionLoadsTheStoredValueOrWritesANonZeroDefault)
{
    for (const IntConstruction& c : INT_CONSTRUCTIONS) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("int.") + c.name;
        if (c.stored) Store().SetInt(key, *c.stored);
        // Clears the flag before construction, so that a default written but not saved by the
        // constructor shows up in the check below.
        Store().Save();
        // Both branches are temporaries of the same type, so the chosen constructor builds the
        // value in place and nothing is copied.
        const PrefsInt value = c.valueIfNone ? PrefsInt(key, *c.valueIfNone) : PrefsInt(key);
        EXPECT_EQ(value.Value(), c.expected);
        EXPECT_EQ(Store().HasKey(key), c.keyAfter);
        EXPECT_FALSE(Store().HasUnsavedChanges());
        if (c.keyAfter) {
            // No row expects INT_MIN, so a missing entry cannot pass for the right number.
            EXPECT_EQ(Store().GetInt(key, INT_MIN), c.expected);
        }
    }
}

// Wrapping would turn a huge balance or level count negative; the sum stops at the limit.
TEST_F(PrefsTest, IntAddStopsAtTheStoredLimitInsteadOfOverflowing)
{
    PrefsInt coins("coins", STORED_INT_LIMIT - 1);
    // The true sum does not fit an int, so Add has to limit the result without first overflowing.
    coins.Add(INT_MAX);
    EXPECT_EQ(coins.Value(), STORED_INT_LIMIT);
    // One step down from the limit gives exactly the limit minus one: the part cut off before is
    // not remembered.
    coins.Add(-1);
    EXPECT_EQ(coins.Value(), STORED_INT_LIMIT - 1);
    // Reaches the lower limit only while the limit is at most 2^30. With a limit of 1000, 999 -
    // 2147483648 is far below -1000 and stops there; with a limit above 2^30 the sum would stay
    // inside the range.
    coins.Add(INT_MIN);
    EXPECT_EQ(coins.Value(), -STORED_INT_LIMIT);
}

// A stored value the game cannot use is said with its key, kept aside and not overwritten
// unseen; the value starts from its default.
TEST_F(PrefsTest, StoredValuesOfTheWrongKindOrRangeAreKeptAsideWithAWarning)
{
    struct Case {
        const char* name;
        std::function<void(engine::PreferenceStore&)> store;
        std::function<int()> read;  // builds the value, returns what it took (as an int)
        int expected;
        const char* said;
    };
    // Results are brought to int so that one column serves all three types: the text default "ab"
    // counts as its length 2, the float default 2.0f as 2. The row without a default starts from
    // 0.
    const Case cases[] = {
        {"text under an int", [](auto& s) { s.SetString("k", "abc"); }, [] { return PrefsInt("k", 3).Value(); }, 3,
         "\"k\" holds the text 'abc', not a whole number"},
        {"int beyond the limit", [](auto& s) { s.SetInt("k", INT_MAX); }, [] { return PrefsInt("k").Value(); }, 0,
         "\"k\" holds the whole number 2147483647"},
        {"huge float", [](auto& s) { s.SetInt("k", 7); }, [] { return static_cast<int>(PrefsFloat("k", 2.0f).Value()); }, 2,
         "\"k\" holds the whole number 7, not a finite number"},
        {"number under a text", [](auto& s) { s.SetFloat("k", 1.5f); }, [] { return static_cast<int>(PrefsString("k", "ab").Value().size()); }, 2,
         "\"k\" holds the number 1.5, not a text"},
    };
    for (const Case& c : cases) {
        // The rows share the key "k", so a "k.refused" left by the row before would satisfy the
        // check for the kept entry.
        Store().DeleteAll();
        c.store(Store());
        Store().Save();
        // Opened before read(), because the warning is given while the value is being constructed.
        engine::LogCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, c.said)) << c.name;
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1u) << c.name;
        EXPECT_TRUE(Store().HasKey("k.refused")) << c.name;
        // Setting the refused entry aside is saved by the constructor itself; nothing waits for a
        // later save.
        EXPECT_FALSE(Store().HasUnsavedChanges()) << c.name;
    }
}

// Whether an assignment counts is decided by comparing numbers, not bits: 0.0 and -0.0 are equal,
// so nothing happens, while NaN differs even from itself and is written and announced again.
TEST_F(PrefsTest, FloatChangesAreNumeric)
{
    struct Row {
        float from, to;
        bool changes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {{0.0f, -0.0f, false}, {1.5f, 1.5f, false}, {1.5f, 1.25f, true}, {nan, nan, true}};
    PrefsFloat value("float", 2.5f);
    EXPECT_EQ(Store().GetFloat("float"), 2.5f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        // Moves to the starting value before the subscription, so this step is not counted as an
        // event.
        value.Value(row.from);
        int events = 0;
        const auto handle = value.OnChanged.Add([&](float) { ++events; });
        Store().SetInt("marker", 1);  // unsaved: only a save clears it
        value.Value(row.to);
        EXPECT_EQ(events, row.changes ? 1 : 0);
        // A change saves the whole store and so clears the marker's unsaved state, as from 1.5 to
        // 1.25; a skipped assignment, as from 0.0 to -0.0, leaves it set.
        EXPECT_EQ(Store().HasUnsavedChanges(), !row.changes);
        // The handler refers to this row's counter, which ends with the loop body; left in place,
        // it would be called by the next row's first assignment.
        value.OnChanged.Remove(handle);
    }
}

// ---- PrefsDouble ----

TEST_F(PrefsTest, DoubleTextRoundTripsEveryBit)
{
    // Values a careless text form would spoil: 0.1 and 1/3 have no exact binary form, -0.0 differs
    // from 0.0 by its sign alone, and others sit at the ends of the range or beyond it.
    const double values[] = {0.1,
                             1e300,
                             -0.0,
                             1.0 / 3.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -1e-300,
                             123456789012345678.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The object lives for one statement, so the store is all that carries the number on. It
        // starts at 0.0, which means that -0.0 is stored only because an equal number is written
        // too.
        PrefsDouble("double." + std::to_string(i)).Value(values[i]);
    }
    // The text is no longer than needed to read back the same number: "0.1", not the 17 digits
    // 0.10000000000000001.
    EXPECT_EQ(Store().GetString("double.0"), "0.1");
    EXPECT_EQ(Store().GetString("double.1"), "1e+300");
    EXPECT_EQ(Store().GetString("double.2"), "-0");

    Restart();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const PrefsDouble loaded("double." + std::to_string(i));
        // Compares bits, since == would accept 0.0 in place of -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.Value()), std::bit_cast<std::uint64_t>(values[i]))
            << "value " << values[i] << " stored as " << Store().GetString("double." + std::to_string(i));
    }

    // NaN is equal to nothing, and only its being NaN is checked here, not its sign or payload
    // bits.
    PrefsDouble("double.nan").Value(std::numeric_limits<double>::quiet_NaN());
    Restart();
    EXPECT_TRUE(std::isnan(PrefsDouble("double.nan").Value()));
}

TEST_F(PrefsTest, DoubleAssignmentOfTheSameValueStillWritesSavesAndNotifies)
{
    PrefsDouble value("double", 2.0);
    std::vector<double> heard;
    value.OnChanged.Add([&](double v) { heard.push_back(v); });
    // The cached number stays 2.0, so the next assignment brings no new value. The foreign text
    // shows whether it wrote anyway: the entry has to be "2" again.
    Store().SetString("double", "behind its back");
    value.Value(2.0);
    EXPECT_EQ(heard, std::vector<double>{2.0});
    EXPECT_EQ(Store().GetString("double"), "2");
    EXPECT_FALSE(Store().HasUnsavedChanges());
}

TEST_F(PrefsTest, DoubleConstructionTable)
{
    struct Row {
        const char* name;
        std::optional<std::string> stored;
        std::optional<double> valueIfNone;
        double expected;
        std::optional<std::string> storedAfter;  // none: key absent
    };
    // A default applies only to an absent key: "abc" with default 5 gives 0.0 and stays stored as
    // it was. Text is taken whole or not at all, so "2.5x" is not read as 2.5. Text that does
    // parse ends up in the value's own form, "-1.5e-3" as "-0.0015".
    const Row rows[] = {
        {"absent, default 5", std::nullopt, 5.0, 5.0, "5"},
        {"absent, no default", std::nullopt, std::nullopt, 0.0, std::nullopt},
        {"not a number, default 5", "abc", 5.0, 0.0, "abc"},
        {"not a number, no default", "abc", std::nullopt, 0.0, "abc"},
        {"empty text, default 5", "", 5.0, 0.0, ""},
        {"decimal comma", "0,5", 5.0, 0.0, "0,5"},
        {"trailing junk", "2.5x", std::nullopt, 0.0, "2.5x"},
        {"stored 2.5, default 5", "2.5", 5.0, 2.5, "2.5"},
        {"stored exponent", "-1.5e-3", std::nullopt, -1.5e-3, "-0.0015"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string key = std::string("double.") + row.name;
        if (row.stored) Store().SetString(key, *row.stored);
        Store().Save();
        const PrefsDouble value = row.valueIfNone ? PrefsDouble(key, *row.valueIfNone) : PrefsDouble(key);
        EXPECT_EQ(value.Value(), row.expected);
        // Covers the reformatted entry as well: whatever construction wrote has already been
        // saved.
        EXPECT_FALSE(Store().HasUnsavedChanges());
        EXPECT_EQ(Store().HasKey(key), row.storedAfter.has_value());
        if (row.storedAfter) {
            EXPECT_EQ(Store().GetString(key), *row.storedAfter);
        }
    }
}

namespace {

// A locale whose decimal separator is a comma, if one is installed.
std::optional<std::locale> CommaLocale()
{
    // The same locale is spelled differently from system to system, so several names are tried and
    // the first usable one is taken.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
        try {
            // The constructor throws std::runtime_error for a name the system does not know; the
            // empty handler below moves on to the next name.
            std::locale locale(name);
            if (std::use_facet<std::numpunct<char>>(locale).decimal_point() == ',') return locale;
        } catch (const std::runtime_error&) {
        }
    }
    return std::nullopt;
}

// Puts the C and C++ global locales back to "C" when the test ends.
struct ClassicLocaleAtExit {
    // Runs on an early return from a failed ASSERT too, so later tests do not format numbers with
    // a comma.
    ~ClassicLocaleAtExit() { std::locale::global(std::locale::classic()); }
};

}  // namespace

TEST_F(PrefsTest, DoubleWrittenUnderOneLocaleReadsBackUnderAnother)
{
    const std::optional<std::locale> comma = CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed (de_DE, fr_FR, ru_RU)";
    ClassicLocaleAtExit restore;

    // For a named locale this also sets the C locale, which snprintf and its relatives use.
    std::locale::global(*comma);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%g", 0.5);
    // Without this proof the checks below could pass with no comma locale in effect, so a failure
    // ends the test.
    ASSERT_STREQ(printed, "0,5") << "the comma locale is not in effect for C formatting";
    PrefsDouble("under.comma").Value(0.5);
    EXPECT_EQ(Store().GetString("under.comma"), "0.5");

    std::locale::global(std::locale::classic());
    EXPECT_EQ(PrefsDouble("under.comma").Value(), 0.5);
    PrefsDouble("under.c").Value(1234.25);

    // The opposite direction: text written under "C" is read under the comma locale, where a
    // locale-aware parser could stop at the point and return 1234.
    std::locale::global(*comma);
    EXPECT_EQ(PrefsDouble("under.c").Value(), 1234.25);
}

// ---- PrefsString ----

TEST_F(PrefsTest, StringConstructionAlwaysLeavesTheKeySaved)
{
    EXPECT_EQ(PrefsString("absent").Value(), "");
    // The fallback tells an empty entry from a missing one. Unlike an int without a default, an
    // absent text is written even when empty.
    EXPECT_EQ(Store().GetString("absent", "fallback"), "");

    EXPECT_EQ(PrefsString("absent.default", "v1").Value(), "v1");
    EXPECT_EQ(Store().GetString("absent.default"), "v1");

    // Left unsaved on purpose: the flag is clear below, so construction saves even when it merely
    // loads an existing text.
    Store().SetString("present", "old");
    EXPECT_EQ(PrefsString("present", "v1").Value(), "old");
    EXPECT_EQ(Store().GetString("present"), "old");
    EXPECT_FALSE(Store().HasUnsavedChanges());

    Restart();
    EXPECT_EQ(Store().Keys(), (std::vector<std::string>{"absent", "absent.default", "present"}));
}

TEST_F(PrefsTest, StringChangesAreByteForByte)
{
    PrefsString text("text", "abc");
    std::vector<std::string> heard;
    text.OnChanged.Add([&](const std::string& v) { heard.push_back(v); });
    text.Value("abc");
    text.Value("abc ");
    // The length is given because a plain literal would end at the zero byte and leave "ab".
    text.Value(std::string("ab\0c", 4));
    text.Value("");
    // Four assignments, three events: the equal "abc" is skipped, while a trailing space or an
    // embedded zero byte makes a difference.
    EXPECT_EQ(heard, (std::vector<std::string>{"abc ", std::string("ab\0c", 4), ""}));
    EXPECT_EQ(Store().GetString("text", "fallback"), "");
}

// ---- PrefsIntArray ----

TEST_F(PrefsTest, IntArrayIsStoredAsCompactJsonOnEveryAssignment)
{
    PrefsIntArray list("list");
    EXPECT_TRUE(list.Value().empty());
    EXPECT_FALSE(Store().HasKey("list"));

    int events = 0;
    list.OnChanged.Add([&](const std::vector<int>&) { ++events; });
    list.Value({3, 1, 4});
    // Lists are not compared with the current one, so the equal list is written and announced a
    // second time.
    list.Value({3, 1, 4});
    EXPECT_EQ(events, 2);
    EXPECT_EQ(Store().GetString("list"), R"({"Array":[3,1,4]})");
    EXPECT_EQ(Store().GetString("list").size(), 17u);
    EXPECT_FALSE(Store().HasUnsavedChanges());

    Restart();
    PrefsIntArray loaded("list");
    EXPECT_EQ(loaded.Value(), (std::vector<int>{3, 1, 4}));
    // No list is stored as an empty one; the key stays.
    loaded.Value(std::nullopt);
    EXPECT_EQ(Store().GetString("list"), R"({"Array":[]})");
    EXPECT_TRUE(loaded.Value().empty());
}

TEST_F(PrefsTest, IntArrayReadsAnythingButItsOwnFormAsAnEmptyListAndWritesNothing)
{
    struct Row {
        const char* stored;
        std::vector<int> expected;
    };
    // Spaces and extra members do no harm, but one unusable element empties the whole list:
    // [1,null] gives no elements, not {1}. 2147483647 is still accepted, 2147483648 is one too
    // many for an int.
    const Row rows[] = {
        {R"({"Array":[-2147483648,0,2147483647]})", {INT_MIN, 0, INT_MAX}},
        {R"({ "Array" : [ 5 ], "Extra": true })", {5}},
        {R"({})", {}},
        {R"({"Other":[1]})", {}},
        {R"([1,2])", {}},
        {R"({"Array":"1,2"})", {}},
        {R"({"Array":[1.5]})", {}},
        {R"({"Array":[2147483648]})", {}},
        {R"({"Array":[1,null]})", {}},
        {R"({"Array":[1,2)", {}},
        {"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Store().SetString("list", row.stored);
        Store().Save();
        PrefsIntArray list("list");
        EXPECT_EQ(list.Value(), row.expected);
        // The refused text must survive construction unchanged; only an assignment replaces it.
        EXPECT_EQ(Store().GetString("list"), row.stored);
        EXPECT_FALSE(Store().HasUnsavedChanges());
    }
}
