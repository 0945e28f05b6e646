#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Log.h"
#include "saves/FreshPrefs.h"

namespace {

// A --script of keys or pad lines runs headless through the same device mapping as the
// window: through the notice and the start screen, then a held run button and a sideways
// push for 0.4 s. Returns the leader's steering target at the end (from the trace).
class DeviceScript : public FreshPrefs {
protected:
    double TargetAfter(const std::string& script)
    {
        const std::string scriptPath = Dir() + "/input.jsonl";
        const std::string tracePath = Dir() + "/trace.jsonl";
        std::ofstream(scriptPath, std::ios::binary) << script;
        throng::Options o;
        o.headless = true;
        o.dataDir = Dir();
        o.script = scriptPath;
        o.trace = tracePath;
        o.seconds = 4.0;
        {
            engine::LogCapture quiet;
            EXPECT_EQ(throng::Run(o), 0);
        }
        std::ifstream in(tracePath, std::ios::binary);
        std::string line;
        double target = 0.0;
        bool moved = false;
        while (std::getline(in, line)) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.contains("target") && j.value("state", "") == "Move") {
                target = j["target"].get<double>();
                moved = true;
            }
        }
        EXPECT_TRUE(moved) << "the run started";
        return target;
    }
};

}  // namespace

TEST_F(DeviceScript, KeysAndPadSteerAScriptedHeadlessRun)
{
    // 0.35 screen widths a second (keys) for 0.4 s, SideSpeed 10: 1.4 to the left.
    const double keys = TargetAfter(
        "{\"t\":0.5,\"key\":\"Return\"}\n{\"t\":1.5,\"key\":\"Space\"}\n{\"t\":2.5,\"keydown\":\"Space\"}\n"
        "{\"t\":3.0,\"keydown\":\"LeftArrow\"}\n{\"t\":3.4,\"keyup\":\"LeftArrow\"}\n");
    EXPECT_NEAR(keys, -1.4, 0.05);
    // The stick at 0.6 of its travel (dead zone 0.2): half of 0.5 widths a second, 1.0 right.
    const double pad = TargetAfter(
        "{\"t\":0.5,\"pad\":\"A\"}\n{\"t\":1.5,\"pad\":\"A\"}\n{\"t\":2.5,\"paddown\":\"A\"}\n"
        "{\"t\":3.0,\"stick\":0.6}\n{\"t\":3.4,\"stick\":0}\n");
    EXPECT_NEAR(pad, 1.0, 0.05);
}
