/*
 * Locates the assets folder by probing candidates for the scene build list. Default feeds Find
 * with the running program's folder and the compiled-in source path, and keeps the answer for the
 * life of the process; the fixtures folder is separate state that can be changed at any time.
 */
#include "engine/assets/AssetsFolder.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

bool AssetsFolder::IsAssetsFolder(const std::string& dir)
{
    // Passing an error code makes a missing or unreadable path yield false instead of throwing.
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "scenes" / "build.json", ec);
}

std::string AssetsFolder::Find(const std::string& programDir, const std::string& sourceAssets)
{
    if (!programDir.empty()) {
        for (const char* relative : {INSTALLED, "assets"}) {
            const fs::path candidate = fs::path(programDir) / relative;
            // For a program in /opt/bin the first candidate normalises to
            // /opt/share/throng/assets.
            if (IsAssetsFolder(candidate.string())) return candidate.lexically_normal().string();
        }
    }
    return IsAssetsFolder(sourceAssets) ? sourceAssets : std::string();
}

const std::string& AssetsFolder::Default()
{
    static const std::string folder = [] {
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        const std::string source = std::string(THRONG_SOURCE_DIR) + "/assets";
        // If the link cannot be read, the empty program folder makes Find go straight to the
        // source tree.
        const std::string found = Find(ec ? std::string() : program.parent_path().string(), source);
        // Nothing anywhere: keep the build tree's path so the loader's message names a place.
        return found.empty() ? source : found;
    }();
    return folder;
}

bool AssetsFolder::Check(const std::string& dir, const std::string& from, std::string& error)
{
    if (IsAssetsFolder(dir)) return true;
    error = from + " \"" + dir + "\" holds no game assets (no scenes/build.json in it)";
    return false;
}

namespace {

std::string& FixturesFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

void AssetsFolder::SetFixtures(std::string dir) { FixturesFolder() = std::move(dir); }

const std::string& AssetsFolder::Fixtures() { return FixturesFolder(); }

}  // namespace engine
