/*
 * Plays the whole game headless from a script of timed touches and judges it by the trace it
 * leaves. Run writes the script, points the file layer at a folder named after the run, drops the
 * store and save singletons, plays, and parses the trace. Steps and Panels then split that trace
 * into the simulation records and the order in which panels opened. The singletons still belong to
 * the last run when Run returns, which lets a test read the stored preferences afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "saves/FreshPrefs.h"
#include "support/StartScript.h"

namespace {

using nlohmann::json;

// Scripted headless runs of the game scene: consent, start, the finger held.
class PauseAndSettings : public FreshPrefs {
protected:
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }

    // The temporary stream closes at the end of the statement, so the text is on disk before Run
    // hands the path to the game.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name), std::ios::binary) << text; }

    // One JSON value per line. A file that cannot be opened gives an empty list, while a malformed
    // or blank line makes parse throw and fails the test.
    static std::vector<json> Lines(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<json> out;
        std::string line;
        while (std::getline(in, line)) out.push_back(json::parse(line));
        return out;
    }

    // Runs the script for `seconds` of script time, tracing; returns the trace.
    std::vector<json> Run(const std::string& name, const std::string& script, double seconds)
    {
        Write(name + ".jsonl", script);
        throng::Options o;
        o.headless = true;
        // Each run starts from fresh saves (the consent screen first).
        o.dataDir = Path(name);
        std::filesystem::create_directories(o.dataDir);
        // The folder is in place before the singletons are dropped, so what the run opens next
        // cannot be left over from an earlier run.
        engine::Files::SetPersistentDataPath(o.dataDir);
        engine::PreferenceStore::ResetInstance();
        Modules::Saves::Saves::ResetForTests();
        o.level = 1;
        o.script = Path(name + ".jsonl");
        o.trace = Path(name + "-trace.jsonl");
        o.seconds = seconds;
        engine::LogCapture quiet;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this method has one
        // to return.
        EXPECT_EQ(throng::Run(o), 0);
        return Lines(o.trace);
    }

    // Leaves out event records, so two runs with different panel events can still be compared
    // index by index.
    static std::vector<json> Steps(const std::vector<json>& trace)
    {
        std::vector<json> out;
        for (const json& r : trace) {
            if (!r.contains("event")) out.push_back(r);
        }
        return out;
    }
    static std::vector<std::string> Panels(const std::vector<json>& trace)
    {
        std::vector<std::string> out;
        for (const json& r : trace) {
            // The default covers step records, which have no "event" key; a panel event without a
            // name shows up as "?".
            if (r.value("event", "") == "panel") out.push_back(r.value("name", "?"));
        }
        return out;
    }
};

}  // namespace

// Ten seconds on the pause panel, the finger still down: the run goes on as if never paused.
TEST_F(PauseAndSettings, RunResumedAfterTenSecondsStepsAsOneNeverPaused)
{
    const std::vector<json> plain = Run("plain", test_support::StartAndHold(), 12.0);
    const std::string paused = test_support::StartAndHold() +
                               "{\"t\":4.0,\"tap\":\"Canvas/GamePlayPanel/PauseButton\"}\n"
                               "{\"t\":14.0,\"tap\":\"Canvas/PausePanel/Resume\"}\n";
    // 22 s of script less the pause from 4 to 14 s leaves the same 12 s of play as the plain run.
    const std::vector<json> resumed = Run("paused", paused, 22.0);

    const std::vector<json> a = Steps(plain);
    const std::vector<json> b = Steps(resumed);
    // Guards against two short or empty traces passing as equal. The size check after it keeps
    // b[i] in range.
    ASSERT_GT(a.size(), 400u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "step record " << i;
    const std::vector<std::string> expected = {"StartPanel", "GamePlayPanel", "PausePanel", "GamePlayPanel"};
    EXPECT_EQ(Panels(resumed), expected);
    // While paused the game's clock stood still: the resume is recorded at the pause's time.
    std::vector<double> times;
    // Same filter as Panels, so times[2] belongs to PausePanel and times[3] to the second
    // GamePlayPanel.
    for (const json& r : resumed) {
        if (r.value("event", "") == "panel") times.push_back(r["t"].get<double>());
    }
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[2], 4.0, 0.02);
    // Exact on purpose: a single step taken during the pause would move the clock.
    EXPECT_EQ(times[3], times[2]);
}

TEST_F(PauseAndSettings, RestartFromThePauseRunsTheTimeAgain)
{
    const std::string script = test_support::StartAndHold() +
                               "{\"t\":4.0,\"tap\":\"Canvas/GamePlayPanel/PauseButton\"}\n"
                               "{\"t\":5.0,\"tap\":\"Canvas/PausePanel/Restart\"}\n";
    const std::vector<json> trace = Run("restart", script, 7.0);
    const std::vector<std::string> expected = {"StartPanel", "GamePlayPanel", "PausePanel", "StartPanel"};
    EXPECT_EQ(Panels(trace), expected);
    // Steps went on after the restart: about 2 s of them.
    long long restartStep = -1;
    for (const json& r : trace) {
        if (r.value("event", "") == "restart") restartStep = r["step"].get<long long>();
    }
    ASSERT_GE(restartStep, 0);
    // The restart is tapped at 5 s and the run ends at 7 s; 100 steps in those 2 s means 50 a
    // second. The last record must carry a "step" as well.
    EXPECT_NEAR(static_cast<double>(trace.back()["step"].get<long long>() - restartStep), 100.0, 3.0);
}

// The gear opens the settings; each switch is stored at once and the audio obeys it.
TEST_F(PauseAndSettings, SwitchesAreStoredAtOnceAndObeyed)
{
    // The finger is lifted again instead of held, so no run starts and GamePlayPanel is absent
    // from the expected panels.
    const std::string script = "{\"t\":1.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                               "{\"t\":1.05,\"pointer\":\"up\"}\n"
                               "{\"t\":1.5,\"tap\":\"Canvas/StartPanel/SettingsButton\"}\n"
                               "{\"t\":1.6,\"tap\":\"Canvas/SettingsPanel/Sound/Switch\"}\n"
                               "{\"t\":1.7,\"tap\":\"Canvas/SettingsPanel/Vibration/Switch\"}\n"
                               "{\"t\":1.8,\"tap\":\"Canvas/SettingsPanel/Vibration/Switch\"}\n"
                               "{\"t\":1.9,\"tap\":\"Canvas/SettingsPanel/Close\"}\n";
    const std::vector<json> trace = Run("settings", script, 2.5);
    const std::vector<std::string> expected = {"StartPanel", "SettingsPanel", "StartPanel"};
    EXPECT_EQ(Panels(trace), expected);
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    // The default of -1 tells a key that was not written from a stored 0 or 1. Sound was tapped
    // once and ends at 0; vibration was tapped twice and ends at 1.
    EXPECT_EQ(store.GetInt("SoundSetting", -1), 0);
    EXPECT_EQ(store.GetInt("VibrationSetting", -1), 1);
    EXPECT_FALSE(engine::Audio::IsEnabled());
    // The audio switch is global and outlives the run, so it is turned on again for the tests that
    // follow.
    engine::Audio::SetEnabled(true);
}
