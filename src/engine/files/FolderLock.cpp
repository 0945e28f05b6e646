/*
 * Claims a folder by holding an exclusive flock on a file inside it for as long as the descriptor
 * stays open. Acquire stores the descriptor only once the lock is granted, so Held reflects
 * ownership; Release and the destructor close it.
 */
#include "engine/files/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock::~FolderLock() { Release(); }

bool FolderLock::Acquire(const std::string& folder, std::string& error)
{
    // Gives up an earlier folder first, so a failed call leaves nothing held.
    Release();
    const std::string path = folder + "/" + FILE_NAME;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot use the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // Without LOCK_NB this would wait until the other holder quits instead of failing with
    // EWOULDBLOCK.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "the data folder " + folder +
                                         " is in use by another running game; close it first, or give this one "
                                         "another folder with --data-dir"
                                   : "cannot lock the data folder " + folder + ": " + std::strerror(why);
        return false;
    }
    _fd = fd;
    return true;
}

void FolderLock::Release()
{
    if (_fd < 0) return;
    ::close(_fd);  // closing drops the lock
    _fd = -1;
}

}  // namespace engine
