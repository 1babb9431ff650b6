#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "model/HeapMemory.h"

namespace {

// The process's resident memory in bytes (0 when it cannot be read).
std::size_t Resident()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What the heap is asked to bring in is brought in, off the caller's thread, and it is where the next
// requests land: writing a block of that size afterwards takes next to no fresh memory.
TEST(HeapMemory, TheHeapBroughtInIsWhereTheNextRequestsLand)
{
    vemar::RetainFreedMemory();
    constexpr std::size_t kBytes = 16 << 20;
    const std::size_t before = Resident();
    const std::size_t brought = vemar::BringInHeap(kBytes);
    if (brought == 0)
        GTEST_SKIP() << "no heap of the GNU C library, or a sanitizer build (plain allocation)";
    EXPECT_GE(brought, kBytes - 2 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_LE(brought, kBytes);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Resident() < before + brought && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::size_t brought_in = Resident();
    ASSERT_GE(brought_in, before + brought) << "the pages never came in";

    constexpr std::size_t kBlock = 12 << 20;
    auto* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(nullptr, block);
    std::memset(block, 1, kBlock);
    EXPECT_LT(Resident(), brought_in + (2 << 20)) << "the block was not cut from the pages brought in";
    std::free(block);
}

// Work that takes a size of heap at once has it brought in the first time only: later work of that
// size or less finds it there (the heap keeps what it frees), while larger work, and any after the
// heap gave its free memory back, brings it in again.
TEST(HeapMemory, WorkOfASizeBringsInItsHeapOnce)
{
    vemar::RetainFreedMemory();
    vemar::GiveBackFreedMemory();
    if (vemar::BringInHeapFor(4 << 20) == 0)
        GTEST_SKIP() << "no heap of the GNU C library, or a sanitizer build (plain allocation)";
    EXPECT_EQ(vemar::BringInHeapFor(4 << 20), 0u);
    EXPECT_EQ(vemar::BringInHeapFor(1 << 20), 0u);
    EXPECT_GT(vemar::BringInHeapFor(8 << 20), 0u);
    EXPECT_EQ(vemar::BringInHeapFor(6 << 20), 0u);
    vemar::GiveBackFreedMemory();
    EXPECT_GT(vemar::BringInHeapFor(1 << 20), 0u);
}

} // namespace
