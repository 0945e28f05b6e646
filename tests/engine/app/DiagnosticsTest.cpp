#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app/Diagnostics.h"
#include "engine/core/Log.h"

using engine::Diagnostics;

namespace {

// Keeps the optimiser from dropping a malloc/free pair whose block is never read.
void* volatile g_sink = nullptr;

}  // namespace

class AllocatedMemoryTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AllocatedMemoryTest, FollowsAllocationAndRelease)
{
    const std::size_t size = GetParam();
    const std::size_t before = Diagnostics::TotalAllocatedMemory();
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    g_sink = block;
    const std::size_t during = Diagnostics::TotalAllocatedMemory();
    std::free(g_sink);
    g_sink = nullptr;
    const std::size_t after = Diagnostics::TotalAllocatedMemory();

    EXPECT_GE(during, before + size);
    EXPECT_LE(after + size, during);
}

// A block served from the heap arena, and one big enough to be mapped on its own.
INSTANTIATE_TEST_SUITE_P(Diagnostics, AllocatedMemoryTest, ::testing::Values(std::size_t{48} << 10, std::size_t{32} << 20),
                         [](const auto& info) { return std::to_string(info.param >> 10) + "KiB"; });

TEST(Diagnostics, UnloadUnusedAssetsSumsEveryReleaser)
{
    int firstCalls = 0;
    int secondCalls = 0;
    const auto first = Diagnostics::AddUnusedAssetReleaser([&] {
        ++firstCalls;
        return std::size_t{3};
    });
    const auto second = Diagnostics::AddUnusedAssetReleaser([&] {
        ++secondCalls;
        return std::size_t{4};
    });
    EXPECT_EQ(Diagnostics::UnloadUnusedAssets(), 7u);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);

    Diagnostics::RemoveUnusedAssetReleaser(first);
    EXPECT_EQ(Diagnostics::UnloadUnusedAssets(), 4u);
    EXPECT_EQ(firstCalls, 1);
    Diagnostics::RemoveUnusedAssetReleaser(second);
    EXPECT_EQ(Diagnostics::UnloadUnusedAssets(), 0u);
}

TEST(Diagnostics, ReleaserAddedDuringARunWaitsForTheNextRun)
{
    int lateCalls = 0;
    Diagnostics::ReleaserHandle late = 0;
    const auto adder = Diagnostics::AddUnusedAssetReleaser([&] {
        if (late == 0) late = Diagnostics::AddUnusedAssetReleaser([&] { return static_cast<std::size_t>(++lateCalls); });
        return std::size_t{1};
    });
    EXPECT_EQ(Diagnostics::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(Diagnostics::UnloadUnusedAssets(), 2u);
    Diagnostics::RemoveUnusedAssetReleaser(adder);
    Diagnostics::RemoveUnusedAssetReleaser(late);
}

TEST(Diagnostics, CollectGivesBackFreedHeap)
{
    // 32 KiB holes between small live blocks: free() can neither merge them nor shrink the
    // heap, so only an explicit trim hands their pages back.
    constexpr std::size_t HOLE = 32 << 10;
    constexpr int COUNT = 1024;
    std::vector<void*> holes;
    std::vector<void*> pins;
    for (int i = 0; i < COUNT; ++i) {
        holes.push_back(std::malloc(HOLE));
        pins.push_back(std::malloc(64));
        std::memset(holes.back(), 1, HOLE);
        g_sink = pins.back();
    }
    for (void* b : holes) std::free(b);
    const std::size_t returned = Diagnostics::Collect();
    for (void* b : pins) std::free(b);
    g_sink = nullptr;
    // Of 32 MiB freed, at least half must be given back (page rounding keeps some).
    EXPECT_GE(returned, std::size_t{COUNT} * HOLE / 2);
}

TEST(DiagnosticsDeathTest, ForceCrashWritesTheReasonThenAborts)
{
    EXPECT_EXIT(Diagnostics::ForceCrash("testing the crash reporter"), ::testing::KilledBySignal(SIGABRT),
                "\\[error\\] Forced crash: testing the crash reporter");
}
