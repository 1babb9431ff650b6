#pragma once
// The recurrence engine: turns a schedule record into the days on which its entry recurs.
//
// Two modes. First only (FirstOccurrence): the first occurrence day from the record's start up to
// its bound, day 0 when there is none; nothing is changed. Collecting (CollectOccurrences): every
// occurrence day up to the bound, in ascending order; days up to today are due and go to the due
// list (unless the record is virtual), later days go to the later list, and the record's start
// moves past every due day, so that a processed schedule never yields the same due day again.
//
// The bound of a scan is the end day when the end applies and is not after the limit, else the
// limit. An every-N-days step is read through EveryNDaysInterval: above 10000 it counts as 10000,
// which is as far as the editors go. Kinds other than every N days, weekly and monthly, a week mode
// other than 0, 1 and 2, an every-N-days step of 0, a monthly day of 0 or above 33, and a record without weekday or month
// flags yield no days. Days before kEarliestScheduleDay and after kLatestScheduleDay are never
// examined, so a damaged record cannot make a scan run for billions of days.
//
// Pure functions: no store access, no shared state; any thread may call them on its own record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ADate.h"
#include "model/Schedule.h"

namespace vemar {

// The longest every-N-days interval; the editors offer 1 to this.
inline constexpr int kMaxEveryNDays = 10000;

// The interval of an every-N-days record as the engine reads it: the stored step held at
// kMaxEveryNDays; 0 stays 0 (such a record has no days at all).
inline int EveryNDaysInterval(const ScheduleRecord& record)
{
    return record.stepOrDay > kMaxEveryNDays ? kMaxEveryNDays : int{record.stepOrDay};
}

// How far ahead of today the first-only callers look for a next occurrence.
inline constexpr int32_t kNextOccurrenceHorizon = 10000;

// 1 January 1900 and 31 December 9999: the days a scan may examine.
inline constexpr int32_t kEarliestScheduleDay = -25567;
inline constexpr int32_t kLatestScheduleDay = 2932896;

// The last day a scan examines for the limit.
ADate ScheduleBound(const ScheduleRecord& record, ADate limit);

// The first occurrence day from the record's start up to its bound for the limit; day 0 for none.
ADate FirstOccurrence(const ScheduleRecord& record, ADate limit);

// Every occurrence day from the record's start up to its bound, sorted into due (<= today) and
// later days; the lists are appended to, never emptied. Moves the record's start past each due day
// (every N days: onto the next occurrence; other kinds: the day after). Returns the number of due
// days seen, those of a virtual record included (which the due list leaves out). At most maxDue due
// days are taken: the start then stays on the first one left over, heldBack (when given) is set,
// and the later days are still collected.
int CollectOccurrences(ScheduleRecord& record, ADate limit, ADate today, std::vector<ADate>& due,
                       std::vector<ADate>& later, size_t maxDue = SIZE_MAX, bool* heldBack = nullptr);

// The collecting step for one occurrence day.
void AddOccurrenceDate(ScheduleRecord& record, ADate day, ADate today, std::vector<ADate>& due,
                       std::vector<ADate>& later);

// Both modes behind one call, today taken from the clock: with firstOnly the first occurrence (the
// record and lists untouched), else the collecting scan and day 0.
ADate OccurrenceDates(ScheduleRecord& record, ADate limit, std::vector<ADate>& due,
                      std::vector<ADate>& later, bool firstOnly);

} // namespace vemar
