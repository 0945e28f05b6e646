/*
 * Runs the file helpers against the real file system: the choice of the data folder, reading,
 * deleting and whole-file replacement. Tests that touch files work in a folder named after the
 * test and emptied at the start, so leftovers from an earlier run do no harm. The data folder
 * tests change environment variables and a process-wide override, then restore the former and
 * clear the latter. The last test forks children that keep replacing one file, kills them midway
 * and reads what is left.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

using engine::Files;
using engine::LogCapture;
using engine::LogType;

namespace {

// A clean folder per test; ctest runs test cases in parallel processes.
std::string FreshTestDir()
{
    // An empty THRONG_DATA_DIR counts as unset, and the folders then go under gtest's temporary
    // folder.
    const char* env = std::getenv("THRONG_DATA_DIR");
    std::string base = env && *env ? env : ::testing::TempDir() + "throng-tests";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would otherwise turn into nested
    // folders.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::string dir = base + "/files/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : _name(name)
    {
        // Copied because later changes to the environment may invalidate the pointer. An empty
        // optional means the variable was not set, which is kept apart from a variable set to an
        // empty string.
        if (const char* v = std::getenv(name)) _old = v;
    }
    ~EnvGuard()
    {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    // Passing nullptr removes the variable; it does not set it to an empty value.
    void Set(const char* value)
    {
        if (value) {
            setenv(_name, value, 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    // Not a copy, so the name must outlive the guard, as the string literals passed in this file
    // do.
    const char* _name;
    std::optional<std::string> _old;
};

// A failed read marks the test as failed but does not stop it, since EXPECT is not fatal; the
// caller then gets whatever ReadAll left in the string.
std::string ReadOrDie(const std::string& path)
{
    std::string out;
    EXPECT_TRUE(Files::ReadAll(path, out)) << path;
    return out;
}

}  // namespace

struct DataPathRow {
    const char* label;
    const char* override;  // relative to the test folder; nullptr for none
    // A nullptr here, in xdg or in home leaves that variable unset for the row.
    const char* throngDir;
    const char* xdg;       // a leading '!' means "use as is" (a relative value)
    const char* home;
    const char* expected;  // relative to the test folder
};

// gtest finds this overload by its name and argument types and prints the label for a row instead
// of its raw bytes.
void PrintTo(const DataPathRow& row, std::ostream* os) { *os << row.label; }

class DataPathTest : public ::testing::TestWithParam<DataPathRow> {};

TEST_P(DataPathTest, PicksFolderInPrecedenceOrderAndCreatesIt)
{
    const DataPathRow& row = GetParam();
    // Must come before the variables are changed, because FreshTestDir reads THRONG_DATA_DIR
    // itself.
    const std::string dir = FreshTestDir();
    EnvGuard throng("THRONG_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    // Turns a table entry into a value: nullptr gives none, "!relative/xdg" gives "relative/xdg",
    // and "env" gives the env folder inside the test folder.
    auto abs = [&](const char* rel) -> std::optional<std::string> {
        if (!rel) return std::nullopt;
        if (rel[0] == '!') return std::string(rel + 1);
        return dir + "/" + rel;
    };
    auto set = [](EnvGuard& g, const std::optional<std::string>& v) { g.Set(v ? v->c_str() : nullptr); };
    set(throng, abs(row.throngDir));
    set(xdg, abs(row.xdg));
    set(home, abs(row.home));
    Files::SetPersistentDataPath(row.override ? *abs(row.override) : "");

    const std::string path = Files::PersistentDataPath();
    // The guards do not cover the override, so it is cleared by hand for the tests that follow.
    Files::SetPersistentDataPath("");

    EXPECT_EQ(path, dir + "/" + row.expected);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The first five rows take away or spoil the stronger source so that the next one wins. The
// override and THRONG_DATA_DIR are used as given, while the XDG and home locations get a throng
// subfolder.
INSTANTIATE_TEST_SUITE_P(Files, DataPathTest,
    ::testing::Values(
        DataPathRow{"OverrideBeatsEverything", "cli", "env", "xdg", "home", "cli"},
        DataPathRow{"EnvBeatsXdg", nullptr, "env", "xdg", "home", "env"},
        DataPathRow{"XdgBeatsHome", nullptr, nullptr, "xdg", "home", "xdg/throng"},
        DataPathRow{"RelativeXdgIgnored", nullptr, nullptr, "!relative/xdg", "home", "home/.local/share/throng"},
        DataPathRow{"HomeLast", nullptr, nullptr, nullptr, "home", "home/.local/share/throng"},
        DataPathRow{"TrailingSlashDropped", nullptr, "env//", nullptr, "home", "env"},
        DataPathRow{"NestedFolderCreated", "a/b/c", nullptr, nullptr, "home", "a/b/c"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Files, ReadAllExistsDelete)
{
    const std::string dir = FreshTestDir();
    const std::string path = dir + "/blob.bin";
    // Starts non-empty to show that a failed read clears its output.
    std::string out = "stale";
    EXPECT_FALSE(Files::ReadAll(path, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::ReadAll(dir, out));  // a folder is not a readable file
    EXPECT_TRUE(Files::Exists(dir));

    // The explicit length of 5 keeps the embedded zero byte; without it the string would end after
    // "a".
    const std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(Files::AtomicReplace(path, bytes));
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(ReadOrDie(path), bytes);

    LogCapture capture;
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::Delete(path));  // nothing there: no error either
    EXPECT_EQ(capture.Count(LogType::Error), 0u);
}

TEST(Files, AtomicReplaceOverwritesWholeFileAndLeavesNoTemp)
{
    const std::string dir = FreshTestDir();
    const std::string path = dir + "/save.dat";
    // A long version goes first, so that bytes of it left behind the five of "short" would be
    // noticed.
    ASSERT_TRUE(Files::AtomicReplace(path, std::string(10000, 'L')));
    ASSERT_TRUE(Files::AtomicReplace(path, "short"));
    EXPECT_EQ(ReadOrDie(path), "short");
    ASSERT_TRUE(Files::AtomicReplace(path, ""));
    EXPECT_EQ(ReadOrDie(path), "");

    // Only save.dat may remain; a leftover temporary file would make the count 2.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(Files, AtomicReplaceFailuresAreLoggedAndReturnFalse)
{
    const std::string dir = FreshTestDir();
    LogCapture capture;

    EXPECT_FALSE(Files::AtomicReplace(dir + "/missing/save.dat", "x"));
    EXPECT_TRUE(capture.Contains(LogType::Error, dir + "/missing/save.dat"));
    EXPECT_FALSE(Files::Exists(dir + "/missing"));

    // A target that cannot be replaced (a non-empty folder) stays as it was.
    const std::string target = dir + "/taken";
    std::filesystem::create_directories(target + "/inside");
    // Drops the error of the first failure so that the count below covers just the second.
    capture.Clear();
    EXPECT_FALSE(Files::AtomicReplace(target, "x"));
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
    EXPECT_FALSE(Files::Exists(target + ".tmp"));
}

// A writer killed at random moments never leaves a mix of two versions.
TEST(Files, AtomicReplaceSurvivesSigkill)
{
    const std::string dir = FreshTestDir();
    const std::string path = dir + "/save.dat";
    // The versions differ in both length and letter, so a truncated or mixed file equals neither.
    const std::string small(3000, 'a');
    const std::string large(70000, 'b');
    ASSERT_TRUE(Files::AtomicReplace(path, small));

    std::mt19937 rng(20240611);
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < 100000; ++i) Files::AtomicReplace(path, (i % 2) ? small : large);
            // Leaves without running the exit handlers and gtest state inherited from the parent,
            // should the child finish before it is killed.
            _exit(0);
        }
        // Waits 500 to 15499 microseconds. The fixed seed repeats the delays, but where the kill
        // lands still depends on scheduling.
        usleep(500 + rng() % 15000);
        kill(pid, SIGKILL);
        int status = 0;
        // Reaps the child and makes sure it has stopped writing before the file is read.
        waitpid(pid, &status, 0);

        const std::string content = ReadOrDie(path);
        EXPECT_TRUE(content == small || content == large) << "round " << round << ": " << content.size() << " bytes";
    }
}
