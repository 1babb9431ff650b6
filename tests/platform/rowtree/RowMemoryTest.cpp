// The memory of the list rows: blocks of every size hold what is written into them, apart from one
// another, and a freed block serves the next request of its size class.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/rowtree/RowMemory.h"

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

} // namespace
