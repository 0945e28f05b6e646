#pragma once

#include <string>

namespace engine {

/// Holds a folder for this process: two games on one data folder would each keep their own
/// copy of the progress and overwrite the other's. The lock is an advisory lock on the file
/// "instance.lock" in the folder; it goes when the process ends, however it ends.
class FolderLock {
public:
    static constexpr const char* FILE_NAME = "instance.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Takes the folder (which must exist). False with a one-line reason when another
    /// process holds it or the lock file cannot be made.
    bool Acquire(const std::string& folder, std::string& error);
    void Release();
    bool Held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace engine
