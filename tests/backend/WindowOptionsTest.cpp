/*
 * Passes argument lists, without a program name, to ParseOptions and checks the fields it sets,
 * the defaults it leaves and the error it writes. A refusal shows as a false result, in most cases
 * with the option's name in the error text.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using throng::Options;
using throng::ParseOptions;

TEST(WindowOptions, DefaultsToAPortraitWindow)
{
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({}, o, error));
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_TRUE(o.screenshot.empty());
    EXPECT_FALSE(o.dev);
}

TEST(WindowOptions, ReadsSizeScreenshotAndDev)
{
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--window", "720x1280", "--screenshot", "/tmp/a.png", "--frames", "120", "--dev"}, o, error))
        << error;
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_EQ(o.screenshot, "/tmp/a.png");
    EXPECT_EQ(o.frames, 120);
    EXPECT_TRUE(o.dev);
}

TEST(WindowOptions, RefusesBadSizes)
{
    // The separator is a single lower-case x between two plain numbers. 10x960 and 540x99999 are
    // well formed but out of range, and the leading space catches number parsing that skips
    // blanks.
    const char* bad[] = {"540", "540x", "x960", "540X960", "540x960x2", "720x", "-540x960", "10x960", "540x99999", "abcxdef", " 540x960"};
    for (const char* size : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions({"--window", size}, o, error)) << size;
        EXPECT_NE(error.find("--window"), std::string::npos) << size << ": " << error;
        // Nothing may be stored before the whole size has passed; otherwise "720x" would leave 720
        // here.
        EXPECT_EQ(o.windowWidth, 540) << "a refused size leaves the default";
    }
}

TEST(WindowOptions, ValuesAreRequired)
{
    for (const char* option : {"--window", "--screenshot"}) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions({option}, o, error)) << option;
        // An option name in the value's place counts as a missing value, so no file called --dev
        // is ever written.
        EXPECT_FALSE(ParseOptions({option, "--dev"}, o, error)) << option << " takes the next option as its value";
        EXPECT_NE(error.find(option), std::string::npos) << error;
    }
}

TEST(WindowOptions, UsageNamesThem)
{
    const std::string usage = throng::UsageText();
    for (const char* option : {"--window WxH", "--screenshot FILE", "--dev"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(WindowOptions, FullscreenAssetsFolderAndAGivenSize)
{
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({}, o, error));
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.windowGiven) << "the stored size may be used";
    EXPECT_TRUE(o.assetsDir.empty());
    ASSERT_TRUE(ParseOptions({"--fullscreen", "--assets-dir", "/opt/throng/assets", "--window", "600x800"}, o, error))
        << error;
    EXPECT_TRUE(o.fullscreen);
    // Tells a size that was asked for apart from the default, even when the numbers are equal.
    EXPECT_TRUE(o.windowGiven);
    EXPECT_EQ(o.assetsDir, "/opt/throng/assets");
    Options bad;
    EXPECT_FALSE(ParseOptions({"--assets-dir"}, bad, error));
    EXPECT_NE(error.find("--assets-dir"), std::string::npos) << error;
    // An empty value is refused just like an absent one.
    EXPECT_FALSE(ParseOptions({"--assets-dir", ""}, bad, error));
}
