// The memory of the list rows: blocks of every size hold what is written into them, apart from one
// another, and a freed block serves the next request of its size class. Memory prepared for the
// next rows is mapped ahead beyond the free blocks, serves the next requests, and its preparation
// never changes a block in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/rowtree/RowMemory.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using platform::TRowMemoryPool;

struct Block {
    unsigned char* at;
    std::size_t bytes;
    unsigned char mark;
};

TEST(RowMemoryTest, BlocksOfEverySizeKeepTheirBytesApartAndFreedOnesAreTakenAgain)
{
    TRowMemoryPool pool;
    // Sizes around the class edges, the largest class, one beyond it, and a run that fills more
    // than one range.
    const std::vector<std::size_t> sizes = {0, 1, 63, 64, 65, 576, 4096, 65535, 65536, 65537, 200000};
    std::vector<Block> blocks;
    unsigned char mark = 1;
    for (int round = 0; round < 600; ++round)
        for (std::size_t bytes : sizes) {
            auto* at = static_cast<unsigned char*>(pool.Allocate(bytes));
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(std::max_align_t), 0u) << bytes;
            std::memset(at, mark, bytes);
            blocks.push_back({at, bytes, mark++});
        }
    for (const Block& b : blocks)
        for (std::size_t i = 0; i < b.bytes; i += 97)
            ASSERT_EQ(b.at[i], b.mark) << b.bytes;
    // A freed block of a class is the next one handed out for any size of that class.
    const Block& freed = blocks[5]; // 576 bytes: the class of 513 to 576
    pool.Free(freed.at, freed.bytes);
    EXPECT_EQ(pool.Allocate(520), freed.at);
    for (std::size_t i = 6; i < blocks.size(); ++i)
        pool.Free(blocks[i].at, blocks[i].bytes);
}

TEST(RowMemoryTest, ManyBlocksAtOnceAreApartAndGivenBackServeSingleRequestsOfTheirClass)
{
    TRowMemoryPool pool;
    // Node-sized blocks in batches (the second batch crosses into a second range), and blocks beyond
    // the largest class, which come from the heap.
    for (const std::size_t bytes : {std::size_t{256}, std::size_t{200}, std::size_t{70000}}) {
        SCOPED_TRACE(bytes);
        const std::size_t count = bytes > TRowMemoryPool::kLargestClass ? 8 : 140000;
        std::vector<void*> blocks(count);
        pool.AllocateMany(bytes, count, blocks.data());
        std::vector<std::uintptr_t> sorted;
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_NE(blocks[i], nullptr);
            std::memset(blocks[i], static_cast<int>(i & 0xff), bytes);
            sorted.push_back(reinterpret_cast<std::uintptr_t>(blocks[i]));
        }
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            ASSERT_GE(sorted[i] - sorted[i - 1], bytes) << "blocks overlap";
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[bytes - 1], i & 0xff);

        const std::size_t freeBefore = pool.FreeBytes();
        pool.FreeMany(blocks.data(), count, bytes);
        if (bytes > TRowMemoryPool::kLargestClass) {
            EXPECT_EQ(pool.FreeBytes(), freeBefore);
            continue;
        }
        EXPECT_EQ(pool.FreeBytes(), freeBefore + count * 256);
        // Given back, they serve the next requests of their class, one by one or many at once.
        const std::set<void*> given(blocks.begin(), blocks.end());
        void* single = pool.Allocate(241);
        EXPECT_EQ(given.count(single), 1u);
        std::vector<void*> again(count - 1);
        pool.AllocateMany(bytes, count - 1, again.data());
        for (void* block : again)
            ASSERT_EQ(given.count(block), 1u);
        EXPECT_EQ(pool.FreeBytes(), freeBefore);
        pool.Free(single, 241);
        pool.FreeMany(again.data(), again.size(), bytes);
    }
}

TEST(RowMemoryTest, BlocksGivenBackInOrderAreHandedOutLowestAddressFirst)
{
    TRowMemoryPool pool;
    // A list's rows, fresh (side by side), then dropped in an order of their own (as a sorted list
    // drops its rows), with a few freed one by one before them.
    std::vector<void*> blocks(3000);
    pool.AllocateMany(576, blocks.size(), blocks.data());
    std::vector<void*> earlier(blocks.begin(), blocks.begin() + 8);
    for (void* block : earlier)
        pool.Free(block, 576);
    std::vector<void*> dropped(blocks.begin() + 8, blocks.end());
    std::mt19937 random(7);
    std::shuffle(dropped.begin(), dropped.end(), random);
    std::vector<void*> inOrder = dropped;
    pool.FreeInOrder(inOrder.data(), inOrder.size(), 576);

    // Every size of the class takes them lowest first, one by one or many at once; then come the
    // blocks freed before, the last one freed first.
    std::vector<void*> expected = dropped;
    std::sort(expected.begin(), expected.end(), [](void* a, void* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    });
    expected.insert(expected.end(), earlier.rbegin(), earlier.rend());
    std::vector<void*> taken;
    for (int i = 0; i < 100; ++i)
        taken.push_back(pool.Allocate(520));
    std::vector<void*> many(expected.size() - taken.size());
    pool.AllocateMany(576, many.size(), many.data());
    taken.insert(taken.end(), many.begin(), many.end());
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(pool.FreeBytes(), 0u);
    pool.FreeMany(taken.data(), taken.size(), 576);
}

#ifdef __linux__
sigjmp_buf readFreedBlock;

void OnFault(int) { siglongjmp(readFreedBlock, 1); }

TEST(RowMemoryTest, BlocksGivenBackInOrderAreTakenManyAtOnceWithoutReadingThem)
{
    // A list's cells and nodes are taken many at a time from what earlier lists gave back. Given
    // back in address order, side by side, they are taken without reading any of them but the
    // first: the others are made unreadable meanwhile.
    auto* pool = new TRowMemoryPool;
    constexpr std::size_t kBytes = 704;
    std::vector<void*> blocks(2048);
    pool->AllocateMany(kBytes, blocks.size(), blocks.data());
    pool->FreeInOrder(blocks.data(), blocks.size(), kBytes);
    auto* lowest = static_cast<char*>(*std::min_element(blocks.begin(), blocks.end()));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(lowest) + kBytes + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(lowest + blocks.size() * kBytes) & ~(page - 1);
    ASSERT_LT(from, to);
    ASSERT_EQ(mprotect(reinterpret_cast<void*>(from), to - from, PROT_NONE), 0);

    struct sigaction onFault = {}, before = {};
    onFault.sa_handler = OnFault;
    sigemptyset(&onFault.sa_mask);
    sigaction(SIGSEGV, &onFault, &before);
    std::vector<void*> taken(blocks.size());
    volatile bool read = false;
    if (sigsetjmp(readFreedBlock, 1) == 0)
        pool->AllocateMany(kBytes, taken.size(), taken.data());
    else
        read = true;
    sigaction(SIGSEGV, &before, nullptr);
    ASSERT_EQ(mprotect(reinterpret_cast<void*>(from), to - from, PROT_READ | PROT_WRITE), 0);
    // (A pool left with its lock held is not given back.)
    ASSERT_FALSE(read) << "a block given back was read as it was taken";
    for (std::size_t i = 0; i < taken.size(); ++i)
        ASSERT_EQ(taken[i], lowest + i * kBytes) << i;
    EXPECT_EQ(pool->FreeBytes(), 0u);
    pool->FreeMany(taken.data(), taken.size(), kBytes);
    delete pool;
}
#endif

TEST(RowMemoryTest, ABatchHoldsBackWhatItsThreadFreesAndGivesItBackInAddressOrder)
{
#ifdef HOLLOWMERE_PLAIN_ALLOCATION
    GTEST_SKIP() << "rows use plain new in this build";
#endif
    // A size of its own, so that no other list of the program takes these blocks meanwhile.
    constexpr std::size_t kBytes = 40000;
    std::vector<void*> blocks(600);
    for (void*& block : blocks)
        block = platform::AllocateRowMemory(kBytes);
    std::vector<void*> dropped = blocks;
    std::mt19937 random(11);
    std::shuffle(dropped.begin(), dropped.end(), random);
    {
        platform::TRowFreeBatch batch;
        // One by one and many at once, in a batch within the batch; another thread's frees are
        // not held back.
        for (std::size_t i = 0; i < 300; ++i)
            platform::FreeRowMemory(dropped[i], kBytes);
        {
            platform::TRowFreeBatch inner;
            platform::FreeRowMemory(dropped.data() + 300, 299, kBytes);
        }
        std::thread([&] { platform::FreeRowMemory(dropped.back(), kBytes); }).join();
        // Held back until the batch ends: only the block the other thread freed is taken again.
        void* during = platform::AllocateRowMemory(kBytes);
        EXPECT_EQ(during, dropped.back());
        platform::FreeRowMemory(during, kBytes);
    }
    std::vector<void*> expected = blocks;
    std::sort(expected.begin(), expected.end(), [](void* a, void* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    });
    std::vector<void*> taken(blocks.size());
    for (void*& block : taken)
        block = platform::AllocateRowMemory(kBytes);
    EXPECT_EQ(taken, expected);
    for (void* block : taken)
        platform::FreeRowMemory(block, kBytes);
}

TEST(RowMemoryTest, PreparedMemoryLiesAheadBeyondTheFreeBlocksAndServesTheNextRequests)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    TRowMemoryPool pool;
    // Free blocks are counted first: preparing no more than they hold maps nothing.
    std::vector<void*> kept;
    for (int i = 0; i < 64; ++i)
        kept.push_back(pool.Allocate(64 * 1024));
    const std::size_t ahead = pool.MappedAhead();
    for (void* block : kept)
        pool.Free(block, 64 * 1024);
    pool.Prepare(4 * kMiB);
    EXPECT_EQ(pool.MappedAhead(), ahead);
    EXPECT_EQ(pool.PreparedAhead(), 0u);

    // Beyond them: ranges mapped for what is asked (here more than one range), asked again only
    // for what was not asked before.
    pool.Prepare(4 * kMiB + 70 * kMiB);
    const std::size_t prepared = pool.PreparedAhead();
    EXPECT_GE(prepared, 70 * kMiB);
    EXPECT_GE(pool.MappedAhead(), prepared);
    pool.Prepare(4 * kMiB + 10 * kMiB);
    EXPECT_EQ(pool.PreparedAhead(), prepared);
    pool.WaitPrepared();

    // The next requests take the prepared ranges in order: no range is mapped for them.
    const std::size_t mapped = pool.MappedAhead();
    std::vector<Block> blocks;
    unsigned char mark = 1;
    for (std::size_t taken = 0; taken + 4 * kMiB < prepared; taken += 65536) {
        auto* at = static_cast<unsigned char*>(pool.Allocate(65536));
        std::memset(at, mark, 65536);
        blocks.push_back({at, 65536, mark++});
    }
    EXPECT_LT(pool.MappedAhead(), mapped);
    EXPECT_LE(pool.PreparedAhead(), pool.MappedAhead());
    for (const Block& b : blocks)
        ASSERT_EQ(b.at[b.bytes - 1], b.mark);
}

TEST(RowMemoryTest, PreparingWhileBlocksAreWrittenChangesNoneOfThem)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::vector<Block> blocks;
    {
        TRowMemoryPool pool;
        // The pool's thread brings pages in while this one takes blocks from them and writes them.
        pool.Prepare(48 * kMiB);
        unsigned char mark = 1;
        for (int i = 0; i < 12000; ++i) {
            if (i % 3000 == 0)
                pool.Prepare(24 * kMiB);
            auto* at = static_cast<unsigned char*>(pool.Allocate(576));
            std::memset(at, mark, 576);
            blocks.push_back({at, 576, mark++});
        }
        for (const Block& b : blocks)
            for (std::size_t i = 0; i < b.bytes; i += 61)
                ASSERT_EQ(b.at[i], b.mark);
        // Work left when the pool goes is dropped: the destructor stops its thread first.
        pool.Prepare(96 * kMiB);
    }
}

#ifdef __linux__
// Whether the system brings pages in on request (MADV_POPULATE_WRITE, Linux 5.14).
bool SystemBringsPagesIn()
{
#ifdef MADV_POPULATE_WRITE
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool works = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    return works;
#else
    return false;
#endif
}

// The pages of [begin, end) that are not in memory.
std::size_t PagesMissing(const unsigned char* begin, const unsigned char* end)
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (last <= first)
        return 0;
    std::vector<unsigned char> resident((last - first) / page);
    if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0)
        return resident.size();
    std::size_t missing = 0;
    for (unsigned char r : resident)
        missing += (r & 1) == 0 ? 1 : 0;
    return missing;
}

TEST(RowMemoryTest, PreparedMemoryIsBroughtInWhereverTheFreshMemoryStarts)
{
    if (!SystemBringsPagesIn())
        GTEST_SKIP() << "the system does not bring pages in on request";
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    // What the blocks handed out before the Prepare took of a fresh range: the fresh memory then
    // starts inside a page, on a page boundary, or past the range's first huge page. None of the
    // blocks is written, so only the pool's thread can have brought their pages in.
    const std::size_t taken[] = {576, 64 * kKiB, 2 * kMiB + 64, 3 * kMiB - 64};
    for (std::size_t bytes : taken) {
        TRowMemoryPool pool;
        unsigned char* end = nullptr;
        for (std::size_t left = bytes; left > 0;) {
            const std::size_t block = std::min<std::size_t>(left, TRowMemoryPool::kLargestClass);
            end = static_cast<unsigned char*>(pool.Allocate(block)) + block;
            left -= block;
        }
        pool.Prepare(5 * kMiB);
        pool.WaitPrepared();
        EXPECT_EQ(PagesMissing(end, end + 5 * kMiB), 0u) << "fresh memory after " << bytes << " bytes";
        // And the requests that follow take that memory.
        EXPECT_EQ(pool.Allocate(64), end) << bytes;
    }
}
#endif

} // namespace
