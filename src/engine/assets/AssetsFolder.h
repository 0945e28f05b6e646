#pragma once

#include <string>

namespace engine {

/// Finding the assets folder of the running program. A folder counts when it holds the
/// scene build list (scenes/build.json).
class AssetsFolder {
public:
    AssetsFolder() = delete;

    /// Where an installed layout keeps the assets, relative to the program's folder.
    static constexpr const char* INSTALLED = "../share/throng/assets";

    /// The folder holds the game's assets.
    static bool IsAssetsFolder(const std::string& dir);
    /// The default folder for a program in programDir: the installed layout next to it
    /// (programDir/../share/throng/assets), else programDir/assets (an unpacked archive),
    /// else sourceAssets (a build tree), else "" when none of them holds assets.
    static std::string Find(const std::string& programDir, const std::string& sourceAssets);
    /// Find() for this process (its /proc/self/exe) and the source tree it was built from;
    /// looked up once.
    static const std::string& Default();
    /// An explicitly named folder (an option, an environment variable): false with a
    /// one-line reason naming where it came from when it holds no assets.
    static bool Check(const std::string& dir, const std::string& from, std::string& error);

    /// A second folder, searched for a file the assets folder lacks. Only tests name one
    /// (their fixtures), so test data stays out of the game's assets; empty by default.
    static void SetFixtures(std::string dir);
    static const std::string& Fixtures();
};

}  // namespace engine
