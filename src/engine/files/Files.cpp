/*
 * Finds the folder for saved data and reads, deletes and replaces files with POSIX calls.
 * PersistentDataPath resolves the folder anew on each call, so a later override or a changed
 * environment takes effect. AtomicReplace depends on a strict order: write a temporary file, sync
 * it, close it, rename it over the target, then sync the folder.
 */
#include "engine/files/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Empty means no override, in which case the environment decides.
std::string g_overrideDir;

std::string EnvOrEmpty(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The size test keeps the root folder intact: "/data//" becomes "/data", but "/" stays "/".
std::string StripTrailingSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The first usable candidate wins, and a variable set to an empty string counts as unset.
std::string ResolveDataDir()
{
    if (!g_overrideDir.empty()) return g_overrideDir;
    std::string dir = EnvOrEmpty("THRONG_DATA_DIR");
    if (!dir.empty()) return dir;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    dir = EnvOrEmpty("XDG_DATA_HOME");
    if (!dir.empty() && dir.front() == '/') return dir + "/throng";
    dir = EnvOrEmpty("HOME");
    if (!dir.empty()) return dir + "/.local/share/throng";
    // Relative, so this last resort depends on the working directory.
    return "./throng-data";
}

void LogErrno(const char* what, const std::string& path, int err)
{
    Log::Error(std::string("Files: ") + what + " '" + path + "': " + std::strerror(err));
}

// One write may take only part of the bytes: if 4 of 10 are accepted, the next round sends the
// remaining 6. On false, errno still holds the cause for the caller to log.
bool WriteFully(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string Files::PersistentDataPath()
{
    const std::string dir = StripTrailingSlash(ResolveDataDir());
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        // A failure is only logged; the path is returned all the same, so callers learn of it when
        // they use the folder.
        if (ec) Log::Error("Files: cannot create data folder '" + dir + "': " + ec.message());
    }
    return dir;
}

void Files::SetPersistentDataPath(std::string dir) { g_overrideDir = StripTrailingSlash(std::move(dir)); }

bool Files::Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::Delete(const std::string& path)
{
    if (::unlink(path.c_str()) == 0) return true;
    // A file that is already gone is an ordinary outcome and is not logged.
    if (errno != ENOENT) LogErrno("cannot delete", path, errno);
    return false;
}

bool Files::ReadAll(const std::string& path, std::string& out)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A folder opens fine but is not a file to read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is just a hint to avoid regrowth; the loop reads to the end of the file even if its
    // length has changed.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            // Drops the part read so far, so a failed read never passes for a short file.
            out.clear();
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool Files::AtomicReplace(const std::string& path, std::string_view bytes)
{
    // A fixed temp name beside the target: same file system (so rename is atomic), and a
    // temp file left by a crash is simply overwritten by the next save.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogErrno("cannot create", tmp, errno);
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete content.
    if (!WriteFully(fd, bytes) || ::fsync(fd) != 0) {
        // Saved first, because close and unlink may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        LogErrno("cannot write", tmp, err);
        return false;
    }
    // Close can report a delayed write error, so the target is not replaced until it succeeds.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        LogErrno("cannot write", tmp, err);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        LogErrno("cannot rename over", path, err);
        return false;
    }
    // Without syncing the folder the rename itself may not survive a power cut.
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // A bare name such as "save.dat" has no parent part; its folder is the working directory.
    if (dir.empty()) dir = ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
        const int err = errno;
        if (dfd >= 0) ::close(dfd);
        LogErrno("cannot sync folder", dir.string(), err);
        return false;
    }
    ::close(dfd);
    return true;
}

}  // namespace engine
