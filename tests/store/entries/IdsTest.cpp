// Ids and stamps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "model/Clock.h"
#include "store/entries/Ids.h"

using namespace vemar;

namespace {

constexpr uint64_t kNow = 17'650'000'000'000ull + 1234; // a stamp with a sub-second part

TEST(Stamps, AreUtcTicksOfOneClockReadingWithTheirSubSecondPart)
{
    FixedClock clock(CivilDay{2025, 12, 7}, kNow);
    ScopedClock scoped(clock);
    EXPECT_EQ(kNow, CurrentTimestamp());
    clock.Advance(1);
    EXPECT_EQ(kNow + 1, CurrentTimestamp());
}

// Sets the process's time zone (a POSIX zone text, so that no zone database is needed) for the life
// of the object, and puts the one before back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone()
    {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> old_;
};

// With the machine's clock: a stamp lies between two readings of UTC taken around it, to the
// 1/10000 s, whatever the local time zone. The zones are set here: a machine that runs in UTC would
// not tell UTC from local time.
TEST(Stamps, AreReadFromTheSystemClockInUtcWhateverTheZone)
{
    using namespace std::chrono;
    auto utcTicks = [] {
        return static_cast<uint64_t>(duration_cast<duration<int64_t, std::ratio<1, 10000>>>(
                                         system_clock::now().time_since_epoch())
                                         .count());
    };
    struct Zone {
        const char* text;
        long offsetSeconds; // east of UTC
    } zones[] = {{"UTC0", 0}, {"XST-13:45", 13 * 3600 + 45 * 60}, {"YST11:30", -(11 * 3600 + 30 * 60)}};
    for (const Zone& zone : zones) {
        SCOPED_TRACE(zone.text);
        ScopedZone inZone(zone.text);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ASSERT_NE(nullptr, localtime_r(&now, &local));
        ASSERT_EQ(zone.offsetSeconds, local.tm_gmtoff) << "the zone is in effect";

        const uint64_t before = utcTicks();
        const uint64_t stamp = CurrentTimestamp();
        const uint64_t after = utcTicks();
        EXPECT_LE(before, stamp);
        EXPECT_LE(stamp, after);
    }
}

TEST(Ids, FollowTheClockAndGrowStrictly)
{
    FixedClock clock(CivilDay{2025, 12, 7}, kNow);
    ScopedClock scoped(clock);
    TIdGenerator ids(0x12345);
    const uint64_t first = ids.NewId();
    EXPECT_EQ(kNow / 10, first >> kIdNodeBits); // milliseconds of the clock
    EXPECT_EQ(0x12345u, first & kIdNodeMask);
    // Within one millisecond and with the clock standing still, ids still grow.
    uint64_t last = first;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t id = ids.NewId();
        EXPECT_GT(id, last);
        last = id;
    }
    EXPECT_EQ(last, ids.LastId());
    // Ids of files from before this layout are far smaller and do not hold the clock back.
    ids.Raise(kNow + 5);
    clock.Advance(100'000);
    EXPECT_EQ((kNow + 100'000) / 10, ids.NewId() >> kIdNodeBits);
    // After a clear the next id follows the clock again.
    ids.Reset();
    EXPECT_EQ((kNow + 100'000) / 10, ids.NewId() >> kIdNodeBits);
}

// Two copies took in each other's files, so both start from the same last id, which lies an hour
// ahead of their clocks; then both add many entries at the same moments.
TEST(Ids, CopiesThatExchangedFilesDoNotIssueTheSameIds)
{
    FixedClock clock(CivilDay{2025, 12, 7}, kNow);
    ScopedClock scoped(clock);
    TIdGenerator fast(7);
    clock.Advance(3600 * kTicksPerSecond);
    const uint64_t ahead = fast.NewId();
    clock.SetTicks(kNow);

    TIdGenerator a(0x00001), b(0xABCDE);
    a.Raise(ahead);
    b.Raise(ahead);
    std::set<uint64_t> seen;
    uint64_t lastA = ahead, lastB = ahead;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t idA = a.NewId();
        const uint64_t idB = b.NewId();
        EXPECT_GT(idA, lastA);
        EXPECT_GT(idB, lastB);
        lastA = idA;
        lastB = idB;
        ASSERT_TRUE(seen.insert(idA).second);
        ASSERT_TRUE(seen.insert(idB).second);
        if (i % 7 == 0) clock.Advance(3);
    }
}

TEST(Ids, TransientIdsAreApartAndDoNotMoveStoredIds)
{
    FixedClock clock(CivilDay{2025, 12, 7}, kNow);
    ScopedClock scoped(clock);
    TIdGenerator ids(1);
    const uint64_t before = ids.NewId();
    std::set<uint64_t> transient;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t id = NewTransientId();
        EXPECT_TRUE(IsTransientId(id));
        EXPECT_TRUE(transient.insert(id).second);
        ids.Raise(id); // ignored
    }
    EXPECT_EQ(before, ids.LastId());
    EXPECT_FALSE(IsTransientId(ids.NewId()));
    // An id read from a crafted file right below the transient range is ignored as well.
    ids.Raise(kTransientIdBase - 1);
    EXPECT_FALSE(IsTransientId(ids.NewId()));
}

} // namespace
