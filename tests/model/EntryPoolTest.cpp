// The entry pool hands out blocks aligned for any object of their size that never overlap, takes them back by size class
// and serves node containers; entries use it through TBaseEntry's own operator new and delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sys/mman.h>
#include <vector>

#include "PoolBlocks.h"
#include "model/EntryPool.h"
#include "model/StringEntry.h"
#include "model/Transaction.h"

using namespace vemar;
using vemar::test::PoolBlock;
using vemar::test::Intact;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// A block of a multiple of 16 bytes (or larger than a class) is aligned to 16, any other to 8: an
// object's size is a multiple of its alignment.
bool Aligned(const void* p, size_t size)
{
    const size_t rounded = std::max(kPoolGranule, (size + kPoolGranule - 1) / kPoolGranule * kPoolGranule);
    const size_t needed = size > kPoolMaxSize || rounded % 16 == 0 ? 16 : 8;
    return reinterpret_cast<uintptr_t>(p) % needed == 0;
}

} // namespace

TEST(EntryPool, BlocksOfEverySizeAreAlignedWritableAndApart)
{
    const size_t sizes[] = {0,    1,    8,    15,   16,   17,   24,   48,   56,   64,   80,   216,
                            496,  1000, 1023, 1024, 1025, 4096, 8184, 8192, 8193, size_t{1} << 20};
    std::vector<PoolBlock> blocks;
    uint8_t fill = 1;
    for (const size_t size : sizes) {
        for (int k = 0; k < 40; ++k) {
            PoolBlock b{static_cast<uint8_t*>(PoolAllocate(size)), size, fill++};
            ASSERT_NE(nullptr, b.p) << size;
            EXPECT_TRUE(Aligned(b.p, size)) << size;
            std::memset(b.p, b.fill, b.size);
            blocks.push_back(b);
        }
    }
    for (const PoolBlock& b : blocks) EXPECT_TRUE(Intact(b)) << b.size;
    for (const PoolBlock& b : blocks) PoolFree(b.p, b.size);
    PoolFree(nullptr, 80); // ignored, as delete of null is
}

TEST(EntryPool, FreedBlocksAreReusedWithinTheirSizeClassOnly)
{
    std::set<void*> first;
    for (int i = 0; i < 500; ++i) first.insert(PoolAllocate(72));
    for (void* p : first) PoolFree(p, 72);

    // 65 to 72 bytes share one class; 64 and 80 belong to others.
    void* small = PoolAllocate(64);
    void* large = PoolAllocate(80);
    EXPECT_EQ(0u, first.count(small));
    EXPECT_EQ(0u, first.count(large));
    std::set<void*> again;
    for (int i = 0; i < 500; ++i) again.insert(PoolAllocate(i % 2 ? 65 : 72));
    EXPECT_EQ(first, again);
    for (void* p : again) PoolFree(p, 72);
    PoolFree(small, 64);
    PoolFree(large, 80);
}

TEST(EntryPool, RandomAllocationsAndFreesNeverOverlap)
{
    std::mt19937 rng(4);
    std::uniform_int_distribution<size_t> sizeOf(1, 1200);
    std::vector<PoolBlock> live;
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            PoolBlock b{nullptr, sizeOf(rng), static_cast<uint8_t>(step)};
            b.p = static_cast<uint8_t*>(PoolAllocate(b.size));
            ASSERT_TRUE(Aligned(b.p, b.size));
            std::memset(b.p, b.fill, b.size);
            live.push_back(b);
        } else {
            const size_t at = rng() % live.size();
            ASSERT_TRUE(Intact(live[at])) << "step " << step;
            PoolFree(live[at].p, live[at].size);
            live[at] = live.back();
            live.pop_back();
        }
    }
    for (const PoolBlock& b : live) {
        EXPECT_TRUE(Intact(b));
        PoolFree(b.p, b.size);
    }
}

TEST(EntryPool, NodeContainersWorkWithThePoolAllocator)
{
    // Plain = false: the pool itself, in every build.
    using Pair = std::pair<const uint64_t, std::unique_ptr<int>>;
    std::map<uint64_t, std::unique_ptr<int>, std::less<uint64_t>, PoolAllocator<Pair, false>> map;
    for (uint64_t id = 1000; id > 0; --id) map.emplace(id, std::make_unique<int>(static_cast<int>(id)));
    for (uint64_t id = 1; id <= 1000; id += 2) map.erase(id);
    for (uint64_t id = 1; id <= 1000; id += 2) map.emplace(id, std::make_unique<int>(-static_cast<int>(id)));
    ASSERT_EQ(1000u, map.size());
    uint64_t expected = 1;
    for (const auto& [id, value] : map) {
        EXPECT_EQ(id, expected++);
        EXPECT_EQ(id % 2 ? -static_cast<int>(id) : static_cast<int>(id), *value);
    }

    // Arrays (a vector growing past one element) come from ::operator new.
    std::vector<uint64_t, PoolAllocator<uint64_t, false>> vector;
    std::list<std::string, PoolAllocator<std::string, false>> list;
    for (uint64_t i = 0; i < 3000; ++i) {
        vector.push_back(i);
        list.push_back(std::to_string(i) + " a text too long for the string itself to hold");
    }
    EXPECT_EQ(2999u, vector.back());
    EXPECT_EQ("2999 a text too long for the string itself to hold", list.back());

    EXPECT_TRUE((PoolAllocator<int, false>() == PoolAllocator<double, false>()));
    auto moved = std::move(map);
    EXPECT_EQ(1000u, moved.size());
}

// The store keeps a million of each: a field, a second vtable pointer or a tag vector more costs
// tens of megabytes at that size.
TEST(EntryPool, StoredRecordsStaySlim)
{
    EXPECT_LE(sizeof(TTransactionRecord), 216u);
    EXPECT_LE(sizeof(TStringEntry), 56u);
    EXPECT_LE(sizeof(TTag), 64u);
}

TEST(EntryPool, EntriesGoBackToTheClassOfTheirDynamicSize)
{
    if constexpr (kPlainAllocation) GTEST_SKIP() << "entries use plain new in this build";
    // Deleted through the base, an entry's block returns to the class of its own size: a working
    // transaction's and the slimmer record the store keeps of it alike.
    {
        auto* t = new TTransaction;
        void* where = t;
        delete static_cast<TBaseEntry*>(t);
        void* again = PoolAllocate(sizeof(TTransaction));
        EXPECT_EQ(where, again);
        PoolFree(again, sizeof(TTransaction));
    }
    {
        std::unique_ptr<TBaseEntry> record = TTransaction().StoredForm();
        void* where = record.get();
        record.reset();
        void* again = PoolAllocate(sizeof(TTransactionRecord));
        EXPECT_EQ(where, again);
        PoolFree(again, sizeof(TTransactionRecord));
    }
    std::unique_ptr<TBaseEntry> text = std::make_unique<TStringEntry>();
    void* where = text.get();
    text.reset();
    auto next = std::make_unique<TStringEntry>();
    EXPECT_EQ(where, next.get());
}

// A warmer populates the pool's fresh memory ahead of the blocks handed out: the blocks stay what
// their owners wrote (populating never writes), also across the ranges the pool maps, and only one
// warmer works at a time.
TEST(EntryPool, BlocksStayIntactWhileAWarmerPopulatesAhead)
{
    constexpr size_t kAhead = size_t{8} << 20;
    std::vector<PoolBlock> blocks;
    size_t populated = 0;
    {
        const PoolWarmer warmer(kAhead);
        const PoolWarmer second(kAhead);
        // Past one of the pool's address ranges (64 MiB), in blocks of a few classes.
        const size_t sizes[] = {4096, 8192, 48};
        size_t taken = 0;
        uint8_t fill = 1;
        for (size_t i = 0; taken < (size_t{80} << 20); ++i) {
            const size_t size = sizes[i % 3];
            PoolBlock b{static_cast<uint8_t*>(PoolAllocate(size)), size, fill};
            fill = static_cast<uint8_t>(fill % 250 + 1);
            std::memset(b.p, b.fill, b.size);
            blocks.push_back(b);
            taken += size;
        }
        populated = warmer.Populated();
        EXPECT_EQ(0u, second.Populated()) << "a second warmer while one lives does nothing";
    }
    for (const PoolBlock& b : blocks) ASSERT_TRUE(Intact(b));
    for (const PoolBlock& b : blocks) PoolFree(b.p, b.size);
    // Where the system populates on request, the warmer did, and not far beyond what was handed out.
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, page);
    const bool canPopulate = madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(page, 4096);
    if (canPopulate) {
        EXPECT_GT(populated, 0u);
    }
    EXPECT_LE(populated, (size_t{80} << 20) + kAhead + (size_t{2} << 20));
}

// Large arrays: aligned, writable over their whole size, given back; a vector grows through them.
TEST(EntryPool, LargeArraysAreWritableAndGivenBack)
{
    for (const size_t bytes : {size_t{1}, kLargeArrayFrom - 1, kLargeArrayFrom, size_t{3} << 20, (size_t{2} << 20) + 5}) {
        auto* p = static_cast<uint8_t*>(AllocateLargeArray(bytes));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16) << bytes;
        if (bytes >= kLargeArrayFrom) {
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % (size_t{2} << 20)) << bytes;
        }
        std::memset(p, 0x5A, bytes);
        EXPECT_EQ(0x5A, p[0]);
        EXPECT_EQ(0x5A, p[bytes - 1]);
        FreeLargeArray(p, bytes);
    }
    FreeLargeArray(nullptr, size_t{4} << 20);

    std::vector<uint64_t, LargeArrayAllocator<uint64_t>> values;
    for (uint64_t i = 0; i < 300000; ++i) values.push_back(i * 7);
    for (uint64_t i = 0; i < values.size(); i += 997) ASSERT_EQ(i * 7, values[i]);
}
