/*
 * Checks timed input scripts, written as one JSON object per line, from text through to playback,
 * along with the command line options that name such files. Single lines go through
 * ParseScriptLine, and FormatScriptEvent turns the event back into a line the parser must accept.
 * ParseScript gathers a whole text into a Script, with header values and events that keep their
 * line numbers, and ScriptPlayer then plays that Script against a World, frame by frame. Refused
 * input is checked for its message as well as for the failure, since the message has to lead the
 * reader to the mistake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/core/World.h"

using throng::ParseScript;
using throng::Script;
using throng::ScriptEvent;
using Kind = ScriptEvent::Kind;

namespace {

// One line and the event it must give. A field the line does not set is expected at its neutral
// value, such as 0, None or an empty target, so a value put in the wrong field shows up. The pad
// comes last and has a default, which lets the rows without a pad button leave it out.
struct Good {
    const char* line;
    Kind kind;
    double t, x, y;
    bool hasY;
    int count;
    engine::KeyCode key;
    const char* target;
    engine::PadButton pad = engine::PadButton::None;
};

struct Bad {
    const char* line;
    const char* expected;  // part of the message after "expected"
};

}  // namespace

TEST(ScriptLine, GoodLinesParseAndFormatBackToTheSameEvent)
{
    // The rows also pin how loose the format is: "t" may follow the other keys, "space" in lower
    // case names a key, "a" means the South pad button, and a move may leave y out. The tap with
    // escaped quotes must come back with plain ones, and be escaped again when it is formatted.
    const Good cases[] = {
        {R"({"t":0.50,"pointer":"down","x":540,"y":1500})", Kind::PointerDown, 0.5, 540, 1500, true, 0, engine::KeyCode::None, ""},
        {R"({"t":0.52,"pointer":"move","x":560})", Kind::PointerMove, 0.52, 560, 0, false, 0, engine::KeyCode::None, ""},
        {R"({"t":0.53,"pointer":"move","x":561.25,"y":10})", Kind::PointerMove, 0.53, 561.25, 10, true, 0, engine::KeyCode::None, ""},
        {R"({"pointer":"up","t":2})", Kind::PointerUp, 2, 0, 0, false, 0, engine::KeyCode::None, ""},
        {R"({"t":3.0,"touches":2})", Kind::Touches, 3, 0, 0, false, 2, engine::KeyCode::None, ""},
        {R"({"t":4.0,"key":"A"})", Kind::KeyPress, 4, 0, 0, false, 0, engine::KeyCode::A, ""},
        {R"({"t":4.0,"keydown":"space"})", Kind::KeyDown, 4, 0, 0, false, 0, engine::KeyCode::Space, ""},
        {R"({"t":4.1,"keyup":"F5"})", Kind::KeyUp, 4.1, 0, 0, false, 0, engine::KeyCode::F5, ""},
        {R"({"t":5.0,"tap":"Canvas/WinPanel/NoThanks"})", Kind::Tap, 5, 0, 0, false, 0, engine::KeyCode::None, "Canvas/WinPanel/NoThanks"},
        {R"({"t":5.0,"tap":"say \"hi\""})", Kind::Tap, 5, 0, 0, false, 0, engine::KeyCode::None, "say \"hi\""},
        {R"({"t":6,"restart":true})", Kind::Restart, 6, 0, 0, false, 0, engine::KeyCode::None, ""},
        {R"({"t":7,"end":true})", Kind::End, 7, 0, 0, false, 0, engine::KeyCode::None, ""},
        // Pad buttons by position (or the usual letters), the left stick's tilt in x.
        {R"({"t":1,"pad":"Start"})", Kind::PadPress, 1, 0, 0, false, 0, engine::KeyCode::None, "", engine::PadButton::Start},
        {R"({"t":1,"paddown":"a"})", Kind::PadDown, 1, 0, 0, false, 0, engine::KeyCode::None, "", engine::PadButton::South},
        {R"({"t":2,"padup":"DpadLeft"})", Kind::PadUp, 2, 0, 0, false, 0, engine::KeyCode::None, "", engine::PadButton::DpadLeft},
        {R"({"t":3,"stick":-0.75})", Kind::Stick, 3, -0.75, 0, false, 0, engine::KeyCode::None, ""},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        // The second pass reads the line the recorder would write for the first's event.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(line);
            Script header;
            ScriptEvent e;
            // Starts at the wrong answer, so the parser has to clear it for an event line.
            bool isHeader = true;
            std::string expected;
            ASSERT_TRUE(throng::ParseScriptLine(line, e, isHeader, header, expected)) << expected;
            EXPECT_FALSE(isHeader);
            EXPECT_EQ(e.kind, c.kind);
            EXPECT_DOUBLE_EQ(e.t, c.t);
            EXPECT_EQ(e.hasY, c.hasY);
            // Only these kinds carry a position or tilt in x. For the others x is not compared.
            if (c.kind == Kind::PointerDown || c.kind == Kind::PointerMove || c.kind == Kind::Stick) {
                EXPECT_DOUBLE_EQ(e.x, c.x);
            }
            // A move without y is told apart by hasY alone, as a y of 0 would be a real position.
            if (c.hasY) {
                EXPECT_DOUBLE_EQ(e.y, c.y);
            }
            EXPECT_EQ(e.count, c.count);
            EXPECT_EQ(e.key, c.key);
            EXPECT_EQ(e.target, c.target);
            EXPECT_EQ(e.pad, c.pad);
            // Feeds the second pass, so a field lost or rounded in the written line fails the same
            // checks against the row.
            line = throng::FormatScriptEvent(e);
        }
    }
}

TEST(ScriptLine, BadLinesSayWhatWasExpected)
{
    // Most rows break one rule: a missing or wrong value, two actions on one line, or a field that
    // its action does not take, such as "x" beside "key". A line without "t" counts as a header if
    // it holds header fields, which is why the seed and level rows get header messages while the
    // pointer row is asked for its "t".
    const Bad cases[] = {
        {"not json", "a JSON object"},
        {"[1,2]", "a JSON object"},
        {R"({"pointer":"down","x":1,"y":2})", "\"t\""},
        {R"({"t":-1,"pointer":"up"})", "\"t\" as a number of seconds >= 0"},
        {R"({"t":"soon","pointer":"up"})", "\"t\" as a number"},
        {R"({"t":1})", "exactly one of"},
        {R"({"t":1,"pointer":"up","touches":1})", "exactly one of"},
        {R"({"t":1,"pointer":"down","x":5})", "\"x\" and \"y\""},
        {R"({"t":1,"pointer":"move","y":5})", "\"x\" as a number"},
        {R"({"t":1,"pointer":"move","x":5,"y":"top"})", "\"y\" as a number"},
        {R"({"t":1,"pointer":"hover","x":5})", "\"down\", \"move\" or \"up\""},
        {R"({"t":1,"pointer":"up","z":3})", "not \"z\""},
        {R"({"t":1,"touches":1.5})", "whole number 0..10"},
        {R"({"t":1,"touches":11})", "whole number 0..10"},
        {R"({"t":1,"key":"Hyper"})", "\"key\" as a key name"},
        {R"({"t":1,"keyup":3})", "\"keyup\" as a key name"},
        {R"({"t":1,"tap":""})", "\"tap\" as a button name"},
        {R"({"t":1,"restart":false})", "\"restart\":true"},
        {R"({"t":1,"key":"A","x":1})", "no \"x\""},
        {R"({"seed":-3})", "\"seed\" as a whole number"},
        {R"({"level":0})", "\"level\" as a level number"},
        {R"({"speed":2})", "not a header with \"speed\""},
        {R"({"t":1,"pad":"Turbo"})", "\"pad\" as a pad button"},
        {R"({"t":1,"paddown":"A","key":"A"})", "exactly one of"},
        {R"({"t":1,"stick":1.5})", "\"stick\" as the left stick's tilt"},
        {R"({"t":1,"stick":0.5,"x":1})", "no \"x\""},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        Script header;
        ScriptEvent e;
        bool isHeader = false;
        std::string expected;
        EXPECT_FALSE(throng::ParseScriptLine(c.line, e, isHeader, header, expected));
        // Looks for a part of the message only, so the wording around it may change without
        // touching the table.
        EXPECT_NE(expected.find(c.expected), std::string::npos) << expected;
    }
}

TEST(ScriptText, HeaderBlankLinesAndLineNumbers)
{
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript("{\"seed\":42,\"level\":2}\n\n{\"t\":0,\"pointer\":\"down\",\"x\":1,\"y\":2}\r\n"
                            "  \n{\"t\":0,\"pointer\":\"up\"}",
                            "a.jsonl", s, error))
        << error;
    EXPECT_TRUE(s.hasSeed);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.level, 2);
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].line, 3);
    EXPECT_EQ(s.events[1].line, 5);

    EXPECT_FALSE(ParseScript("{\"t\":1,\"pointer\":\"up\"}\n\n{\"t\":0.5,\"pointer\":\"up\"}\n", "b.jsonl", s, error));
    // Searching backwards from position 0 matches only at the very start, so the message has to
    // open with file name and line number.
    EXPECT_EQ(error.rfind("b.jsonl:3: expected \"t\" >= 1", 0), 0u) << error;
    EXPECT_FALSE(ParseScript("{\"t\":1,\"pointer\":\"up\"}\n{\"t\":2,\"pointer\":\"sideways\"}", "c.jsonl", s, error));
    EXPECT_EQ(error.rfind("c.jsonl:2: expected \"pointer\" as", 0), 0u) << error;
}

// What a frame's end predicts of the next frame must be what that frame finds: a window
// run shows the predicted frame as its last (its screenshot). Scripts end at their End line;
// replays also when their input runs out.
TEST(ScriptPlayer, KnowsOneFrameAheadWhereItEnds)
{
    struct Case {
        const char* name;
        const char* text;
        bool replay;
        long long endFrame;  // the first frame that finds it over, -1 never within 20 s
    };
    // Frames run at 60 a second, so an end line at 0.5 s is found by frame 30. The replay without
    // an end line runs out ten seconds after its last event: 0.1 s + 10 s = 10.1 s, and 10.1 * 60
    // = frame 606. The same text as a plain script must last through all 1200 frames.
    const Case cases[] = {
        {"end line", "{\"t\":0.1,\"pointer\":\"down\",\"x\":1,\"y\":1}\n{\"t\":0.5,\"end\":true}\n", false, 30},
        {"end line, replay", "{\"t\":0.1,\"key\":\"space\"}\n{\"t\":0.5,\"end\":true}\n", true, 30},
        {"runs out, replay", "{\"t\":0.1,\"pointer\":\"down\",\"x\":1,\"y\":1}\n", true, 606},
        {"runs out, script", "{\"t\":0.1,\"pointer\":\"down\",\"x\":1,\"y\":1}\n", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript(c.text, "s.jsonl", script, error)) << error;
        engine::World world(1);
        throng::ScriptPlayer player(script);
        long long ended = -1;
        // No frame comes before frame 0 to predict it, so false here also demands that no case is
        // over at once.
        bool predicted = false;
        for (long long frame = 0; frame < 20 * 60 && ended < 0; ++frame) {
            const double time = static_cast<double>(frame) / 60.0;
            // The player has to take in this frame's events first, because EndReached is asked
            // about them right after.
            player.BeforeFrame(world, time);
            const bool over = player.EndReached() || (c.replay && player.RanOut(time));
            EXPECT_EQ(over, predicted) << "frame " << frame;
            if (over) ended = frame;
            // Uses the same sum as the next turn's time, so both give the identical double and the
            // prediction cannot differ by rounding at the very frame that ends the run.
            predicted = player.EndsBy(static_cast<double>(frame + 1) / 60.0, c.replay);
        }
        EXPECT_EQ(ended, c.endFrame);
    }
}

// The two directions mirror each other about the screen height: 1920 - 1500 = 420, and the
// script's top edge, 0, becomes 1920.
TEST(ScriptText, YRunsDownInTheScriptAndUpInTheEngine)
{
    EXPECT_FLOAT_EQ(throng::ScriptToEngineY(1500.0, 1920), 420.0f);
    EXPECT_FLOAT_EQ(throng::ScriptToEngineY(0.0, 1920), 1920.0f);
    // Recorded positions read back as the same float.
    const float y = 480.123456f;
    // An exact compare, as EXPECT_FLOAT_EQ would let a few rounding steps pass and a replay could
    // then drift from its recording.
    EXPECT_EQ(throng::ScriptToEngineY(throng::EngineToScriptY(y, 1920), 1920), y);
}

TEST(RunOptions, NewFlagsParseAndRefuseOnOneLine)
{
    throng::Options o;
    std::string error;
    ASSERT_TRUE(throng::ParseOptions({"--script", "s.jsonl", "--trace", "t.jsonl", "--record", "r.jsonl", "--until",
                                      "fight-end", "--seconds", "2.5"},
                                     o, error))
        << error;
    EXPECT_EQ(o.script, "s.jsonl");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.record, "r.jsonl");
    EXPECT_EQ(o.until, "fight-end");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);

    // Covers flags with no value, values out of range or of the wrong type, and flags that clash:
    // a screenshot is refused both with --headless and with zero frames. In the second row
    // --headless stands where the trace file's name belongs.
    const std::vector<std::vector<std::string>> bad = {
        {"--script"}, {"--trace", "--headless"}, {"--until", "victory"}, {"--seconds", "-1"}, {"--seconds", "soon"},
        {"--replay", ""}, {"--screenshot", "f.png", "--headless"}, {"--frames", "0", "--screenshot", "f.png"},
        {"--generated", "many"},
    };
    for (const auto& args : bad) {
        // A fresh set for each row, so nothing parsed from one row can affect the next.
        throng::Options x;
        EXPECT_FALSE(throng::ParseOptions(args, x, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}
