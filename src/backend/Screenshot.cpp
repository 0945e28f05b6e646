/*
 * Reads the back buffer into memory and writes it as a PNG, reporting failure through a bool and
 * an error text. Capture needs a current GL context and chains the other two: OpenGL returns the
 * bottom row first, so FlipRows must run before WritePng, which expects the top row first.
 */
#include "backend/Screenshot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace throng::backend {

void Screenshot::FlipRows(std::vector<std::uint8_t>& pixels, int width, int height, int channels)
{
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // A buffer too small for the stated size is left untouched, since the swaps would run past its
    // end.
    if (pixels.size() < row * static_cast<std::size_t>(height)) return;
    // Stopping at half avoids swapping rows back; with height 5, rows 0 and 4 then 1 and 3 trade
    // places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        auto top = pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        auto bottom = pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
}

bool Screenshot::WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
                          int channels, std::string& error)
{
    if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels)) {
        error = "screenshot: no pixels to write";
        return false;
    }
    // Cleared first so that an older failure's code is not reported as the reason for this one.
    errno = 0;
    if (stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) == 0) {
        error = "screenshot: cannot write " + path + (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    return true;
}

bool Screenshot::Capture(int width, int height, const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows must be packed tightly to fit the buffer: at width 5 a row is 15 bytes, which the
    // default alignment of 4 would pad to 16. This setting and the read framebuffer binding stay
    // changed afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FlipRows(pixels, width, height, 3);
    return WritePng(path, pixels, width, height, 3, error);
}

}  // namespace throng::backend
