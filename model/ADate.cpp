/*
 * Converts between a signed day count and calendar parts by integer arithmetic, keeping no state
 * between calls. Towards a count, the days before the year are added to the zero-based day within
 * it; the other way, CivilFromDays splits the count and the year, month and day getters each take
 * one field of its result.
 */
#include "model/ADate.h"

#include <cmath>
#include <limits>

#include "model/Clock.h"

namespace vemar {

namespace {

constexpr int32_t kDaysBefore[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

struct Civil {
    int64_t year;
    int month; // 1..12
    int day;
};

// Civil date of a day count (days since 1970-01-01), proleptic Gregorian, by eras of 400 years.
Civil CivilFromDays(int64_t z)
{
    // Years are counted from 1 March here, so that a leap day ends its year and shifts no month.
    // Day 0 becomes 719468: era 4, year 369 of it, day 306, which comes out as 1 January 1970.
    z += 719468; // days from 0000-03-01 to 1970-01-01
    // Integer division truncates toward zero, so a negative z is lowered first to round down: -1
    // falls in era -1, and doe stays non-negative.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;                                  // [0, 146096]
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
    const int64_t mp = (5 * doy + 2) / 153;                                // [0, 11], March first
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the year begun the March before, hence the added 1.
    return Civil{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int LeapRow(int64_t year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

} // namespace

ADate ADate::Today()
{
    const CivilDay t = LocalToday();
    const uint32_t month = t.month >= 1 ? static_cast<uint32_t>(t.month - 1) : 0;
    return Encode(static_cast<uint32_t>(t.year), month, static_cast<uint32_t>(t.day));
}

ADate ADate::Encode(uint32_t year, uint32_t month, uint32_t day)
{
    uint64_t y = year;
    if (month >= 12) {
        y += month / 12;
        month %= 12;
    }
    const int64_t before = DaysBeforeYear(static_cast<uint32_t>(y));
    const int64_t doy = DayOfYear(static_cast<uint32_t>(y), month + 1, day);
    return ADate(static_cast<int32_t>(before + doy));
}

int32_t ADate::DayOfYear(uint32_t year, uint32_t month, uint32_t day)
{
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    const int64_t r = kDaysBefore[LeapRow(year)][month - 1] + static_cast<int64_t>(day) - 1;
    return static_cast<int32_t>(r);
}

int32_t ADate::DaysBeforeYear(uint32_t year)
{
    const int64_t y = static_cast<int64_t>(year) - 1;
    return static_cast<int32_t>(y * 365 + y / 4 - y / 100 + y / 400 - kYearOneOffset);
}

int ADate::IsLeapYear(int year) { return LeapRow(year); }

ADate ADate::FromDouble(double dateTime)
{
    if (std::isnan(dateTime)) return ADate(0);
    const double days = std::trunc(dateTime) - kStoredDateOffset;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Clamped before the cast: converting a double outside the int32_t range is undefined.
    if (days <= lo) return ADate(std::numeric_limits<int32_t>::min());
    if (days >= hi) return ADate(std::numeric_limits<int32_t>::max());
    return ADate(static_cast<int32_t>(days));
}

double ADate::ToDateTime(ADate date) { return static_cast<double>(date.value) + kStoredDateOffset; }

int ADate::Year(ADate date) { return static_cast<int>(CivilFromDays(date.value).year); }

int ADate::Month(ADate date) { return CivilFromDays(date.value).month - 1; }

int ADate::Day(ADate date) { return CivilFromDays(date.value).day; }

int ADate::DayOfWeek(ADate date)
{
    // Day 0 is a Thursday, weekday 3. A negative count can leave a negative remainder: day -4
    // gives -1, lifted to 6, a Sunday.
    const int64_t r = (static_cast<int64_t>(date.value) + 3) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

int ADate::WeekOfYear(ADate date)
{
    const Civil c = CivilFromDays(date.value);
    const int64_t d = kDaysBefore[LeapRow(c.year)][c.month - 1] + c.day - 1;
    const ADate jan1(static_cast<int32_t>(date.value - d));
    // In 1970 1 January has weekday 3, so Sunday the 4th gives (3 + 3) / 7 = 0 and Monday the 5th
    // gives (4 + 3) / 7 = 1.
    return static_cast<int>((d + DayOfWeek(jan1)) / 7);
}

} // namespace vemar
