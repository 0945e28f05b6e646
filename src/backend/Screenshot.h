#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace throng::backend {

/// Writes what the window shows to a PNG file.
class Screenshot {
public:
    Screenshot() = delete;

    /// Reads the back buffer of the current GL context (width x height pixels, RGB) and
    /// writes it to path. False with a one-line error when the file cannot be written.
    static bool Capture(int width, int height, const std::string& path, std::string& error);
    /// Turns rows upside down in place: GL reads from the bottom row up, PNGs start at the top.
    static void FlipRows(std::vector<std::uint8_t>& pixels, int width, int height, int channels);
    /// Writes tightly packed top-down pixels (channels 3 or 4) as a PNG.
    static bool WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
                         int channels, std::string& error);
};

}  // namespace throng::backend
