#pragma once
// ADate: a whole calendar day as a signed count of days since Thursday 1 January 1970 (day 0), in
// the proleptic Gregorian calendar. Records store the count unchanged (4 bytes, little-endian).
// Callers add, subtract and compare days directly on the count; the static operations convert to
// and from calendar parts. Months are 0 (January) to 11 except in DayOfYear (1 to 12); weekdays are
// Monday 0 to Sunday 6. Today comes from the injectable clock (model/Clock.h). Every operation is
// defined for every input: out-of-range values give some day, never undefined behaviour.
#include <cstdint>

namespace vemar {

struct ADate {
    int32_t value = 0;

    constexpr ADate() = default;
    constexpr ADate(int32_t days) : value(days) {} // NOLINT: a day count is an ADate
    constexpr operator int32_t() const { return value; }

    // Days of each month: row 0 a common year, row 1 a leap year; index [IsLeapYear(y)][month].
    static constexpr int32_t DaysInMonth[2][12] = {
        {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
        {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    };
    // Days between the zero of a stored date value (30 Dec 1899) and 1970-01-01; and from 1 Jan of
    // year 1.
    static constexpr int32_t kStoredDateOffset = 25569;
    static constexpr int32_t kYearOneOffset = 719162;
    // The first and the last day a date text can name: 1 January 0001 and 31 December 9999. A
    // period open at its start begins on kFirstDay: every earlier stored day counts as itself.
    static constexpr int32_t kFirstDay = -kYearOneOffset;
    static constexpr int32_t kLastDay = 2932896;

    // Today's date in the machine's local time zone, from the current clock.
    static ADate Today();
    // The day of year/month/day (month zero-based). Month 12 and above carry into the years; day 0
    // is the last day of the month before and a day past the month's end runs on.
    static ADate Encode(uint32_t year, uint32_t month, uint32_t day);
    // Zero-based day of the year for month 1 to 12 (a month outside that range counts as the
    // nearest of them): days before that month plus day minus 1.
    static int32_t DayOfYear(uint32_t year, uint32_t month, uint32_t day);
    // The day count of 1 January of the year.
    static int32_t DaysBeforeYear(uint32_t year);
    // 1 when divisible by 4 and not by 100, or divisible by 400; else 0.
    static int IsLeapYear(int year);
    // A stored date-time value (days since 30 Dec 1899, time as fraction, as the file keeps dates): truncated toward zero,
    // minus 25569. NaN counts as 0; values beyond the day range are clamped to it.
    static ADate FromDouble(double dateTime);
    // The stored date-time value of midnight of the day.
    static double ToDateTime(ADate date);

    static int Year(ADate date);
    static int Month(ADate date); // 0 to 11
    static int Day(ADate date);   // 1 to 31
    static int DayOfWeek(ADate date); // Monday 0 to Sunday 6
    // Zero-based week of its year; weeks begin on Monday and the week holding 1 January is week 0.
    static int WeekOfYear(ADate date);
};

} // namespace vemar
