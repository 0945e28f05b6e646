#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace throng {

/// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    long long frames = -1;  // -1: until the game quits
    std::uint32_t seed = 1;
    bool hasSeed = false;
    std::string dataDir;
    std::string scene;      // scene name to start with instead of build index 0
};

/// Parses argv. On a bad option or value returns false with a one-line message in error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

/// The --help text.
std::string UsageText();

}  // namespace throng
