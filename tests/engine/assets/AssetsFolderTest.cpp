#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetsFolder.h"

using engine::AssetsFolder;
namespace fs = std::filesystem;

namespace {

// A prefix with bin/, and assets wherever a row puts them.
class AssetsLayout : public ::testing::Test {
protected:
    // One folder per test: ctest runs the tests of this file side by side.
    fs::path root = fs::path(::testing::TempDir()) /
                    (std::string("throng-assets-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
