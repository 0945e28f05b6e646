/*
 * Reads a file into memory after checking its kind and size on the open descriptor. Each failure
 * sets a reason and clears the ok flag, so every path after a successful open meets at the same
 * close and cleanup.
 */
#include "engine/files/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool ReadRegularFile(const std::string& path, std::string& out, std::string& why, std::size_t maxBytes)
{
    out.clear();
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asks about the descriptor rather than the path, so the checks apply to the very file that is
    // read, even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        why = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a folder, not a file";
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        // A file of exactly maxBytes is still accepted.
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    }
    char buffer[65536];
    // The limit is tested before each append: with a limit of 100 and 90 bytes held, a read of 20
    // is refused and out never exceeds the limit.
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = "is larger than " + std::to_string(maxBytes) + " bytes";  // it grew while read
            ok = false;
        } else {
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // Removes partial content when a later read failed or hit the limit.
    if (!ok) out.clear();
    return ok;
}

}  // namespace engine
