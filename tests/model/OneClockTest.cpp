// The program has one clock: pinning it pins the foundation's "now" and date texts, the model's
// today and the ticks that the store's ids and stamps are made of, together.
#include <gtest/gtest.h>

#include "foundation/core/Clock.h"
#include "foundation/core/DateText.h"
#include "model/ADate.h"
#include "model/Clock.h"

namespace {

TEST(OneClock, PinningItPinsEveryNowAndToday)
{
    // 4 July 2031, 23:59:58.5 local time; the UTC ticks are set apart, as another zone would have them.
    vemar::FixedClock clock;
    clock.SetLocal({2031, 7, 4, 23, 59, 58, 500});
    clock.SetTicks(19'521'000'000'000ull);
    vemar::ScopedClock pin(clock);

    EXPECT_EQ(vemar::ADate::Encode(2031, 6, 4), vemar::ADate::Today());
    EXPECT_EQ(Clock::EncodeDate(2031, 7, 4), Clock::TodayValue());
    const Clock::LocalDateTime now = Clock::Now();
    EXPECT_EQ(2031, now.year);
    EXPECT_EQ(23, now.hour);
    EXPECT_EQ(500, now.millisecond);
    EXPECT_EQ(19'521'000'000'000ull, vemar::NowTicks()); // what ids and stamps are made of
    // Two-digit years are read within fifty years of the pinned one.
    EXPECT_EQ(Clock::EncodeDate(2080, 1, 2), ParseDateText(u"02.01.80", u"dd.MM.yy"));
    EXPECT_EQ(Clock::EncodeDate(1981, 1, 2), ParseDateText(u"02.01.81", u"dd.MM.yy"));

    clock.SetToday({2032, 2, 29});
    EXPECT_EQ(vemar::ADate::Encode(2032, 1, 29), vemar::ADate::Today());
    EXPECT_EQ(Clock::EncodeDate(2032, 2, 29), Clock::TodayValue());
}

} // namespace
