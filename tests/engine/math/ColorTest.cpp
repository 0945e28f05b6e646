/*
 * Checks conversion between hex text and float colour channels, and blending between two colours.
 * Parsing returns success as a bool and writes the colour through its second argument, so the
 * tests look at both. Writing back to text must undo parsing, and plain blending must hold its
 * fraction within 0 to 1.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"

using engine::Color;

namespace {

TEST(Color, FromHexParsesValidText)
{
    struct Row {
        const char* text;
        Color expected;
    };
    const Row rows[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff0080", {0, 1, 0, 128.0f / 255.0f}},
        {"#000000", {0, 0, 0, 1}},
        {"#FFFFFF00", {1, 1, 1, 0}},
        {"#1a2B3c", {26 / 255.0f, 43 / 255.0f, 60 / 255.0f, 1}},
    };
    for (const Row& r : rows) {
        Color c;
        ASSERT_TRUE(Color::FromHex(r.text, c)) << r.text;
        EXPECT_FLOAT_EQ(c.r, r.expected.r) << r.text;
        EXPECT_FLOAT_EQ(c.g, r.expected.g) << r.text;
        EXPECT_FLOAT_EQ(c.b, r.expected.b) << r.text;
        EXPECT_FLOAT_EQ(c.a, r.expected.a) << r.text;
    }
}

TEST(Color, FromHexRejectsMalformedTextAndKeepsTheValue)
{
    for (const char* text : {"", "#", "FF0000", "#FF000", "#FF00000", "#FF0000000", "#GG0000", "#12 456", "red",
                             "#FF0000\n", "##FF0000", "0xFF0000"}) {
        // Starting from magenta makes a partial write visible: a parser that stored red before
        // failing on a later digit would change c.
        Color c = Color::Magenta();
        EXPECT_FALSE(Color::FromHex(text, c)) << '"' << text << '"';
        EXPECT_EQ(c, Color::Magenta()) << '"' << text << '"';
    }
}

TEST(Color, ToHexRoundsClampsAndRoundTrips)
{
    EXPECT_EQ(Color::Red().ToHex(), "#FF0000FF");
    EXPECT_EQ(Color::Red().ToHex(false), "#FF0000");
    // 2.0 clamps to FF and -1.0 to 00, while 0.5 * 255 = 127.5 rounds up to 128, which is 80;
    // cutting it off would give 7F.
    EXPECT_EQ((Color{2.0f, -1.0f, 0.5f, 0.0f}).ToHex(), "#FF008000");
    for (const char* text : {"#12AB9F", "#00000000", "#7F80FFC3"}) {
        Color c;
        ASSERT_TRUE(Color::FromHex(text, c));
        // Nine characters are the # and eight digits, so alpha is asked for just when the input
        // had it.
        EXPECT_EQ(c.ToHex(std::string_view(text).size() == 9), text);
    }
}

TEST(Color, LerpClampsTheFraction)
{
    const Color mid = Color::Lerp(Color::Black(), Color::White(), 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 4.0f), Color::White());
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::Red(), -1.0f), Color::Clear());
    EXPECT_FLOAT_EQ(Color::LerpUnclamped(Color::Black(), Color::White(), 1.5f).g, 1.5f);
}

}  // namespace
