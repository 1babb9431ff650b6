#pragma once
// The program's one clock and its calendar-day arithmetic on date values.
//
// A date value counts days from 30 December 1899 (day 0); its fraction is the time of day. Everything
// that asks for "now" or "today" goes through Clock::Now, so tests install a fixed source with
// SetNowSource instead of depending on the machine's time. Any thread may call these functions.
#include <functional>

namespace Clock {

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The current local date and time from the installed source, or from the system clock.
LocalDateTime Now();
// Installs a source of the current time; an empty function restores the system clock.
void SetNowSource(std::function<LocalDateTime()> source);

// Today as a whole-day date value.
double TodayValue();
// The current local date and time as a date value.
double NowValue();

bool IsLeapYear(int year);
// Days of the month (1..12) in that year; 0 for a month out of range.
int DaysInMonth(int year, int month);
// The date value of a calendar day; no check of the parts (see TryEncodeDate).
double EncodeDate(int year, int month, int day);
// False unless 1 <= year <= 9999, 1 <= month <= 12 and the day lies within the month.
bool TryEncodeDate(int year, int month, int day, double& value);
// Calendar day of the whole-day part of a date value (the fraction truncated toward zero).
void DecodeDate(double value, int& year, int& month, int& day);
// 0 Sunday .. 6 Saturday.
int DayOfWeekFromSunday(double value);

}  // namespace Clock
