/*
 * Checks the game's shared save values against the raw store: which keys the first access creates,
 * which key each accessor uses, and in what order a change is written, saved and announced. The
 * values are built together on first access and serve reads from memory until Restart(), so a raw
 * entry is picked up only if it is planted before that first access or saved before a restart. One
 * table of keys, accessors and defaults drives the loops over the int values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshPrefs.h"
#include "saves/Saves.h"

using Modules::Saves::PrefsInt;
using Modules::Saves::Saves;

namespace {

using SavesTest = FreshPrefs;

struct IntRow {
    // The raw key, which need not match the accessor's name: LevelComplete is kept under "Level".
    const char* key;
    // An accessor rather than a reference to the value, so that a call after Restart() reaches the
    // object of the new start.
    PrefsInt& (*value)();
    int valueIfAbsent;
};

const IntRow INT_ROWS[] = {
    {"PrivacyPolicy", &Saves::PrivacyPolicy, 0},
    {"SoundSetting", &Saves::SoundSetting, 1},
    {"VibrationSetting", &Saves::VibrationSetting, 1},
    {"SoftCurrency", &Saves::SoftCurrency, 0},
    {"HardCurrency", &Saves::HardCurrency, 0},
    {"Level", &Saves::LevelComplete, 0},
    {"ChestKeys", &Saves::ChestKeys, 0},
    {"ChestPremiumItemOpenedKeys", &Saves::ChestPremiumItemOpened, 0},
};

}  // namespace

TEST_F(SavesTest, FirstAccessOnAFreshStoreWritesAndSavesExactlyThreeKeys)
{
    EXPECT_EQ(Saves::LevelComplete().Value(), 0);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 0);

    // Int values that default to 0 leave no entry; the two settings defaulting to 1 do, and so
    // does the version, because a text is written even when empty.
    const std::vector<std::string> expected = {"CurrentApplicationVersion", "SoundSetting", "VibrationSetting"};
    EXPECT_EQ(Store().Keys(), expected);
    EXPECT_FALSE(Store().HasUnsavedChanges());
    for (const IntRow& row : INT_ROWS) EXPECT_EQ(row.value().Value(), row.valueIfAbsent) << row.key;
    EXPECT_EQ(Saves::ApplicationVersion().Value(), "");

    Restart();
    EXPECT_EQ(Store().Keys(), expected);
    EXPECT_EQ(Store().GetInt("SoundSetting", -1), 1);
    EXPECT_EQ(Store().GetInt("VibrationSetting", -1), 1);
    // A string entry holding the empty text: absent or an int would give the fallback.
    EXPECT_EQ(Store().GetString("CurrentApplicationVersion", "fallback"), "");
}

TEST_F(SavesTest, EachValueIsStoredUnderItsOwnKey)
{
    // Starts above the defaults 0 and 1, since assigning an equal value would write nothing. The
    // eight rows get 11 to 18, all different, so two swapped keys cannot go unnoticed.
    int next = 11;
    for (const IntRow& row : INT_ROWS) row.value().Value(next++);
    Saves::ApplicationVersion().Value("1.4.2");
    EXPECT_FALSE(Store().HasUnsavedChanges());

    Restart();
    next = 11;
    for (const IntRow& row : INT_ROWS) {
        EXPECT_EQ(Store().GetInt(row.key, -1), next) << row.key;
        EXPECT_EQ(row.value().Value(), next) << row.key;
        ++next;
    }
    EXPECT_EQ(Store().GetString("CurrentApplicationVersion"), "1.4.2");
    EXPECT_EQ(Saves::ApplicationVersion().Value(), "1.4.2");
    const std::vector<std::string> keys = {"ChestKeys",     "ChestPremiumItemOpenedKeys", "CurrentApplicationVersion",
                                           "HardCurrency",  "Level",                      "PrivacyPolicy",
                                           "SoftCurrency",  "SoundSetting",               "VibrationSetting"};
    // The full list also rules out stray keys beside the expected ones.
    EXPECT_EQ(Store().Keys(), keys);
}

TEST_F(SavesTest, StoredLevelLoadsAndANewLevelIsSavedBeforeSubscribersHearIt)
{
    Store().SetInt("Level", 7);
    Store().Save();
    EXPECT_EQ(Saves::LevelComplete().Value(), 7);

    std::vector<int> heard;
    bool savedWhenHeard = false;
    int storedWhenHeard = 0;
    // The handler looks at the store at the moment of the event, which proves the order: write,
    // save, then notify.
    Saves::LevelComplete().OnChanged.Add([&](int value) {
        heard.push_back(value);
        savedWhenHeard = !Store().HasUnsavedChanges();
        storedWhenHeard = Store().GetInt("Level");
    });
    Saves::LevelComplete().Value(8);

    EXPECT_EQ(heard, std::vector<int>{8});
    EXPECT_TRUE(savedWhenHeard);
    EXPECT_EQ(storedWhenHeard, 8);
    Restart();
    EXPECT_EQ(Saves::LevelComplete().Value(), 8);
}

TEST_F(SavesTest, AssigningTheCurrentValueOrAddingZeroDoesNothing)
{
    for (const IntRow& row : INT_ROWS) {
        SCOPED_TRACE(row.key);
        // Has to come before the raw write below: the first access loads the values, and would
        // otherwise take 99 from the store.
        PrefsInt& value = row.value();
        int events = 0;
        const auto handle = value.OnChanged.Add([&](int) { ++events; });
        // Changed behind the value's back and left unsaved: a write or a save would show.
        Store().SetInt(row.key, 99);
        // Both calls compare with the cached value, not with the 99 in the store, so the entry and
        // its unsaved state must survive.
        value.Value(value.Value());
        value.Add(0);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(Store().GetInt(row.key), 99);
        EXPECT_TRUE(Store().HasUnsavedChanges());
        // The handler refers to a counter that ends with this iteration, so it must not outlive
        // it.
        value.OnChanged.Remove(handle);
    }
}

TEST_F(SavesTest, ReadsComeFromTheCacheUntilTheNextStart)
{
    Saves::SoftCurrency().Add(30);
    // Stored and saved past the cached object, which goes on answering 30; only the values built
    // after Restart() load 500.
    Store().SetInt("SoftCurrency", 500);
    Store().Save();
    EXPECT_EQ(Saves::SoftCurrency().Value(), 30);
    Restart();
    EXPECT_EQ(Saves::SoftCurrency().Value(), 500);
}

TEST_F(SavesTest, FirstApplicationStartIsTrueOnceTheEntryHasBeenSaved)
{
    // The first call answers true and writes the entry, so the second one in the same start
    // already answers false.
    EXPECT_TRUE(Saves::IsFirstApplicationStart());
    EXPECT_FALSE(Saves::IsFirstApplicationStart());
    // The values were built first, as for any member.
    EXPECT_TRUE(Store().HasKey("SoundSetting"));
    EXPECT_EQ(Store().GetInt("FirstApplicationStart"), 1);
    // The call leaves its entry unsaved, so the answer lasts across a restart only if something
    // else saves the store.
    EXPECT_TRUE(Store().HasUnsavedChanges());

    // Nothing saved the entry, so the next start asks again.
    Restart();
    EXPECT_TRUE(Saves::IsFirstApplicationStart());
    Saves::SoftCurrency().Add(10);  // any save carries the entry to disk

    Restart();
    EXPECT_FALSE(Saves::IsFirstApplicationStart());
    EXPECT_FALSE(Saves::IsFirstApplicationStart());
}
