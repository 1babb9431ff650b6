#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store/queries/ExRateCache.h"

// Workers convert amounts while the user interface thread rebuilds the cache: every answer is one of
// the rates that were ever stored, never a torn or missing one.
TEST(ExRateCacheThreads, ReadersSeeWholeRebuilds)
{
    vemar::TExRateCache cache;
    cache.Rebuild({{1, 10, 20, 2.0, 1}});
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const double r = cache.Get(10, 20);
                const double inv = cache.Get(20, 10);
                if ((r != 2.0 && r != 4.0) || (inv != 0.5 && inv != 0.25))
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        cache.Rebuild({{1, 10, 20, (i % 2) ? 2.0 : 4.0, 1}, {static_cast<uint64_t>(2 + i), 30, 40, 1.5, i}});
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(0, bad.load());
}
