#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

/// Memory figures and memory-release hooks for the debug overlay, and a forced crash for
/// testing crash handling. Main thread only.
class Diagnostics {
public:
    using Releaser = std::function<std::size_t()>;
    using ReleaserHandle = std::uint64_t;

    /// Bytes currently allocated by the process's heap (small blocks in use plus blocks
    /// mapped on their own). Under AddressSanitizer, the sanitizer allocator's own figure.
    static std::size_t TotalAllocatedMemory();

    /// Registers a callback that frees what nothing uses any more and returns how many
    /// items it freed. The handle removes it.
    static ReleaserHandle AddUnusedAssetReleaser(Releaser releaser);
    static void RemoveUnusedAssetReleaser(ReleaserHandle handle);
    /// Runs every releaser, in registration order, and returns the sum of their counts.
    static std::size_t UnloadUnusedAssets();

    /// Hands free heap memory back to the system (malloc_trim); returns by how many bytes the
    /// resident memory shrank, best effort (0 when nothing was given back or measured).
    static std::size_t Collect();

    /// Writes an error line "Forced crash: <reason>" and aborts the process.
    [[noreturn]] static void ForceCrash(std::string_view reason);
};

}  // namespace engine
