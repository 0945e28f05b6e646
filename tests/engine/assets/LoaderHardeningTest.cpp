/*
 * Feeds damaged, oversized, circular or misplaced asset files to the loaders and checks that they
 * are refused with a short error naming the cause. Most tests write files through TempAssets,
 * create a World, capture the log and then call Assets::Load or SceneManager::LoadSceneNow, while
 * two call the JSON text parser and the excerpt maker directly. The number of error lines matters
 * as much as their wording, because a fault that is reached along several paths must not be
 * repeated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "AssetTestSupport.h"
#include "TestComponents.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/PhysicsLayers.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Repeats open depth times, adds the leaf once and closes as often: "[", "1", "]" at depth 2 gives
// [[1]]. An empty leaf leaves the innermost pair empty.
std::string Nested(const std::string& open, const std::string& leaf, const std::string& close, int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += leaf;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// The value goes in as raw JSON text, so callers can pass something that is not valid JSON, such
// as NaN, and must bring their own quotes for a string. The field ends up at /components/0/ in the
// error pointers.
std::string ProbeWith(const std::string& field, const std::string& value)
{
    return R"({"components": [{"type": "Probe", ")" + field + "\": " + value + "}]}";
}

// Loads broken.json (and whatever it names) and returns the error lines it logged.
std::vector<std::string> Refusal(std::initializer_list<std::pair<const std::string, std::string>> files)
{
    // Locals are destroyed in reverse order, so the World goes before the folder it loaded from.
    // The messages are copied into lines because the capture ends with this function.
    TempAssets assets(files);
    World world;
    LogCapture log;
    EXPECT_EQ(Assets::Load<Prefab>("broken.json"), nullptr);
    std::vector<std::string> lines;
    for (const auto& e : log.Entries()) {
        if (e.type == LogType::Error) lines.push_back(e.message);
    }
    return lines;
}

struct Damaged {
    const char* name;
    // A std::string can carry a zero byte, which the binary junk row needs; that row passes its
    // length of 4 because a plain literal would end at the zero.
    std::string json;
    const char* expected;  // part of the one error line
};

}  // namespace

// Each damaged file is refused with one line naming the file, the pointer and what was
// expected; none of them crashes or hangs the loader.
TEST(LoaderHardening, DamagedFilesAreRefusedWithOneClearLine)
{
    // Similar rows fail at different stages. 1e308 fits a double but not a float, so the field
    // refuses it with its full pointer, while 1e400 overflows the double and the parser itself
    // fails at the root. Of the nesting rows, 200 brackets stay under the 256 levels and fail on
    // the field's type, 100000 break that limit, and 70 nested children make only about 140 JSON
    // levels but exceed the 64 allowed for objects.
    const Damaged cases[] = {
        {"huge float", ProbeWith("speed", "1e308"), "/components/0/speed: expected a number in"},
        {"overflowing float", ProbeWith("speed", "1e400"), "broken.json: /: malformed JSON: [json.exception.out_of_range.406] number overflow"},
        {"negative huge", ProbeWith("speed", "-3e39"), "got -3e+39"},
        {"int past 32 bits", ProbeWith("count", "2000000000000"), "/components/0/count: expected an integer in -2147483648..2147483647, got 2000000000000"},
        {"int as 1e19", ProbeWith("count", "1e19"), "/components/0/count: expected an integer in"},
        {"int as unsigned 64", ProbeWith("count", "18446744073709551615"), "/components/0/count: expected an integer"},
        {"fraction in a list", ProbeWith("list", "[1, 2.5]"), "/components/0/list/1: expected an integer"},
        {"below the declared range", ProbeWith("ranged", "-1"), "/components/0/ranged: expected a value in 0..10, got -1"},
        {"above the declared range", ProbeWith("ranged", "10.5"), "/components/0/ranged: expected a value in 0..10, got 10.5"},
        {"huge vector entry", R"({"position": [0, 1e300, 0]})", "broken.json: /position/1: expected a number in"},
        {"deep wrong-typed value", ProbeWith("label", Nested("[", "1", "]", 200)), "/components/0/label: expected a string, got an array [[[["},
        {"nesting past the limit", ProbeWith("label", Nested("[", "", "]", 100000)), "broken.json: /: values nested deeper than 256 levels"},
        {"deep objects", Nested(R"({"children": [)", "{}", "]}", 70), "objects nested deeper than 64"},
        {"NaN text", ProbeWith("speed", "NaN"), "broken.json: /: malformed JSON"},
        {"truncated", R"({"components": [{"type": "Probe", "cou)", "broken.json: /: malformed JSON"},
        {"empty file", "", "broken.json: /: malformed JSON"},
        {"override path not a text", R"({"children": [{"template": "t.json", "overrides": [{"path": 7, "type": "Probe", "fields": {}}]}]})",
         "broken.json: /children/0/overrides/0/path: expected an object path, got an integer 7"},
        {"override index not a number", R"({"children": [{"template": "t.json", "overrides": [{"index": "x", "type": "Probe", "fields": {}}]}]})",
         "broken.json: /children/0/overrides/0/index: expected a component index 0..1000"},
        {"binary junk", std::string("{\x00\xff\xfe", 4), "broken.json: /: malformed JSON"},
    };
    for (const Damaged& c : cases) {
        // t.json is a sound template for the two override rows, so that the bad override is the
        // only fault in them. The other rows do not name it.
        const auto lines = Refusal({{"broken.json", c.json}, {"t.json", R"({"components": [{"type": "Probe"}]})"}});
        // An ASSERT rather than an EXPECT, because the checks below read lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_LT(lines[0].size(), 1000u) << c.name;  // an excerpt, never the whole value (64 levels of pointer fit)
    }
}

TEST(LoaderHardening, IncludeCyclesAndRunawayChainsAreNamed)
{
    const auto self = Refusal({{"broken.json", R"({"children": [{"template": "broken.json"}]})"}});
    ASSERT_EQ(self.size(), 1u);
    EXPECT_NE(self[0].find("include cycle: broken.json -> broken.json"), std::string::npos) << self[0];

    const auto pair = Refusal({{"broken.json", R"({"children": [{"template": "b.json"}]})"},
                               {"b.json", R"({"children": [{"template": "broken.json"}]})"}});
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_NE(pair[0].find("include cycle: broken.json -> b.json -> broken.json"), std::string::npos) << pair[0];

    // t0 -> t1 -> ... each a different file: past 16 levels the chain is refused by name.
    TempAssets assets({{"broken.json", R"({"children": [{"template": "t1.json"}]})"}});
    // The last file written, t40.json, names a t41.json that does not exist. The depth limit must
    // stop the load long before that, so a missing-file error here would mean the limit did not
    // work.
    for (int i = 1; i <= 40; ++i) {
        assets.Write("t" + std::to_string(i) + ".json",
                     R"({"children": [{"template": "t)" + std::to_string(i + 1) + R"(.json"}]})");
    }
    World world;
    LogCapture log;
    EXPECT_EQ(Assets::Load<Prefab>("broken.json"), nullptr);
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "assets included deeper than 16: broken.json -> t1.json -> t2.json"));
}

TEST(LoaderHardening, AMissingTemplateIsOneLineNotACascade)
{
    // The line for the missing file is nested in the line of the file that names it, so a single
    // message gives both the place of the reference, /children/0/template, and the cause.
    const auto lines = Refusal({{"broken.json", R"({"children": [{"template": "none.json"}]})"}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.json: /children/0/template: in none.json: /: cannot open asset file"),
              std::string::npos)
        << lines[0];
}

TEST(LoaderHardening, ARefusalMetAgainIsNotSaidAgain)
{
    TempAssets assets({{"broken.json", ProbeWith("count", "\"many\"")}});
    World world;
    LogCapture log;
    // One capture spans all three loads. Each must still return null, yet together they may add
    // only one error line.
    for (int restart = 0; restart < 3; ++restart) EXPECT_EQ(Assets::Load<Prefab>("broken.json"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST(LoaderHardening, OnlyRegularFilesInsideTheAssetsFolderAreRead)
{
    namespace fs = std::filesystem;
    // This file lies outside the folder that TempAssets deletes, so the test removes it itself at
    // the end.
    const fs::path outside = fs::temp_directory_path() / ("throng-outside-" + std::to_string(::getpid()) + ".json");
    std::ofstream(outside) << R"({"name": "secret"})";
    TempAssets assets({{"inside.json", R"({"name": "fine"})"}});
    // TempAssets keeps its path private and writes only plain files, so the links, the folder and
    // the FIFO are made under the root read back from Assets.
    const fs::path root = Assets::Root();
    fs::create_symlink(outside, root / "escape.json");
    fs::create_symlink(root / "inside.json", root / "alias.json");
    fs::create_directories(root / "folder.json");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // loader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((root / "fifo.json").c_str(), 0600), 0);

    World world;
    struct Case {
        const char* path;
        const char* expected;  // empty: loads
    };
    const Case cases[] = {
        {"alias.json", ""},  // a link that stays inside is fine
        {"escape.json", "asset path \"escape.json\" leads out of the assets folder through a link"},
        {"folder.json", "asset file \"folder.json\" is a folder, not a file"},
        {"fifo.json", "asset file \"fifo.json\" is not a regular file"},  // and does not block
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the error of an earlier one from satisfying this
        // check.
        LogCapture log;
        const auto prefab = Assets::Load<Prefab>(c.path);
        if (*c.expected == '\0') {
            EXPECT_NE(prefab, nullptr) << c.path;
        } else {
            EXPECT_EQ(prefab, nullptr) << c.path;
            EXPECT_TRUE(log.Contains(LogType::Error, c.expected)) << c.path;
        }
    }
    fs::remove(outside);
}

TEST(LoaderHardening, JsonTextRefusesDepthBeforeBuildingAnything)
{
    // The 7 is a marker: if the refused parse wrote anything into out, the comparison below would
    // no longer hold.
    nlohmann::json out = 7;
    std::string error;
    // One object past MAX_JSON_DEPTH is refused and exactly that many parse below, so the limit is
    // inclusive and the number at the centre does not count as a level.
    EXPECT_FALSE(ParseJsonText(Nested("{\"a\":", "1", "}", MAX_JSON_DEPTH + 1), out, error));
    EXPECT_EQ(error, "values nested deeper than 256 levels");
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(ParseJsonText(Nested("{\"a\":", "1", "}", MAX_JSON_DEPTH), out, error));
}

TEST(LoaderHardening, ExcerptsAreBoundedForHugeAndDeepValues)
{
    const nlohmann::json deep = nlohmann::json::parse(Nested("[", "1", "]", 250));
    // Of the 250 levels five are shown, then the dots and five closing brackets, so the excerpt
    // stays balanced.
    EXPECT_EQ(LoadContext::Excerpt(deep), "[[[[[...]]]]]");
    nlohmann::json wide = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    const std::string shown = LoadContext::Excerpt(wide);
    // The limit of 40 includes the three dots, so 37 characters of the list remain.
    EXPECT_EQ(shown.size(), 40u);
    EXPECT_TRUE(shown.ends_with("...")) << shown;
    // A cut inside a multi-byte character is replaced, not thrown over.
    const std::string text = LoadContext::Excerpt(nlohmann::json(std::string(39, 'a') + "\xc3\xa9"));
    // The 39 letters and the two-byte character already make 41 bytes before any quotes, so this
    // value has to be cut, and whatever replaces the broken character must fit the limit too.
    EXPECT_LE(text.size(), 40u);
}

// A damaged layer table is one cause: the scene is refused with its line, not with one line
// for every object that names a layer.
TEST(LoaderHardening, ADamagedLayerTableRefusesScenesWithItsOwnLine)
{
    TempAssets assets({
        {"scenes/build.json", R"({"scenes": ["scenes/a.json"]})"},
        {"scenes/a.json", R"({"name": "A", "objects": [{"name": "x", "layer": "Road"}, {"name": "y", "layer": "Road"}]})"},
        {PhysicsLayers::ASSET_PATH, R"({"layers": ["Default", 7]})"},
    });
    World world;
    PhysicsLayers& layers = PhysicsLayers::Instance();
    LogCapture log;
    EXPECT_FALSE(layers.LoadFile(PhysicsLayers::ASSET_PATH));
    // Drops whatever loading the table logged, so the count below covers the scene load alone. The
    // failure itself stays recorded in layers, and that is what makes the scene load refuse.
    log.Clear();
    // Index 0 is the first entry of scenes/build.json, here scenes/a.json.
    EXPECT_EQ(SceneManager::LoadSceneNow(0), nullptr);
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "scene refused: settings/physics_layers.json: /layers/1: expected a layer name"));
    EXPECT_NE(SceneManager::LoadFailure().find("physics_layers.json"), std::string::npos);
    // A table that is not there at all leaves the built-in one and blocks nothing.
    std::filesystem::remove(std::filesystem::path(Assets::Root()) / PhysicsLayers::ASSET_PATH);
    layers.LoadFile(PhysicsLayers::ASSET_PATH);
    // The instance is shared by the whole process. A load error left in it would make scene loads
    // in later tests refuse as well.
    layers.ResetToDefaults();
    EXPECT_TRUE(layers.LoadError().empty());
}

// One fault reached through several includes is one line: the same broken file seen from
// two templates, and a cycle entered at either of its files.
TEST(LoaderHardening, AFaultReachedSeveralWaysIsSaidOnce)
{
    // The four objects of the scene lead to two faults: x.json and y.json both include bad.json,
    // and p.json and q.json include each other.
    TempAssets assets({
        {"scenes/build.json", R"({"scenes": ["scenes/a.json"]})"},
        {"scenes/a.json", R"({"name": "A", "objects": [{"template": "x.json"}, {"template": "y.json"}, {"template": "p.json"}, {"template": "q.json"}]})"},
        {"x.json", R"({"children": [{"template": "bad.json"}]})"},
        {"y.json", R"({"children": [{"template": "bad.json"}]})"},
        {"bad.json", R"({"components": [{"type": "Probe", "count": "many"}]})"},
        {"p.json", R"({"children": [{"template": "q.json"}]})"},
        {"q.json", R"({"children": [{"template": "p.json"}]})"},
    });
    World world;
    PhysicsLayers::Instance();  // its first load (this folder has no table) logs a line of its own
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneNow(0), nullptr);
    // The refusal is one log entry however many faults it has; the faults themselves are counted
    // in the LoadFailure text below.
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    const std::string text = SceneManager::LoadFailure();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;  // two faults, two lines
    EXPECT_NE(text.find("in bad.json: /components/0/count: expected an integer"), std::string::npos) << text;
    // The cycle is told from p.json, the first of the two that the scene names. Entering it again
    // at q.json would give the same loop in another order, and that must not add a line.
    EXPECT_NE(text.find("include cycle: p.json -> q.json -> p.json"), std::string::npos) << text;
}

// A refused clip or parameter is one fault: the states and conditions that name it add no
// lines of their own.
TEST(LoaderHardening, AControllerSaysARefusedEntryOnceNotAtEachUse)
{
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
    // Most rows pair a faulty entry with something that uses it. State A plays the refused clip
    // "sweep", a condition tests the refused parameter "Run", and a transition leads to the state
    // that has no name. Idle is missing for both defaultState and a transition, and the one line
    // goes to defaultState. The error must point at the entry itself, not at its user.
    const Case cases[] = {
        {"clip", R"({"clips": {"sweep": "missing.json"}, "states": [{"name": "A", "clip": "sweep"}]})",
         "c.json: /clips/sweep: in missing.json: /: cannot open asset file"},
        {"parameter", R"({"parameters": [{"name": "Run", "type": false}], "states": [{"name": "A"}, {"name": "B"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Run", "equals": true}]}]})",
         "c.json: /parameters/0/type: expected a string, got a boolean false"},
        {"huge speed", R"({"states": [{"name": "A", "speed": 1e300}]})", "c.json: /states/0/speed: expected a number in"},
        {"unnamed state", R"({"states": [{"name": "A"}, {"motion": "Run"}], "transitions": [{"from": "A", "to": "Run", "exitTime": 1}]})",
         "c.json: /states/1: missing \"name\""},
        {"missing state named twice", R"({"states": [{"name": "A"}], "defaultState": "Idle",
                                          "transitions": [{"from": "A", "to": "Idle", "exitTime": 1}]})",
         "c.json: /defaultState: expected the name of a declared state, got a string \"Idle\""},
        {"condition value", R"({"parameters": [{"name": "Go", "type": "trigger"}], "states": [{"name": "A"}],
                                "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "Go", "equals": "yes"}]}]})",
         "c.json: /transitions/0/conditions/0/equals: expected a boolean, got a string \"yes\""},
        {"clip curve key", R"({"clips": {"c": {"curves": [{"pth": "X", "property": "scale", "keys": [[0, [1, 1, 1]]]}]}},
                               "states": [{"name": "A", "clip": "c"}]})",
         "c.json: /clips/c/curves/0/pth: unknown key \"pth\""},
    };
    for (const Case& c : cases) {
        TempAssets assets({{"c.json", c.json}});
        World world;
        LogCapture log;
        EXPECT_EQ(Assets::Load<AnimatorController>("c.json"), nullptr) << c.name;
        ASSERT_EQ(log.Count(LogType::Error), 1u) << c.name;
        EXPECT_TRUE(log.Contains(LogType::Error, c.expected)) << c.name << ": " << log.Entries()[0].message;
        // Count looks at log entries, not at lines, so a second fault joined to the same message
        // would pass it. The search for a newline catches that.
        EXPECT_EQ(log.Entries()[0].message.find('\n'), std::string::npos) << log.Entries()[0].message;
    }
}
