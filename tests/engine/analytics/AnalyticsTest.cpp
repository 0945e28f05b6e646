/*
 * Checks the event log, which appends one JSON object per line to a file in the persistent data
 * folder. Events logged before Initialize wait in a limited queue; Initialize writes its own
 * event, then the queued ones in order, and later events follow directly. The state belongs to the
 * process, so the fixture resets it around each test, and a reset within a test plays the part of
 * a new process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace {

using engine::Analytics;

std::string EventName(std::size_t i)
{
    std::string name = "e";
    name += std::to_string(i);  // (gcc 12 warns wrongly on "e" + to_string at -O2)
    return name;
}

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = ::testing::TempDir() + "throng-analytics-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The log is appended to, so leftovers of an earlier run would add to the line counts.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        engine::Files::SetPersistentDataPath(_dir);
        Analytics::ResetForTests();
    }
    void TearDown() override
    {
        Analytics::ResetForTests();
        engine::Files::SetPersistentDataPath("");
    }
    static std::vector<nlohmann::json> Lines()
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(Analytics::FilePath());
        // parse throws on malformed text, so reading the file also checks that each line is valid
        // JSON.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::string _dir;
};

TEST_F(AnalyticsFile, EventsWaitForInitializeThenAppendInOrder)
{
    // The line break in the value has to be escaped, or it would split the record over two lines.
    Analytics::LogEvent("early", {{"k", "v"}, {"quote", "a \"b\"\n"}});
    EXPECT_FALSE(std::filesystem::exists(Analytics::FilePath()));
    EXPECT_EQ(Analytics::PendingCount(), 1u);

    Analytics::Initialize();
    Analytics::Initialize();  // once per process
    Analytics::LogEvent("late");
    EXPECT_EQ(Analytics::FilePath(), _dir + "/analytics.jsonl");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["event"], "early");
    EXPECT_EQ(lines[1]["params"]["quote"], "a \"b\"\n");
    EXPECT_EQ(lines[2]["event"], "late");
    EXPECT_TRUE(lines[2]["params"].empty());
    EXPECT_EQ(Analytics::PendingCount(), 0u);
}

TEST_F(AnalyticsFile, AnotherProcessAppendsToTheSameFile)
{
    Analytics::Initialize();
    Analytics::LogEvent("first");
    Analytics::ResetForTests();
    Analytics::Initialize();
    // Two initialize events and "first": the earlier process's lines are kept.
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(AnalyticsFile, KeepsAtMostMaxPendingBeforeInitializeAndSaysSoOnce)
{
    engine::LogCapture log;
    for (std::size_t i = 0; i < Analytics::MAX_PENDING + 5; ++i) Analytics::LogEvent(EventName(i));
    EXPECT_EQ(Analytics::PendingCount(), Analytics::MAX_PENDING);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    Analytics::Initialize();
    const auto lines = Lines();
    // One more than the limit for the initialize event. The queue keeps the oldest events, so the
    // five logged past the limit are the ones lost.
    ASSERT_EQ(lines.size(), Analytics::MAX_PENDING + 1);
    EXPECT_EQ(lines.back()["event"], EventName(Analytics::MAX_PENDING - 1));
}

TEST_F(AnalyticsFile, AnUnwritableFolderIsLoggedNotFatal)
{
    std::filesystem::create_directories(Analytics::FilePath());  // a folder where the file should be
    engine::LogCapture log;
    Analytics::Initialize();
    Analytics::LogEvent("lost");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "analytics: cannot append to"));
    EXPECT_TRUE(Analytics::IsInitialized());
}

}  // namespace
