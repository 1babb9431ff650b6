/*
 * Checks the calendar arithmetic of ADate, a day number counted from 1 January 1970, with months
 * from 0 and days from 1. Encode turns a date into that number, Year, Month, Day, DayOfWeek and
 * WeekOfYear take it apart again, and a walk over eight centuries compares both directions with
 * std::chrono. The later tests swap the current clock for a fixed one to see that Today follows
 * it, and check the letter folding of TextLessNoCase.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "model/ADate.h"
#include "model/Clock.h"
#include "model/TextOrder.h"

using vemar::ADate;

namespace {

struct EncodeCase {
    uint32_t year, month, day;
    int32_t expected;
};

} // namespace

TEST(ADate, EncodeCarriesMonthsAndDays)
{
    const ADate jan2025 = ADate::Encode(2025, 0, 1);
    const EncodeCase cases[] = {
        {1970, 0, 1, 0},
        {1969, 11, 31, -1},
        {2000, 1, 29, 11016},
        {2100, 1, 29, ADate::Encode(2100, 2, 1)}, // 2100 is not a leap year
        {2024, 12, 1, jan2025},                   // month 12 is January of the next year
        {2024, 13, 0, jan2025 + 30},              // day 0 is the last day of the month before
        {2024, 3, 31, ADate::Encode(2024, 4, 1)}, // 31 April runs on into May
        {2040, 0, 1, 25567},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ADate::Encode(c.year, c.month, c.day).value)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(ADate, PartsOfADay)
{
    EXPECT_EQ(2040, ADate::Year(25567));
    EXPECT_EQ(0, ADate::Month(25567));
    EXPECT_EQ(1, ADate::Day(25567));
    // Day -1 is 31 December 1969. Integer division in C++ rounds toward zero, so the split into
    // years must round down itself, or days before 1970 land in the wrong year.
    EXPECT_EQ(1969, ADate::Year(-1));
    EXPECT_EQ(11, ADate::Month(-1));
    EXPECT_EQ(31, ADate::Day(-1));
    EXPECT_EQ(3, ADate::DayOfWeek(0)); // Thursday
    EXPECT_EQ(0, ADate::DayOfWeek(4)); // Monday 5 January 1970
    EXPECT_EQ(2, ADate::DayOfWeek(-1));
    EXPECT_EQ(0, ADate::WeekOfYear(0));
    EXPECT_EQ(1, ADate::WeekOfYear(4));
    EXPECT_EQ(0, ADate::WeekOfYear(3)); // Sunday 4 January 1970 ends week 0
}

TEST(ADate, LeapYearsAndMonthLengths)
{
    for (int y : {2000, 2024, 1600, 2400}) EXPECT_EQ(1, ADate::IsLeapYear(y)) << y;
    for (int y : {1900, 2023, 2100, 1700}) EXPECT_EQ(0, ADate::IsLeapYear(y)) << y;
    EXPECT_EQ(29, ADate::DaysInMonth[ADate::IsLeapYear(2024)][1]);
    EXPECT_EQ(28, ADate::DaysInMonth[ADate::IsLeapYear(2100)][1]);
    EXPECT_EQ(0, ADate::DaysBeforeYear(1970));
    // DayOfYear counts months from 1, unlike Encode, and its result from 0: before 1 March lie 31
    // + 28 = 59 days, or 60 in a leap year.
    EXPECT_EQ(59, ADate::DayOfYear(2023, 3, 1));
    EXPECT_EQ(60, ADate::DayOfYear(2024, 3, 1));
}

TEST(ADate, FirstAndLastDayAreTheYearsEnds)
{
    EXPECT_EQ(ADate::kFirstDay, ADate::Encode(1, 0, 1).value);
    EXPECT_EQ(ADate::kLastDay, ADate::Encode(9999, 11, 31).value);
    EXPECT_EQ(1, ADate::Year(ADate::kFirstDay));
    EXPECT_EQ(9999, ADate::Year(ADate::kLastDay));
}

TEST(ADate, VclDateValues)
{
    EXPECT_EQ(0, ADate::FromDouble(25569.75).value);
    EXPECT_EQ(-1, ADate::FromDouble(25568.0).value);
    EXPECT_EQ(-25569, ADate::FromDouble(-0.5).value); // truncation toward zero
    EXPECT_DOUBLE_EQ(25569.0, ADate::ToDateTime(0));
    // Converting a NaN or an out-of-range double to an integer is undefined in C++, so FromDouble
    // has to catch them first: NaN becomes 0 and huge values stop at the ends of int32_t.
    EXPECT_EQ(0, ADate::FromDouble(std::numeric_limits<double>::quiet_NaN()).value);
    EXPECT_EQ(INT32_MAX, ADate::FromDouble(1e300).value);
    EXPECT_EQ(INT32_MIN, ADate::FromDouble(-1e300).value);
}

// Every day from 1600 to 2400 against the standard library's calendar.
TEST(ADate, RoundTripAgainstStdChronoFrom1600To2400)
{
    using namespace std::chrono;
    const int32_t first = ADate::Encode(1600, 0, 1);
    const int32_t last = ADate::Encode(2400, 11, 31);
    // Both ends must match first, otherwise the loop could walk a wrong or empty range and pass
    // with little compared.
    ASSERT_EQ(sys_days(year(1600) / January / 1).time_since_epoch().count(), first);
    ASSERT_EQ(sys_days(year(2400) / December / 31).time_since_epoch().count(), last);
    int failures = 0;
    // Stops after five wrong days, as one slip in the arithmetic could otherwise report up to
    // 292560 of them.
    for (int32_t n = first; n <= last && failures < 5; ++n) {
        const year_month_day ymd{sys_days{days{n}}};
        const int y = static_cast<int>(ymd.year());
        // chrono counts months from 1 and ISO weekdays from Monday as 1; taking 1 off each gives
        // ADate's numbering from 0.
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const int wd = static_cast<int>(weekday{sys_days{days{n}}}.iso_encoding()) - 1;
        const bool ok = ADate::Year(n) == y && ADate::Month(n) == m && ADate::Day(n) == d &&
                        ADate::Encode(y, m, d) == n && ADate::DayOfWeek(n) == wd;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "day " << n << " is " << y << "-" << m + 1 << "-" << d;
        }
        if (d == 1 && m == 0) {
            EXPECT_EQ(0, ADate::WeekOfYear(n)) << y;
        }
    }
}

TEST(ADate, WeekOfYearStartsOnMondayAndRestartsEachYear)
{
    // 2024 begins on a Monday: 1-7 January is week 0, 8 January week 1.
    EXPECT_EQ(0, ADate::WeekOfYear(ADate::Encode(2024, 0, 7)));
    EXPECT_EQ(1, ADate::WeekOfYear(ADate::Encode(2024, 0, 8)));
    // 2023 begins on a Sunday: 1 January alone is week 0, Monday 2 January week 1.
    EXPECT_EQ(0, ADate::WeekOfYear(ADate::Encode(2023, 0, 1)));
    EXPECT_EQ(1, ADate::WeekOfYear(ADate::Encode(2023, 0, 2)));
    EXPECT_EQ(52, ADate::WeekOfYear(ADate::Encode(2023, 11, 31))); // week 52 began Monday 25th
}

TEST(ADate, TodayComesFromTheInstalledClock)
{
    vemar::FixedClock clock({2024, 3, 1}, 0);
    // The clock is declared before the pin so that it outlives it. The pin refers to the clock and
    // holds no copy, which is why SetToday below changes what Today gives.
    vemar::ScopedClock pin(clock);
    EXPECT_EQ(ADate::Encode(2024, 2, 1), ADate::Today());
    clock.SetToday({2024, 12, 31});
    EXPECT_EQ(ADate::Encode(2024, 11, 31), ADate::Today());
}

TEST(ADate, SystemClockIsBackAfterAPin)
{
    const vemar::IClock* before = &vemar::CurrentClock();
    {
        vemar::FixedClock clock({1999, 1, 1}, 42);
        vemar::ScopedClock pin(clock);
        EXPECT_EQ(42u, vemar::NowTicks());
    }
    EXPECT_EQ(before, &vemar::CurrentClock());
    EXPECT_GT(vemar::NowTicks(), 17000000000ull * vemar::kTicksPerSecond / 10); // after 2023
}

TEST(TextLessNoCase, FoldsOnlyAsciiLetters)
{
    struct Case {
        std::u16string a, b;
        bool less;
    };
    // Letters fold to upper case before they are compared: '_' (0x5F) comes after 'A' (0x41), so
    // "_" is not less than "a". Texts that differ only in the case of a to z are less in neither
    // direction, and a prefix sorts first.
    const Case cases[] = {
        {u"abc", u"ABD", true},   {u"ABC", u"abc", false}, {u"abc", u"ABC", false},
        {u"ab", u"abc", true},    {u"abc", u"ab", false},  {u"", u"a", true},
        {u"", u"", false},        {u"_", u"a", false},     // '_' < 'a' but not < 'A'
        {u"\u00e4", u"\u00c4", false},                     // only a to z fold
        {u"\u00c4", u"\u00e4", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.less, vemar::TextLessNoCase(c.a, c.b))
            << std::string(c.a.begin(), c.a.end()) << " < " << std::string(c.b.begin(), c.b.end());
    }
}
