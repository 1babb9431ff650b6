// Entries are made and dropped on worker threads (history, schedules) while the user interface
// thread works on the store: the pool hands every block to one owner at a time, also when a block
// made on one thread is freed on another.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "PoolBlocks.h"
#include "model/EntryPool.h"

using namespace vemar;
using vemar::test::PoolBlock;
using vemar::test::Intact;

TEST(EntryPoolThreads, ConcurrentAllocationsAndFreesNeverShareABlock)
{
    // A warmer populates the fresh memory meanwhile, as it does while a file is opened.
    const PoolWarmer warmer(size_t{4} << 20);
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    // Blocks handed from one thread to the next, to be freed there.
    std::mutex handOverMutex;
    std::vector<PoolBlock> handOver;
    std::atomic<int> damaged{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            // A few sizes shared by all threads, so that they meet in the same classes.
            const size_t sizes[] = {16, 48, 64, 80, 496, 1024, 2000};
            std::vector<PoolBlock> live;
            const auto release = [&](const PoolBlock& b) {
                if (!Intact(b)) damaged.fetch_add(1);
                PoolFree(b.p, b.size);
            };
            for (int step = 0; step < kSteps; ++step) {
                const unsigned action = rng() % 8;
                if (action < 4 || live.empty()) {
                    PoolBlock b{nullptr, sizes[rng() % std::size(sizes)], static_cast<uint8_t>(t * 50 + step % 50)};
                    b.p = static_cast<uint8_t*>(PoolAllocate(b.size));
                    std::memset(b.p, b.fill, b.size);
                    live.push_back(b);
                } else if (action < 7) {
                    release(live.back());
                    live.pop_back();
                } else {
                    std::lock_guard lock(handOverMutex);
                    if (handOver.size() < 64) {
                        handOver.push_back(live.back());
                        live.pop_back();
                    } else {
                        for (const PoolBlock& b : handOver) release(b);
                        handOver.clear();
                    }
                }
            }
            for (const PoolBlock& b : live) release(b);
        });
    }
    for (auto& thread : threads) thread.join();
    for (const PoolBlock& b : handOver) {
        if (!Intact(b)) damaged.fetch_add(1);
        PoolFree(b.p, b.size);
    }
    EXPECT_EQ(0, damaged.load());
}
