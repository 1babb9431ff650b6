// The clock is read by worker threads (history and autocomplete) while the user interface thread
// works; a pinned clock may be moved on by a test at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "model/ADate.h"
#include "model/Clock.h"

using namespace vemar;

TEST(ClockThreads, ReadersSeeWholeValuesWhileTheClockMoves)
{
    FixedClock clock({2024, 1, 1}, 1000);
    ScopedClock pin(clock);
    const ADate first = ADate::Encode(2024, 0, 1);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            uint64_t last = 0;
            while (!stop.load()) {
                const uint64_t now = NowTicks();
                const ADate today = ADate::Today();
                if (now < last || today < first || today > first + 31) bad.fetch_add(1);
                last = now;
            }
        });
    }
    for (int day = 1; day <= 31; ++day) {
        clock.SetToday({2024, 1, day});
        for (int k = 0; k < 100; ++k) clock.Advance(1);
    }
    stop.store(true);
    for (auto& t : readers) t.join();
    EXPECT_EQ(0, bad.load());
    EXPECT_EQ(1000u + 3100u, NowTicks());
}
