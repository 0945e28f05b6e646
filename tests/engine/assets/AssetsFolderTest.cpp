/*
 * Checks how the assets folder is chosen and how files are then looked up. Each test builds a
 * layout of folders under its own temporary root, where scenes/build.json is what makes a folder
 * count as assets, and asks AssetsFolder::Find or Check about it. The last test goes through
 * Assets::ReadJson instead, with a fixtures folder as a second place to look, and resets the two
 * process-wide settings it changes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/AssetsFolder.h"
#include "engine/assets/LoadContext.h"

using engine::AssetsFolder;
namespace fs = std::filesystem;

namespace {

// A prefix with bin/, and assets wherever a row puts them.
class AssetsLayout : public ::testing::Test {
protected:
    // One folder per test: ctest runs the tests of this file side by side.
    fs::path root = fs::path(::testing::TempDir()) /
                    (std::string("throng-assets-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name is the same on every run, so leftovers of a run that died before TearDown
    // have to go first.
    void SetUp() override
    {
        fs::remove_all(root);
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string MakeAssets(const fs::path& dir)
    {
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "build.json") << "{\"scenes\":[]}";
        return dir.string();
    }
};

}  // namespace

TEST_F(AssetsLayout, TheInstalledFolderNextToTheProgramComesFirst)
{
    // Folders are added from lowest to highest priority, so each new answer shows the newcomer
    // beating those already there: the sources, then bin/assets, then share/throng/assets beside
    // bin.
    const std::string source = MakeAssets(root / "src" / "assets");
    EXPECT_EQ(AssetsFolder::Find((root / "bin").string(), source), source) << "a build tree uses its sources";
    MakeAssets(root / "bin" / "assets");
    EXPECT_EQ(fs::path(AssetsFolder::Find((root / "bin").string(), source)), root / "bin" / "assets")
        << "an unpacked archive beats the sources";
    MakeAssets(root / "share" / "throng" / "assets");
    EXPECT_EQ(fs::path(AssetsFolder::Find((root / "bin").string(), source)), root / "share" / "throng" / "assets");
}

TEST_F(AssetsLayout, NoAssetsAnywhereFindsNone)
{
    fs::create_directories(root / "share" / "throng" / "assets");  // empty: no build list
    EXPECT_EQ(AssetsFolder::Find((root / "bin").string(), (root / "nowhere").string()), "");
}

TEST_F(AssetsLayout, ANamedFolderWithoutAssetsIsRefusedByName)
{
    std::string error;
    EXPECT_FALSE(AssetsFolder::Check((root / "bin").string(), "--assets-dir", error));
    EXPECT_NE(error.find("--assets-dir"), std::string::npos) << error;
    EXPECT_NE(error.find("scenes/build.json"), std::string::npos) << error;
    EXPECT_TRUE(AssetsFolder::Check(MakeAssets(root / "mine"), "THRONG_ASSETS_DIR", error));
}

TEST_F(AssetsLayout, FixturesAreReadAfterTheAssetsFolderUnderTheSameRules)
{
    const fs::path assets = MakeAssets(root / "assets");
    const fs::path fixtures = root / "fixtures";
    fs::create_directories(fixtures / "levels");
    std::ofstream(assets / "a.json") << "{\"from\":\"assets\"}";
    std::ofstream(fixtures / "a.json") << "{\"from\":\"fixtures\"}";
    std::ofstream(fixtures / "levels" / "b.json") << "{\"from\":\"fixtures\"}";
    std::ofstream(root / "outside.json") << "{}";
    fs::create_symlink(root / "outside.json", fixtures / "link.json");
    const std::string previous = AssetsFolder::Fixtures();
    engine::Assets::SetRoot(assets.string());
    AssetsFolder::SetFixtures(fixtures.string());

    struct Row {
        const char* path;
        const char* from;  // nullptr: refused, the error naming the path
    };
    // a.json exists in both folders and must come from assets, while levels/b.json exists only in
    // fixtures. The refused rows are a file in neither folder, a link inside fixtures that leads
    // out of it, and a path that climbs out with "..", although the targets of the last two exist.
    for (const Row& row : {Row{"a.json", "assets"}, Row{"levels/b.json", "fixtures"}, Row{"c.json", nullptr},
                           Row{"link.json", nullptr}, Row{"../outside.json", nullptr}}) {
        nlohmann::json j;
        engine::LoadContext ctx(row.path);
        const bool read = engine::Assets::ReadJson(row.path, j, ctx);
        EXPECT_EQ(read, row.from != nullptr) << row.path;
        if (row.from) EXPECT_EQ(j.value("from", ""), row.from) << row.path;
    }

    AssetsFolder::SetFixtures(previous);
    engine::Assets::SetRoot("");
}
