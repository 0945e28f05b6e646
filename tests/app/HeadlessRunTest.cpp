#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "engine/core/Log.h"
#include "saves/FreshPrefs.h"
#include "support/StartScript.h"

namespace {

using nlohmann::json;

constexpr double SIDE_SPEED = 10.0;  // settings/player_settings.json
constexpr double SCREEN_WIDTH = 1080.0;

class HeadlessRun : public FreshPrefs {
protected:
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static std::vector<json> Lines(const std::string& path)
    {
        std::vector<json> out;
        std::istringstream in(Read(path));
        std::string line;
        while (std::getline(in, line)) {
            out.push_back(json::parse(line));
        }
        return out;
    }

    throng::Options Headless() const
    {
        throng::Options o;
        o.headless = true;
        o.dataDir = Dir();
        o.frames = 60 * 180;  // a run that never ends fails instead of hanging; levels last up to a minute
        return o;
    }

    // Runs silently: the game's log lines go to the trace, not to the test output.
    int Run(const throng::Options& o)
    {
        engine::LogCapture quiet;
        return throng::Run(o);
    }

    static std::vector<json> Events(const std::vector<json>& trace, const std::string& name)
    {
        std::vector<json> out;
        for (const json& r : trace) {
            if (r.value("event", "") == name) out.push_back(r);
        }
        return out;
    }
};

}  // namespace

// 8 frames of a 20-pixel drag on a 1080-pixel screen: each fixed step moves the leader's
// target by the pixels dragged since the step before times SideSpeed / width, and the
// leader settles on the target once the finger stops.
TEST_F(HeadlessRun, HoldAndDragMovesTheLeaderByTheDragRule)
{
    std::string script = test_support::StartAndHold();
    for (int k = 1; k <= 8; ++k) {
        throng::ScriptEvent e;
        e.kind = throng::ScriptEvent::Kind::PointerMove;
        e.t = (150 + k) / 60.0;
        e.x = 540 + 20 * k;
        script += throng::FormatScriptEvent(e) + "\n";
    }
    Write("drag.jsonl", script);
    throng::Options o = Headless();
    o.script = Path("drag.jsonl");
    o.trace = Path("trace.jsonl");
    o.level = 1;
    o.seconds = 4.0;
    ASSERT_EQ(Run(o), 0);

    const std::vector<json> trace = Lines(o.trace);
    ASSERT_EQ(Events(trace, "start").size(), 1u);
    const double unit = 20.0 * SIDE_SPEED / SCREEN_WIDTH;
    double previous = 0.0;
    double total = 0.0;
    int moved = 0;
    const json* last = nullptr;
    for (const json& r : trace) {
        if (r.contains("event") || !r.contains("target")) continue;
        const double target = r["target"].get<double>();
        const double delta = target - previous;
        previous = target;
        if (r["t"].get<double>() < 2.0) {
            EXPECT_NEAR(target, 0.0, 1e-6) << r.dump();
            continue;
        }
        const double multiple = delta / unit;
        EXPECT_NEAR(multiple, std::round(multiple), 1e-3) << r.dump();
        EXPECT_GE(std::round(multiple), 0.0) << r.dump();
        EXPECT_LE(std::round(multiple), 2.0) << r.dump();
        moved += std::abs(delta) > 1e-6 ? 1 : 0;
        total += delta;
        last = &r;
    }
    EXPECT_GE(moved, 6);  // frames and steps do not line up: some steps see two frames' drag
    EXPECT_NEAR(total, 8 * unit, 1e-4);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((*last)["state"], "Move");
    // The leader's spherical blend toward a target that also runs ahead leaves it about 1%
    // past the target's x while it runs on.
    EXPECT_NEAR((*last)["leader"][0].get<double>(), 8 * unit, 0.03);
    EXPECT_NEAR((*last)["t"].get<double>(), 4.0, 0.05);  // --seconds 4
}

TEST_F(HeadlessRun, FinishIsFollowedThreeSecondsLaterByTheWin)
{
    Write("hold.jsonl", test_support::StartAndHold());
    throng::Options o = Headless();
    o.script = Path("hold.jsonl");
    o.trace = Path("trace.jsonl");
    o.level = 1;
    o.until = "win";
    ASSERT_EQ(Run(o), 0);

    const std::vector<json> trace = Lines(o.trace);
    const auto stop = Events(trace, "stop");
    const auto win = Events(trace, "win");
    ASSERT_EQ(stop.size(), 1u);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win[0]["t"].get<double>() - stop[0]["t"].get<double>(), 3.0, 1.0 / 30.0);
    // --until win: the run ends in the win's frame.
    EXPECT_LE(trace.back()["step"].get<long long>(), win[0]["step"].get<long long>() + 1);

    // The gates of level 1 add members: the live count rises by what they report.
    ASSERT_EQ(Events(trace, "start").size(), 1u);
    EXPECT_EQ(Events(trace, "start")[0]["level"], 1);  // --level 1
    const auto gates = Events(trace, "gate");
    ASSERT_FALSE(gates.empty());
    const long long gateStep = gates.front()["step"].get<long long>();
    const long long lastGateStep = gates.back()["step"].get<long long>();
    int added = 0;
    for (const json& g : gates) added += g["added"].get<int>();
    EXPECT_GT(added, 0);
    int before = -1;
    int after = -1;
    for (const json& r : trace) {
        if (r.contains("event")) continue;
        if (r["step"].get<long long>() == gateStep) before = r["live"].get<int>() + r["dead"].get<int>();
        if (r["step"].get<long long>() == lastGateStep + 5) after = r["live"].get<int>() + r["dead"].get<int>();
    }
    EXPECT_EQ(after, before + added);

    // The phases come in order, each panel after the event that opens it.
    std::vector<std::string> order;
    for (const json& r : trace) {
        const std::string e = r.value("event", "");
        if (e == "start" || e == "stop" || e == "win") order.push_back(e);
        if (e == "panel") order.push_back(r.value("name", "?"));
    }
    const std::vector<std::string> expected = {"StartPanel", "start", "GamePlayPanel", "stop", "win", "WinPanel"};
    EXPECT_EQ(order, expected);
    for (const json& d : Events(trace, "death")) {
        EXPECT_TRUE(d["cause"] == "hazard" || d["cause"] == "fall" || d["cause"] == "fight") << d.dump();
        if (d["cause"] == "hazard") {
            EXPECT_FALSE(d.value("hazard", "").empty());
        }
    }
}

// After a win, the continue button reloads the scene on its start screen, and one tap
// there starts the next level.
TEST_F(HeadlessRun, OneTapStartsTheNextLevelAfterTheWin)
{
    Write("two.jsonl", test_support::StartAndHold() +
                           "{\"t\":32.0,\"pointer\":\"up\"}\n"
                           "{\"t\":33.0,\"tap\":\"Canvas/WinPanel/NoThanks\"}\n"
                           "{\"t\":36.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                           "{\"t\":36.05,\"pointer\":\"up\"}\n"
                           "{\"t\":37.0,\"end\":true}\n");
    throng::Options o = Headless();
    o.script = Path("two.jsonl");
    o.trace = Path("trace.jsonl");
    o.level = 1;
    ASSERT_EQ(Run(o), 0);
    const std::vector<json> trace = Lines(o.trace);
    ASSERT_EQ(Events(trace, "win").size(), 1u);
    ASSERT_EQ(Events(trace, "restart").size(), 1u);
    const auto starts = Events(trace, "start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]["level"], 2);
    EXPECT_NEAR(starts[1]["t"].get<double>(), 36.05, 0.05);
}

struct ReplayCase {
    int runs;
    unsigned seed;
    int level;  // 0: the stored progress's
};

class RecordedReplay : public HeadlessRun, public ::testing::WithParamInterface<ReplayCase> {};

// Two runs with a restart between them; and a level whose gates make members while the bot is
// reading the road before each frame (the replay has no bot to do that).
INSTANTIATE_TEST_SUITE_P(Runs, RecordedReplay, ::testing::Values(ReplayCase{2, 11, 0}, ReplayCase{1, 7, 19}));

TEST_P(RecordedReplay, AutoplayReplaysToTheSameRunLinesAndTrace)
{
    const ReplayCase c = GetParam();
    throng::Options o = Headless();
    o.autoplay = true;
    o.runs = c.runs;
    o.seed = c.seed;
    o.hasSeed = true;
    o.level = c.level;
    o.record = Path("run.jsonl");
    o.trace = Path("first.jsonl");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(o), 0);
    const std::string runLines = testing::internal::GetCapturedStdout();
    EXPECT_NE(runLines.find("run=" + std::to_string(c.runs) + " "), std::string::npos) << runLines;

    const std::vector<json> recorded = Lines(o.record);
    ASSERT_GE(recorded.size(), 3u);
    json header = {{"seed", c.seed}};
    if (c.level > 0) header["level"] = c.level;
    EXPECT_EQ(recorded.front(), header);
    EXPECT_EQ(recorded.back().value("end", false), true);
    EXPECT_EQ(Events(Lines(o.trace), "restart").size(), static_cast<std::size_t>(c.runs - 1));

    // The replay starts from the same saved state, in a folder of its own.
    const std::string second = Path("replay");
    std::filesystem::create_directories(second);
    engine::Files::SetPersistentDataPath(second);
    engine::PreferenceStore::ResetInstance();
    Modules::Saves::Saves::ResetForTests();
    throng::Options r = Headless();
    r.dataDir = second;
    r.replay = Path("run.jsonl");
    r.trace = Path("second.jsonl");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run(r), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), runLines);
    const std::string a = Read(o.trace);
    const std::string b = Read(r.trace);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the replay's trace differs from the recorded run's";
}

TEST_F(HeadlessRun, MalformedScriptStopsTheRunBeforeItStarts)
{
    Write("bad.jsonl", "{\"t\":0.5,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                       "{\"t\":0.6,\"pointer\":\"down\",\"x\":540}\n");
    throng::Options o = Headless();
    o.script = Path("bad.jsonl");
    o.trace = Path("trace.jsonl");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(o), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(Path("bad.jsonl") + ":2: expected \"x\" and \"y\""), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(std::filesystem::exists(o.trace));

    o.script = Path("missing.jsonl");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(o), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);
}

// Level 1 of the pool has a sleeping group beside the racing line that the crowd brushes
// down the middle: taking it moves its members from the sleeping count to the live one, by
// the number the pickup record reports.
TEST_F(HeadlessRun, PickupMovesSleepersIntoTheCrowd)
{
    Write("hold.jsonl", test_support::StartAndHold());
    throng::Options o = Headless();
    o.script = Path("hold.jsonl");
    o.trace = Path("trace.jsonl");
    o.level = 1;
    o.seconds = 17.0;
    ASSERT_EQ(Run(o), 0);

    const std::vector<json> trace = Lines(o.trace);
    const auto pickups = Events(trace, "pickup");
    ASSERT_EQ(pickups.size(), 1u);
    const int added = pickups[0]["added"].get<int>();
    EXPECT_GT(added, 0);
    const long long step = pickups[0]["step"].get<long long>();
    const json* before = nullptr;
    const json* at = nullptr;
    for (const json& r : trace) {
        if (r.contains("event")) continue;
        // An event's "step" counts the steps done before it: its own step's record is the next.
        if (r["step"].get<long long>() == step) before = &r;
        if (r["step"].get<long long>() == step + 1) at = &r;
    }
    ASSERT_NE(before, nullptr);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ((*at)["sleeping"].get<int>(), (*before)["sleeping"].get<int>() - added);
    EXPECT_EQ((*at)["live"].get<int>() + (*at)["dead"].get<int>(),
              (*before)["live"].get<int>() + (*before)["dead"].get<int>() + added);
}

// The press on the start screen starts the run and, held, keeps the crowd running: no second
// press is needed, and the crowd does not step sideways as it sets off.
TEST_F(HeadlessRun, APressHeldFromTheStartScreenRunsTheCrowd)
{
    Write("press.jsonl", "{\"t\":1.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                         "{\"t\":1.05,\"pointer\":\"up\"}\n"
                         "{\"t\":1.5,\"pointer\":\"down\",\"x\":700,\"y\":1500}\n");
    throng::Options o = Headless();
    o.script = Path("press.jsonl");
    o.trace = Path("trace.jsonl");
    o.level = 1;
    o.seconds = 4.0;
    ASSERT_EQ(Run(o), 0);

    const std::vector<json> trace = Lines(o.trace);
    const auto start = Events(trace, "start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_NEAR(start[0]["t"].get<double>(), 1.5, 0.05);
    const json* last = nullptr;
    for (const json& r : trace) {
        if (r.contains("event") || !r.contains("target")) continue;
        EXPECT_NEAR(r["target"].get<double>(), 0.0, 1e-6) << r.dump();
        last = &r;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((*last)["state"], "Move");
    EXPECT_GT((*last)["leader"][2].get<double>(), 3.0);
}

// Drawing between the physics steps only reads poses: the same bot run with it on and off
// writes the same trace and the same recording, byte for byte.
TEST_F(HeadlessRun, InterpolationLeavesTracesAndRecordingsAsTheyWere)
{
    std::string traces[2];
    std::string records[2];
    for (int on = 0; on < 2; ++on) {
        const std::string dir = Path(on ? "on" : "off");
        std::filesystem::create_directories(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::PreferenceStore::ResetInstance();
        Modules::Saves::Saves::ResetForTests();
        throng::Options o = Headless();
        o.dataDir = dir;
        o.autoplay = true;
        o.runs = 1;
        o.seed = 5;
        o.hasSeed = true;
        o.interpolation = on == 1;
        o.record = dir + "/run.jsonl";
        o.trace = dir + "/trace.jsonl";
        testing::internal::CaptureStdout();
        ASSERT_EQ(Run(o), 0);
        testing::internal::GetCapturedStdout();
        traces[on] = Read(o.trace);
        records[on] = Read(o.record);
    }
    EXPECT_GT(traces[0].size(), 10000u);
    EXPECT_TRUE(traces[0] == traces[1]) << "the trace changed with interpolation on";
    EXPECT_TRUE(records[0] == records[1]) << "the recording changed with interpolation on";
}
