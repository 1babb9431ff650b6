// Work cut in parts or chunks that run on several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "model/RunParts.h"

using namespace vemar;

TEST(RunChunks, RunsEveryChunkOnceWhateverTheThreads)
{
    struct Case {
        size_t threads, chunks;
    };
    for (const Case c : {Case{1, 1}, Case{4, 32}, Case{8, 3}, Case{3, 0}, Case{0, 5}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.chunks << " chunks");
        std::vector<std::atomic<int>> runs(c.chunks);
        std::mutex lock;
        std::set<std::thread::id> ran;
        RunChunks(c.threads, c.chunks, [&](size_t chunk) {
            runs[chunk].fetch_add(1);
            std::lock_guard hold(lock);
            ran.insert(std::this_thread::get_id());
        });
        for (size_t k = 0; k < c.chunks; ++k)
            EXPECT_EQ(runs[k].load(), 1) << "chunk " << k;
        EXPECT_LE(ran.size(), std::max<size_t>(std::min(c.threads, c.chunks), c.chunks > 0 ? 1 : 0));
    }
}

TEST(RunChunks, AChunkThatThrowsIsThrownAfterTheOthersEnded)
{
    std::atomic<int> done{0};
    EXPECT_THROW(RunChunks(4, 16,
                           [&](size_t chunk) {
                               if (chunk == 5)
                                   throw std::runtime_error("chunk 5");
                               done.fetch_add(1);
                           }),
                 std::runtime_error);
    // The thread that threw took no more; the others took the rest.
    EXPECT_GE(done.load(), 15 - 4);
    EXPECT_LE(done.load(), 15);
}
