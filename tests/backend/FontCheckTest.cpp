/*
 * Takes a real bold font from the search folders, shows that it passes, then cuts or edits copies
 * of its bytes into damaged variants. Each variant goes through the byte check and, written to a
 * scratch folder, through the file check, whose message must repeat the byte check's reason along
 * with the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backend/FontFinder.h"
#include "engine/files/RegularFile.h"

using throng::backend::FontFinder;

// The UI library asserts on a font it cannot read; every damaged file must be caught first.
TEST(FontCheck, DamagedFontFilesAreRefusedBeforeTheUiLibrarySeesThem)
{
    std::string path, error, real, why;
    ASSERT_TRUE(FontFinder::Find(FontFinder::BOLD, FontFinder::SearchFolders(), path, error)) << error;
    ASSERT_TRUE(engine::ReadRegularFile(path, real, why)) << why;
    EXPECT_TRUE(FontFinder::CheckFontBytes(real, why)) << why;

    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // The 12-byte header holds the table count in bytes 4 and 5, so zeroing both leaves a complete
    // header that declares no tables.
    std::string noTables = real.substr(0, 12);
    noTables[4] = noTables[5] = '\0';
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"text", "not really a font", "is not a TrueType font"},
        {"header only", real.substr(0, 11), "is too short to be a font"},
        {"no tables", noTables, "has a damaged table directory"},
        {"directory cut", real.substr(0, 40), "has a damaged table directory"},
        {"cut short", real.substr(0, real.size() / 2), "outside the file (cut short?)"},
    };
    const auto dir = std::filesystem::temp_directory_path() / "throng_font_check";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        EXPECT_FALSE(FontFinder::CheckFontBytes(c.bytes, why)) << c.name;
        EXPECT_NE(why.find(c.expected), std::string::npos) << c.name << ": " << why;
        const auto file = dir / FontFinder::BOLD;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the check reads it; opening it also truncates the previous case's bytes.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_FALSE(FontFinder::CheckFontFile(file.string(), error)) << c.name;
        EXPECT_NE(error.find("the font file " + file.string() + " " + why), std::string::npos) << error;
        EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    }
    EXPECT_FALSE(FontFinder::CheckFontFile(dir.string(), error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}
