#include "engine/app/Diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#define THRONG_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define THRONG_ASAN_ALLOCATOR 1
#endif
#endif

#ifdef THRONG_ASAN_ALLOCATOR
// Exported by the sanitizer runtime; GCC ships no header for them.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
void __sanitizer_purge_allocator();
}
#endif

namespace engine {

namespace {

struct ReleaserEntry {
    Diagnostics::ReleaserHandle handle;
    Diagnostics::Releaser releaser;
};

std::vector<ReleaserEntry>& Releasers()
{
    static std::vector<ReleaserEntry> releasers;
    return releasers;
}

Diagnostics::ReleaserHandle g_nextHandle = 0;

// Resident memory of the process. The heap's own figures cannot show what a trim gives
// back: malloc_trim mostly releases free pages inside the heap (madvise), which leaves the
// heap's size unchanged and only lowers what is resident.
std::size_t ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long total = 0;
    unsigned long resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &total, &resident);
    std::fclose(f);
    return n == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

std::size_t Diagnostics::TotalAllocatedMemory()
{
#ifdef THRONG_ASAN_ALLOCATOR
    // ASan replaces malloc, so glibc's arena statistics would only see the sanitizer's
    // own bookkeeping; ask the sanitizer allocator instead.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

Diagnostics::ReleaserHandle Diagnostics::AddUnusedAssetReleaser(Releaser releaser)
{
    Releasers().push_back({++g_nextHandle, std::move(releaser)});
    return g_nextHandle;
}

void Diagnostics::RemoveUnusedAssetReleaser(ReleaserHandle handle)
{
    std::erase_if(Releasers(), [handle](const ReleaserEntry& e) { return e.handle == handle; });
}

std::size_t Diagnostics::UnloadUnusedAssets()
{
    // Copy: a releaser may register or remove releasers while it runs.
    const std::vector<ReleaserEntry> releasers = Releasers();
    std::size_t total = 0;
    for (const auto& entry : releasers) {
        if (entry.releaser) total += entry.releaser();
    }
    return total;
}

std::size_t Diagnostics::Collect()
{
    const std::size_t before = ResidentBytes();
#ifdef THRONG_ASAN_ALLOCATOR
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    const std::size_t after = ResidentBytes();
    return before > after ? before - after : 0;
}

void Diagnostics::ForceCrash(std::string_view reason)
{
    Log::Error("Forced crash: " + std::string(reason));
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
