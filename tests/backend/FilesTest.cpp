/*
 * Checks the backend's file helpers against real files in temporary folders: turning pixel rows
 * over, writing a PNG and finding a font. The PNG is read back with stb_image, so the writer is
 * judged by a separate decoder. Failures must return false and leave a message that names what was
 * missing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb_image.h>

#include "backend/FontFinder.h"
#include "backend/Screenshot.h"

using throng::backend::FontFinder;
using throng::backend::Screenshot;

namespace {

// Empties the folder first, so files from an earlier run cannot decide a test. A second call with
// the same name wipes what the first one's user wrote, so each use needs its own name.
std::filesystem::path TempFolder(const char* name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("throng_backend_" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Screenshot, FlipsRowsBottomUpToTopDown)
{
    // 2 x 3 pixels, one channel: rows 0 1 2 (bottom first, as GL reads them).
    std::vector<std::uint8_t> px = {0, 0, 1, 1, 2, 2};
    // A row is 2 * 1 = 2 bytes. With three rows the outer two swap and the middle one stays.
    Screenshot::FlipRows(px, 2, 3, 1);
    EXPECT_EQ(px, (std::vector<std::uint8_t>{2, 2, 1, 1, 0, 0}));
    std::vector<std::uint8_t> even = {1, 2, 3, 4, 5, 6, 7, 8};  // 1 x 2, four channels
    // A row is one pixel of four bytes here. Whole rows move, and the channel order inside a pixel
    // must survive.
    Screenshot::FlipRows(even, 1, 2, 4);
    EXPECT_EQ(even, (std::vector<std::uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(Screenshot, WritesAPngThatReadsBack)
{
    const auto dir = TempFolder("png");
    const std::string path = (dir / "shot.png").string();
    std::vector<std::uint8_t> px(4 * 3 * 3);
    // The largest value is 35 * 7 = 245, which fits a byte, so all 36 bytes differ and any swapped
    // row, column or channel shows.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7);
    std::string error;
    ASSERT_TRUE(Screenshot::WritePng(path, px, 4, 3, 3, error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    // PNG is lossless, so the bytes must match exactly. They also match in order: WritePng does
    // not turn rows over, and FlipRows is a separate step before it.
    EXPECT_TRUE(std::equal(px.begin(), px.end(), back));
    stbi_image_free(back);

    EXPECT_FALSE(Screenshot::WritePng((dir / "missing" / "shot.png").string(), px, 4, 3, 3, error));
    EXPECT_NE(error.find("missing/shot.png"), std::string::npos) << error;
    // 40 * 3 * 3 needs 360 bytes and px holds 36, so the size has to be refused before pixels are
    // read.
    EXPECT_FALSE(Screenshot::WritePng(path, px, 40, 3, 3, error)) << "fewer pixels than the size says";
}

TEST(FontFinder, TakesTheFirstFolderHoldingTheFile)
{
    const auto a = TempFolder("fonts_a");
    const auto b = TempFolder("fonts_b");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // search. Its content is no font, which shows that Find goes by the file being there.
    std::ofstream(b / FontFinder::BOLD) << "not really a font";
    std::string path, error;
    ASSERT_TRUE(FontFinder::Find(FontFinder::BOLD, {a.string(), b.string()}, path, error)) << error;
    EXPECT_EQ(std::filesystem::path(path), b / FontFinder::BOLD);
}

TEST(FontFinder, AMissingFontSaysWhatToInstall)
{
    const auto a = TempFolder("fonts_empty");
    std::string path, error;
    EXPECT_FALSE(FontFinder::Find(FontFinder::REGULAR, {a.string()}, path, error));
    EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find(a.string()), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

TEST(FontFinder, TheFontFolderVariableComesFirst)
{
    // The environment belongs to the whole process, so the variable is unset right after the call
    // and before any check can leave the test.
    setenv("THRONG_FONT_DIR", "/somewhere/fonts", 1);
    const auto folders = FontFinder::SearchFolders();
    unsetenv("THRONG_FONT_DIR");
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "/somewhere/fonts");
    // Asks again once the variable is gone, which shows that it is read on each call and not
    // remembered.
    EXPECT_NE(FontFinder::SearchFolders().front(), "/somewhere/fonts");
}
