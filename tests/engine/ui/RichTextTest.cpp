/*
 * Checks how colour-tagged label source turns into plain text plus a list of coloured runs. The
 * first test feeds a table of sources straight to the static parser and compares text and runs.
 * The second goes through a Text component, whose setters must make the text and runs it returns
 * follow the latest source and flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"

using namespace engine;

namespace {

const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};
const Color BLUE{0, 0, 1, 1};

// Plain's colour is a filler: the comparison looks at colours only where the expected run is
// tagged.
Text::Run Plain(std::uint32_t start, std::uint32_t length) { return {start, length, false, Color{}}; }
Text::Run Tagged(std::uint32_t start, std::uint32_t length, Color c) { return {start, length, true, c}; }

struct Case {
    const char* name;
    std::string source;
    std::string plain;
    std::vector<Text::Run> runs;
};

}  // namespace

TEST(RichText, ColourTagsBecomeRuns)
{
    // G is no hex digit, so the whole string, tags included, is expected back as one plain run of
    // 24 characters.
    const std::string bad = "<color=#GG0000>a</color>";
    // Run starts and lengths count characters of the stripped text, not of the source. In
    // "a<color=#FF0000>bc</color>d" the red run is therefore (1, 2) of "abcd". The nested case
    // shows that a closing tag returns to the enclosing colour, not to untagged text.
    const Case cases[] = {
        {"empty", "", "", {}},
        {"plain", "LEVEL 3", "LEVEL 3", {Plain(0, 7)}},
        {"one tag", "a<color=#FF0000>bc</color>d", "abcd", {Plain(0, 1), Tagged(1, 2, RED), Plain(3, 1)}},
        {"lower-case hex", "<color=#ff0000>x</color>", "x", {Tagged(0, 1, RED)}},
        {"with alpha", "<color=#0000FF80>x</color>", "x", {Tagged(0, 1, Color{0, 0, 1, 128.0f / 255.0f})}},
        {"nested", "<color=#FF0000>a<color=#00FF00>b</color>c</color>", "abc",
         {Tagged(0, 1, RED), Tagged(1, 1, GREEN), Tagged(2, 1, RED)}},
        {"unclosed colours the rest", "x<color=#0000FF>yz", "xyz", {Plain(0, 1), Tagged(1, 2, BLUE)}},
        {"bad hex stays literal", bad, bad, {Plain(0, static_cast<std::uint32_t>(bad.size()))}},
        {"short hex stays literal", "<color=#F00>a", "<color=#F00>a", {Plain(0, 13)}},
        {"no closing bracket", "<color=#FF0000 a", "<color=#FF0000 a", {Plain(0, 16)}},
        {"stray close stays literal", "a</color>b", "a</color>b", {Plain(0, 10)}},
        {"other tags stay literal", "<b>x</b>", "<b>x</b>", {Plain(0, 8)}},
        {"same colour merges", "<color=#FF0000>a</color><color=#FF0000>b</color>", "ab", {Tagged(0, 2, RED)}},
        {"empty span leaves no run", "a<color=#FF0000></color>b", "ab", {Plain(0, 2)}},
        {"memory readout", "<color=#FFFFFF>1</color>MB", "1MB", {Tagged(0, 1, Color::White()), Plain(1, 2)}},
    };
    for (const Case& c : cases) {
        // Both outputs start with junk, so a parser that appended instead of replacing would fail,
        // even on the empty source.
        std::string plain = "stale";
        std::vector<Text::Run> runs{Plain(9, 9)};
        Text::ParseRichText(c.source, plain, runs);
        EXPECT_EQ(plain, c.plain) << c.name;
        // Must stop here on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].start, c.runs[i].start) << c.name << " run " << i;
            EXPECT_EQ(runs[i].length, c.runs[i].length) << c.name << " run " << i;
            EXPECT_EQ(runs[i].tagged, c.runs[i].tagged) << c.name << " run " << i;
            if (c.runs[i].tagged) {
                EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-4f) << c.name << " run " << i;
                EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-4f) << c.name << " run " << i;
                EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-4f) << c.name << " run " << i;
                EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-4f) << c.name << " run " << i;
            }
        }
    }
}

TEST(RichText, ALabelReparsesWhenItsTextOrFlagChanges)
{
    Text text;  // parsing needs no World
    text.SetText("<color=#FF0000>9</color> coins");
    EXPECT_EQ(text.PlainText(), "9 coins");
    ASSERT_EQ(text.Runs().size(), 2u);
    // The second run starts at 1, just after the "9", and keeps its leading space.
    EXPECT_EQ(text.RunText(text.Runs()[1]), " coins");
    text.SetText("10");
    EXPECT_EQ(text.PlainText(), "10");
    EXPECT_EQ(text.Runs().size(), 1u);
    text.SetText("<color=#FF0000>9</color>");
    // Only the flag changes here, not the string, so a parse result kept from SetText would still
    // read "9".
    text.SetRichText(false);
    EXPECT_EQ(text.PlainText(), "<color=#FF0000>9</color>");
    ASSERT_EQ(text.Runs().size(), 1u);
    EXPECT_FALSE(text.Runs()[0].tagged);
}
