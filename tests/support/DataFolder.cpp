#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// ctest runs each test of a program as a process of its own, several at once, and all of
// them get the program's THRONG_DATA_DIR: each process takes a folder of its own inside it,
// so one test's preferences, saves and locks never meet another's.
namespace {

std::string& ProcessFolder()
{
    static std::string folder;
    return folder;
}

void RemoveProcessFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(ProcessFolder(), ec);
}

bool TakeProcessFolder()
{
    const char* shared = std::getenv("THRONG_DATA_DIR");
    if (shared == nullptr || *shared == '\0') return false;
    ProcessFolder() = std::string(shared) + "/" + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::remove_all(ProcessFolder(), ec);  // a crashed run's, with a pid reused
    ::setenv("THRONG_DATA_DIR", ProcessFolder().c_str(), 1);
    std::atexit(RemoveProcessFolder);
    return true;
}

const bool g_processFolder = TakeProcessFolder();

}  // namespace
