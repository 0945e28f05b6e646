/*
 * Tests the SQLite-backed store: typed round trips, defaults, the line between pending and saved
 * writes, damaged files, the fallback to memory and a writer killed in mid-work. Each test works
 * in its own emptied folder. Persistence is mostly shown by letting one store write and go out of
 * scope, then opening a second one on the same path to see what reached the file. Captured log
 * entries and a search for moved-aside copies tell a quiet open from a recovery.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"

using engine::Files;
using engine::LogCapture;
using engine::LogType;
using engine::PreferenceStore;

namespace fs = std::filesystem;

namespace {

// A clean folder per test; ctest runs test cases in parallel processes.
std::string FreshTestDir()
{
    // An empty variable counts as unset; both fall back to gtest's temporary folder.
    const char* env = std::getenv("THRONG_DATA_DIR");
    std::string base = env && *env ? env : ::testing::TempDir() + "throng-tests";
    // Null outside a running test, so this helper may be called only from within one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterised tests have slashes in their names. Replacing them keeps each test to a
        // single folder level.
        if (c == '/') c = '_';
    }
    const std::string dir = base + "/prefs/" + name;
    // Leftovers of an earlier run would change the counts of damaged copies and the keys found.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Recognises a moved-aside file by the ".damaged-" marker in its name. Returns full paths, in no
// particular order, so that callers can read the copies back.
std::vector<std::string> DamagedCopies(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) found.push_back(e.path().string());
    }
    return found;
}

// Key "<prefix><n>". (Built by append: "lit" + std::string trips a false -Wrestrict in GCC 12.)
std::string Key(const char* prefix, std::size_t n)
{
    std::string key(prefix);
    key.append(std::to_string(n));
    return key;
}

std::string ReadFile(const std::string& path)
{
    std::string out;
    Files::ReadAll(path, out);
    return out;
}

}  // namespace

TEST(PreferenceStore, EachTypeRoundTripsThroughTheFile)
{
    const std::string path = FreshTestDir() + "/prefs.sqlite";
    const std::vector<int> ints = {0, -1, 42, INT_MIN, INT_MAX};
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -1e30f, std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity()};
    // The literal is split before "de" because a hex escape takes in every hex digit that follows,
    // and d and e are two. The string with a zero byte passes its length, 3 + 1 + 6 = 10, since it
    // would otherwise end at the zero.
    const std::vector<std::string> strings = {"", "plain", "\xc3\xbcnic\xc3\xb6" "de", std::string("nul\0inside", 10),
                                              std::string(100000, 'x')};
    {
        PreferenceStore store(path);
        ASSERT_TRUE(store.IsPersistent());
        for (std::size_t i = 0; i < ints.size(); ++i) store.SetInt(Key("i", i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) store.SetFloat(Key("f", i), floats[i]);
        for (std::size_t i = 0; i < strings.size(); ++i) store.SetString(Key("s", i), strings[i]);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(path);
    // The defaults 7, 7.0f and "?" are not among the stored values, so a missing entry can't pass
    // for a stored one.
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt(Key("i", i), 7), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // Bitwise, so -0.0f and denormals must survive exactly.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(Key("f", i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << i;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(store.GetString(Key("s", i), "?"), strings[i]);
    // Also shows that the store adds no entries of its own to the list.
    EXPECT_EQ(store.Keys().size(), ints.size() + floats.size() + strings.size());
}

// The three entries all hold a five, so a store that converted between types would return 5 here
// instead of the default.
TEST(PreferenceStore, ReadingAnotherTypeOrAbsentKeyGivesTheDefault)
{
    PreferenceStore store(FreshTestDir() + "/prefs.sqlite");
    store.SetInt("int", 5);
    store.SetFloat("float", 5.0f);
    store.SetString("string", "5");

    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetInt("string", -1), -1);
    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "d"), "d");
    EXPECT_EQ(store.GetString("float", "d"), "d");
    EXPECT_EQ(store.GetInt("absent", 9), 9);
    EXPECT_EQ(store.GetFloat("absent", 9.5f), 9.5f);
    EXPECT_EQ(store.GetString("absent", "nine"), "nine");

    // SQLite keeps no NaN: the entry exists but holds no float.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.GetFloat("nan", 3.0f), 3.0f);

    // Writing another type under a key replaces the entry and its type.
    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST(PreferenceStore, HasKeyDeleteKeyDeleteAll)
{
    const std::string path = FreshTestDir() + "/prefs.sqlite";
    {
        PreferenceStore store(path);
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("a", 0);
        store.SetString("b", "");
        store.SetFloat("c", 1.0f);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b"));  // an empty string is still an entry
        store.DeleteKey("a");
        // Deleting an absent key has no effect on the entries that exist.
        store.DeleteKey("never-there");
        EXPECT_FALSE(store.HasKey("a"));
        // Compared as a vector, so the order of the keys matters too.
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"b", "c"}));
        ASSERT_TRUE(store.Save());

        store.DeleteAll();
        EXPECT_TRUE(store.Keys().empty());
        // Not saved: the deletion must not reach the file.
    }
    {
        PreferenceStore store(path);
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"b", "c"}));
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(path);
    EXPECT_TRUE(store.Keys().empty());
}

TEST(PreferenceStore, WritesAfterTheLastSaveAreDroppedOnClose)
{
    const std::string path = FreshTestDir() + "/prefs.sqlite";
    {
        PreferenceStore store(path);
        EXPECT_FALSE(store.HasUnsavedChanges());
        store.SetInt("level", 1);
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        EXPECT_TRUE(store.Save());  // nothing to commit is still a success

        store.SetInt("level", 2);
        // One changed and one new key are left pending, to show that closing undoes an overwrite
        // as well as an insert.
        store.SetString("fresh", "lost");
        // Reads see the pending writes before they are saved.
        EXPECT_EQ(store.GetInt("level"), 2);
    }
    PreferenceStore store(path);
    EXPECT_EQ(store.GetInt("level"), 1);
    EXPECT_FALSE(store.HasKey("fresh"));

    // Reopening the same object drops pending writes too.
    store.SetInt("level", 3);
    // Opens the same path while an unsaved 3 is pending; the committed 1 must come back.
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("level"), 1);
}

// One way of spoiling a store file. The label names the test case, and make writes the file at the
// given path. An ASSERT inside make leaves only that function, not the test that called it.
struct DamagedFixture {
    const char* label;
    std::function<void(const std::string& path)> make;
};

// Found by gtest through argument lookup, so it has to stay in the namespace of the type. Failure
// messages then show the label instead of raw bytes.
void PrintTo(const DamagedFixture& f, std::ostream* os) { *os << f.label; }

// A real store big enough to span several pages, then cut.
void MakeTruncatedStore(const std::string& path, std::uintmax_t keepBytes)
{
    {
        // The inner scope closes the database before its file is cut.
        PreferenceStore store(path);
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store.Save());
    }
    // Makes sure the resize really shortens the file, since resize_file would extend a smaller
    // one. The values alone take 400 * 100 = 40000 bytes, well above the 12288 kept at most.
    ASSERT_GT(fs::file_size(path), keepBytes);
    fs::resize_file(path, keepBytes);
}

class DamagedStoreTest : public ::testing::TestWithParam<DamagedFixture> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts)
{
    const std::string dir = FreshTestDir();
    const std::string path = dir + "/prefs.sqlite";
    GetParam().make(path);
    // Read before the store touches the path, to compare with the moved copy byte for byte.
    const std::string original = ReadFile(path);

    LogCapture capture;
    {
        PreferenceStore store(path);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), path);
        EXPECT_TRUE(store.Keys().empty());
        store.SetInt("after", 1);
        ASSERT_TRUE(store.Save());
    }
    const auto copies = DamagedCopies(dir);
    // Must stop the test on failure, because copies[0] is read next.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), original);
    // Recovery is reported once, as a warning that names both the path and the copy, and never as
    // an error.
    EXPECT_EQ(capture.Count(LogType::Warning), 1u);
    EXPECT_TRUE(capture.Contains(LogType::Warning, path));
    EXPECT_TRUE(capture.Contains(LogType::Warning, copies[0]));
    EXPECT_EQ(capture.Count(LogType::Error), 0u);
    EXPECT_FALSE(Files::Exists(path + "-journal"));

    // The fresh store is a healthy one: reopening keeps it and its data.
    capture.Clear();
    // A second open must be silent and make no further copy; otherwise the replacement itself
    // would count as damaged.
    PreferenceStore again(path);
    EXPECT_EQ(again.GetInt("after"), 1);
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_EQ(DamagedCopies(dir).size(), 1u);
}

// The rows run from bytes that are no database to files SQLite itself would open. An empty file is
// a valid new database to SQLite, yet the store is expected to move it aside. Sixty bytes end
// within SQLite's 100-byte header.
INSTANTIATE_TEST_SUITE_P(PreferenceStore, DamagedStoreTest,
    ::testing::Values(
        DamagedFixture{"GarbageBytes",
                       [](const std::string& p) {
                           std::string junk;
                           // Computed, not random, so each run writes the same bytes.
                           for (int i = 0; i < 8192; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xff));
                           ASSERT_TRUE(Files::AtomicReplace(p, junk));
                       }},
        DamagedFixture{"TextFile", [](const std::string& p) { ASSERT_TRUE(Files::AtomicReplace(p, "level=3\n")); }},
        DamagedFixture{"EmptyFile", [](const std::string& p) { ASSERT_TRUE(Files::AtomicReplace(p, "")); }},
        DamagedFixture{"TruncatedToHalf",
                       [](const std::string& p) { MakeTruncatedStore(p, 4096 * 3); }},
        DamagedFixture{"TruncatedInsideHeader", [](const std::string& p) { MakeTruncatedStore(p, 60); }},
        DamagedFixture{"ForeignPrefsTable",
                       [](const std::string& p) {
                           // Builds a sound SQLite file whose prefs table has other columns, so
                           // the store can reject it only by looking at the table's layout.
                           sqlite3* db = nullptr;
                           ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
                           ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr),
                                     SQLITE_OK);
                           sqlite3_close(db);
                       }},
        // The stale journal of a damaged file must not be rolled into the fresh store.
        DamagedFixture{"GarbageWithJournal",
                       [](const std::string& p) {
                           ASSERT_TRUE(Files::AtomicReplace(p, std::string(4096, '\x5a')));
                           ASSERT_TRUE(Files::AtomicReplace(p + "-journal", std::string(4096, '\x33')));
                       }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PreferenceStore, UnopenableFileFallsBackToMemory)
{
    const std::string dir = FreshTestDir();
    // The parent folder doesn't exist, so the file can't be created. This is logged as an error,
    // and there is nothing to move aside.
    const std::string path = dir + "/no-such-folder/prefs.sqlite";
    LogCapture capture;
    PreferenceStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_GE(capture.Count(LogType::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogType::Error, path));
    EXPECT_TRUE(DamagedCopies(dir).empty());

    store.SetInt("coins", 12);
    // Save succeeds in memory too, so callers who need to know whether data will last must ask
    // IsPersistent().
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("coins"), 12);
}

TEST(PreferenceStore, InstanceOpensAtTheDataPathAndResetReopens)
{
    const std::string dir = FreshTestDir();
    Files::SetPersistentDataPath(dir + "/first");
    // The path is set first and the instance reset after it, because the next Instance() call
    // opens the store at the path in force then.
    PreferenceStore::ResetInstance();
    EXPECT_EQ(PreferenceStore::Instance().Path(), dir + "/first/prefs.sqlite");
    PreferenceStore::Instance().SetInt("x", 1);
    PreferenceStore::Instance().Save();
    EXPECT_EQ(&PreferenceStore::Instance(), &PreferenceStore::Instance());

    Files::SetPersistentDataPath(dir + "/second");
    PreferenceStore::ResetInstance();
    EXPECT_EQ(PreferenceStore::Instance().Path(), dir + "/second/prefs.sqlite");
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("x"));

    // Closes the shared store and clears the path, so later tests don't inherit this folder. The
    // first file is then opened directly to show that the switch left its data alone.
    PreferenceStore::ResetInstance();
    Files::SetPersistentDataPath("");
    EXPECT_EQ(PreferenceStore(dir + "/first/prefs.sqlite").GetInt("x"), 1);
}

namespace {

// Value of the page-sized entry `slot` after Save number `value`.
std::string Filler(int value, int slot)
{
    // The letter repeats every 26 Saves, so the number is appended to keep them apart: slot 0
    // holds 4000 times 'b' for both 1 and 27, followed by "1" or "27".
    return std::string(4000, static_cast<char>('a' + (value + slot) % 26)) + std::to_string(value);
}

}  // namespace

// A writer killed at random moments (also during start-up and inside commits) leaves a store
// that opens cleanly and holds exactly one committed Save. Each Save rewrites "a", "b" and
// about 256 KiB of entries, so a commit spans many pages and lasts long enough that most kills
// land inside one; a torn or half-applied commit shows as entries from two different Saves.
// (With the journal switched off this test fails within a few runs.)
TEST(PreferenceStore, SigkillAtRandomMomentsLeavesTheLastCommittedState)
{
    const std::string dir = FreshTestDir();
    const std::string path = dir + "/prefs.sqlite";
    constexpr int FILLER_SLOTS = 64;
    // The fixed seed repeats the same delays in each run, though the point a kill reaches in the
    // writer still depends on scheduling.
    std::mt19937 rng(777);
    int lastCommitted = 0;

    for (int round = 0; round < 30; ++round) {
        int ready[2];
        // Lets the child report its first finished Save, so the parent can choose between killing
        // during start-up and killing during later commits.
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            PreferenceStore store(path);
            // Continues from the committed value, so numbers keep rising over the rounds and a
            // smaller one later means lost data.
            int value = store.GetInt("a");
            for (int n = 0; n < 1000000; ++n) {
                ++value;
                // "a" is written first and "b" last, with the filler between them, so a commit cut
                // short would leave them unequal.
                store.SetInt("a", value);
                for (int slot = 0; slot < FILLER_SLOTS; ++slot) store.SetString(Key("k", slot), Filler(value, slot));
                store.SetFloat("f", static_cast<float>(value));
                store.SetInt("b", value);
                store.Save();
                if (n == 0) {
                    [[maybe_unused]] auto w = write(ready[1], "r", 1);
                    close(ready[1]);
                }
            }
            // Leaves without running the exit handlers and buffers inherited from the test
            // process.
            _exit(0);
        }
        // With its own write end open, the parent would wait forever in read if the child died
        // before reporting.
        close(ready[1]);
        // Every fourth round is killed as soon as possible, while it opens the store.
        if (round % 4 != 0) {
            char c;
            [[maybe_unused]] auto r = read(ready[0], &c, 1);
            // Waits between 0 and 19999 microseconds after the first Save.
            usleep(rng() % 20000);
        }
        kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before the store is opened here, so that its file locks are
        // released.
        waitpid(pid, &status, 0);
        close(ready[0]);

        LogCapture capture;
        PreferenceStore store(path);
        EXPECT_TRUE(store.IsPersistent()) << "round " << round;
        // The streamed part is evaluated only on failure, when there is an entry to index.
        EXPECT_TRUE(capture.Entries().empty()) << "round " << round << ": " << capture.Entries()[0].message;
        EXPECT_TRUE(DamagedCopies(dir).empty()) << "round " << round;
        const int a = store.GetInt("a");
        EXPECT_EQ(store.GetInt("b"), a) << "round " << round;
        EXPECT_EQ(store.GetFloat("f"), static_cast<float>(a)) << "round " << round;
        // A writer killed before its first Save leaves a at 0 and no filler to compare.
        for (int slot = 0; slot < FILLER_SLOTS && a > 0; ++slot) {
            EXPECT_EQ(store.GetString(Key("k", slot)), Filler(a, slot)) << "round " << round << " slot " << slot;
        }
        // The value may be higher than last time, as the child commits repeatedly, but it may not
        // go back.
        EXPECT_GE(a, lastCommitted) << "round " << round << ": a committed Save was lost";
        lastCommitted = a;
    }
    // Without this the test would pass even if no round had ever committed anything.
    EXPECT_GT(lastCommitted, 0);
}
