#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/Options.h"
#include "app/Recorder.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/files/FolderLock.h"
#include "saves/FreshPrefs.h"

namespace fs = std::filesystem;

namespace {

// The consent tap, then nothing: a run that reaches the game scene and then idles.
constexpr const char* ACCEPT = "{\"t\":1.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n{\"t\":1.05,\"pointer\":\"up\"}\n";

class HardenedRun : public FreshPrefs {
protected:
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }
    void Write(const std::string& name, const std::string& text) const
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    throng::Options Headless(long long frames = 60 * 60) const
    {
        throng::Options o;
        o.headless = true;
        o.dataDir = Dir();
        o.frames = frames;  // a run that does not end on its own stops here and fails the test
        return o;
    }
    // Runs with the log captured; its error lines go to errors.
    int Run(const throng::Options& o, std::vector<std::string>* errors = nullptr)
    {
        engine::LogCapture log;
        const int code = throng::Run(o);
        for (const auto& e : log.Entries()) {
            if (errors != nullptr && e.type == engine::LogType::Error) errors->push_back(e.message);
        }
        return code;
    }
};

}  // namespace

// A fault anywhere in the game scene (its own file or what it pulls in) ends the run with
// exit 1 and one line naming the file and the pointer; before, the boot scene ticked on.
TEST_F(HardenedRun, ARefusedGameSceneEndsTheRunWithOneLine)
{
    struct Case {
        const char* file;      // damaged in a copy of the assets
        const char* text;      // its new content
        const char* expected;  // in the one error line
    };
    const Case cases[] = {
        {"scenes/game.json", "{\"name\": \"Game\", \"objects\": [", "scenes/game.json: /: malformed JSON"},
        {"settings/camera_settings.json", "{\"type\": \"GameCameraSettings\"", "in settings/camera_settings.json: /: malformed JSON"},
        {"templates/ui/canvas.json", "{\"children\": [{\"template\": \"templates/ui/canvas.json\"}]}",
         "include cycle: templates/ui/canvas.json -> templates/ui/canvas.json"},
        {"settings/player_settings.json", "{\"type\": \"PlayerSettings\", \"_playerCombat\": 1e19}",
         "in settings/player_settings.json: /_playerCombat: expected a value in 0..10, got 1e+19"},
    };
    int folder = 0;
    for (const Case& c : cases) {
        const std::string name = "assets" + std::to_string(++folder);
        const fs::path assets = Path(name);
        fs::copy(engine::Assets::Root(), assets, fs::copy_options::recursive);
        Write(name + "/" + c.file, c.text);
        Write("accept.jsonl", ACCEPT);
        engine::Assets::SetRoot(assets.string());
        throng::Options o = Headless();
        o.script = Path("accept.jsonl");
        std::vector<std::string> errors;
        EXPECT_EQ(Run(o, &errors), 1) << c.file;
        engine::Assets::SetRoot("");
        ASSERT_EQ(errors.size(), 1u) << c.file << ": " << (errors.empty() ? "" : errors[0] + " / " + errors.back());
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST_F(HardenedRun, AReplayWithoutAnEndStopsWhenItsInputRunsOut)
{
    // An empty file, and a hand-written one: both stop REPLAY_TAIL_SECONDS after their last
    // event, long before the frame limit.
    struct Case {
        const char* name;
        const char* text;
        double lastEvent;
    };
    const Case cases[] = {{"empty.jsonl", "", 0.0}, {"hand.jsonl", ACCEPT, 1.05}};
    for (const Case& c : cases) {
        Write(c.name, c.text);
        throng::Options o = Headless(60 * 120);
        o.replay = Path(c.name);
        o.trace = Path("trace.jsonl");
        EXPECT_EQ(Run(o), 0) << c.name;
        const std::string trace = Read(o.trace);
        const std::size_t last = trace.rfind("\"t\":");
        ASSERT_NE(last, std::string::npos) << c.name;
        const double t = std::stod(trace.substr(last + 4));
        EXPECT_NEAR(t, c.lastEvent + throng::REPLAY_TAIL_SECONDS, 0.1) << c.name;
    }
}

TEST_F(HardenedRun, ScriptsThatAreNoRegularTextFileAreRefusedWithExitTwo)
{
    fs::create_directories(Path("folder.jsonl"));
    ASSERT_EQ(::mkfifo(Path("fifo.jsonl").c_str(), 0600), 0);
    Write("nul.jsonl", std::string("{\"t\":1.0,\"pointer\":\"up\"}\n{\"t\":2.0,\"pointer\":\"up\"}\0{\"x\"\n", 52));
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"folder.jsonl", "folder.jsonl: cannot read the script file: it is a folder, not a file"},
        {"fifo.jsonl", "fifo.jsonl: cannot read the script file: it is not a regular file"},  // without blocking
        {"nul.jsonl", "nul.jsonl:2: expected text, got a NUL byte"},
    };
    for (const Case& c : cases) {
        for (const bool replay : {false, true}) {
            throng::Options o = Headless(10);
            (replay ? o.replay : o.script) = Path(c.name);
            testing::internal::CaptureStderr();
            EXPECT_EQ(Run(o), 2) << c.name;
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        }
    }
}

// Every recorded line is on disk as soon as it is written: a run killed at any moment
// leaves a recording that replays up to there.
TEST(Recorder, EachLineReachesTheFileAtOnce)
{
    const std::string path = ::testing::TempDir() + "throng-recorder-flush.jsonl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        engine::World world(1);
        throng::Recorder recorder(file, 7, 2);
        world.GetInput().PushPointerDown(100.0f, 200.0f);
        world.Tick(1.0f / 60);
        recorder.AfterFrame(world, 0.5);
        // Read back through another handle while the recorder still holds the file open.
        throng::Script script;
        std::string error;
        ASSERT_TRUE(throng::LoadScript(path, script, error)) << error;
        EXPECT_TRUE(script.hasSeed);
        EXPECT_EQ(script.seed, 7u);
        EXPECT_EQ(script.level, 2);
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_EQ(script.events[0].kind, throng::ScriptEvent::Kind::PointerDown);
    }
    std::fclose(file);
    std::remove(path.c_str());
}

// Two games on one data folder each kept their own copy of the progress and lost the
// other's wins: the second one now says the folder is in use and exits 1.
TEST_F(HardenedRun, ASecondGameOnTheSameDataFolderIsRefused)
{
    engine::FolderLock other;
    std::string error;
    ASSERT_TRUE(other.Acquire(Dir(), error)) << error;
    throng::Options o = Headless(10);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(o), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the data folder " + Dir() + " is in use by another running game"), std::string::npos) << err;
    other.Release();
    EXPECT_EQ(Run(o), 0);  // free again: the run goes ahead
}
