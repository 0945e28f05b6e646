#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/Options.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "backend/Window.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"
#include "saves/FreshPrefs.h"

namespace {

using nlohmann::json;

// The same script run headless and in a window, each from fresh saves.
class WindowTrace : public FreshPrefs {
protected:
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A window of this size can be opened here (offscreen, with an OpenGL 3.3 context).
    static bool WindowOpens(int width, int height, std::string& error)
    {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver keeps allocations for the life of the process and unloads the code
        // that made them: a window is left out of the leak check (the game's run does the same).
        __lsan::ScopedDisabler driverAllocations;
#endif
        throng::backend::Window window;
        throng::backend::Window::Settings settings;
        settings.width = width;
        settings.height = height;
        settings.allowOffscreen = true;
        settings.vsync = false;
        return window.Open(settings, error);
    }

    // Runs the script (or replays a recording) from fresh saves; returns the trace.
    std::string Trace(const std::string& name, bool headless, int width, int height, const std::string& record = {},
                      const std::string& replay = {})
    {
        const std::string data = Path(name);
        std::filesystem::create_directories(data);
        engine::PreferenceStore::ResetInstance();
        Modules::Saves::Saves::ResetForTests();
        throng::Options o;
        o.headless = headless;
        o.dataDir = data;
        o.windowWidth = width;
        o.windowHeight = height;
        o.windowGiven = true;
        if (replay.empty()) {
            o.level = 1;
            o.seed = 3;
            o.script = Path("input.jsonl");
            o.seconds = 5.0;
        } else {
            o.replay = replay;
        }
        o.record = record;
        o.trace = Path(name + ".jsonl");
        engine::LogCapture quiet;
        EXPECT_EQ(throng::Run(o), 0) << name;
        return Read(o.trace);
    }
};

}  // namespace

// Both tick whole 1/60 s frames and the window takes the script's 1080x1920 pixels to its
// own (here half size, with bands above and below), so consent, the start tap and the drag
// land alike and the traces match byte for byte; the window's recording replays alike too.
TEST_F(WindowTrace, AScriptTracesTheSameHeadlessAndInAWindow)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int width = 540;
    const int height = 1100;
    std::string error;
    if (!WindowOpens(width, height, error)) GTEST_SKIP() << "no window can be opened here: " << error;

    std::string script = "{\"t\":1.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                         "{\"t\":1.05,\"pointer\":\"up\"}\n"
                         "{\"t\":1.5,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                         "{\"t\":1.55,\"pointer\":\"up\"}\n"
                         "{\"t\":2.0166667,\"pointer\":\"down\",\"x\":540,\"y\":1500}\n";
    for (int k = 1; k <= 12; ++k) {
        throng::ScriptEvent e;
        e.kind = throng::ScriptEvent::Kind::PointerMove;
        e.t = (150 + k) / 60.0;
        e.x = 540 - 15 * k;
        script += throng::FormatScriptEvent(e) + "\n";
    }
    std::ofstream(Path("input.jsonl"), std::ios::binary) << script;

    const std::string headless = Trace("headless", true, width, height);
    const std::string windowed = Trace("window", false, width, height, Path("recorded.jsonl"));
    EXPECT_EQ(windowed, headless);
    // What the window recorded is in the script's pixels again, so it replays headless alike.
    EXPECT_EQ(Trace("replayed", true, width, height, {}, Path("recorded.jsonl")), headless);
    std::istringstream recorded(Read(Path("recorded.jsonl")));
    std::string first;
    ASSERT_TRUE(std::getline(recorded, first));
    ASSERT_TRUE(std::getline(recorded, first));
    EXPECT_EQ(first, R"({"t":1,"pointer":"down","x":540,"y":960})");

    // The script played: the run started and the drag took the leader off the middle.
    std::istringstream lines(headless);
    std::string line;
    bool started = false;
    double leftmost = 0.0;
    while (std::getline(lines, line)) {
        const json r = json::parse(line);
        started = started || r.value("event", "") == "start";
        if (r.contains("leader")) leftmost = std::min(leftmost, r["leader"][0].get<double>());
    }
    EXPECT_TRUE(started);
    EXPECT_LT(leftmost, -1.0);
}
