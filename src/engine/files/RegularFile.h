#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Largest file ReadRegularFile takes by default: far above any asset or script.
inline constexpr std::size_t MAX_READ_BYTES = 64u * 1024u * 1024u;

/// Reads the whole file at path when it is a regular file (links followed). A folder, a
/// FIFO, a device or a socket is refused without blocking, and so is a file larger than
/// maxBytes. False with the reason ("is a folder", "is not a regular file", "cannot be
/// opened: No such file or directory", ...) in why, and out cleared.
bool ReadRegularFile(const std::string& path, std::string& out, std::string& why, std::size_t maxBytes = MAX_READ_BYTES);

}  // namespace engine
