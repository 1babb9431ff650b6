#include "store/schedules/Recurrence.h"

#include <algorithm>

namespace vemar {

namespace {

bool AnySet(const uint8_t* flags, int count)
{
    return std::any_of(flags, flags + count, [](uint8_t f) { return f != 0; });
}

// Calls visit(day) for every occurrence day in [first, last] in ascending order until it returns
// false. The days are those a day-by-day test of the record gives; the walk jumps straight from one
// candidate to the next where the kind allows it.
template <class Visit>
void ForEachOccurrence(const ScheduleRecord& r, int64_t first, int64_t last, Visit&& visit)
{
    const int64_t start = r.start;
    if (first < kEarliestScheduleDay) first = kEarliestScheduleDay;
    if (last > kLatestScheduleDay) last = kLatestScheduleDay;
    if (first > last) return;

    switch (r.kind) {
    case ScheduleRecord::kEveryNDays: {
        // The start is the phase of the interval. A step of 0 has no next day: no day matches.
        const int64_t step = EveryNDaysInterval(r);
        if (step == 0) return;
        int64_t d = start;
        if (d < first) d += (first - d + step - 1) / step * step;
        for (; d <= last; d += step)
            if (!visit(ADate(static_cast<int32_t>(d)))) return;
        return;
    }
    case ScheduleRecord::kWeekly: {
        const int mode = r.weekMode;
        if (mode < 0 || mode > 2 || !AnySet(r.weekdays.data(), 7)) return;
        int64_t d = first;
        int dow = ADate::DayOfWeek(ADate(static_cast<int32_t>(d)));
        int week = ADate::WeekOfYear(ADate(static_cast<int32_t>(d)));
        int year = ADate::Year(ADate(static_cast<int32_t>(d)));
        int64_t nextNewYear = ADate::Encode(static_cast<uint32_t>(year + 1), 0, 1);
        for (;;) {
            const bool weekAllowed = mode == 0 || (week % 2 == 0) == (mode == 1);
            if (r.weekdays[static_cast<size_t>(dow)] != 0 && weekAllowed)
                if (!visit(ADate(static_cast<int32_t>(d)))) return;
            if (d == last) return;
            ++d;
            dow = (dow + 1) % 7;
            if (d == nextNewYear) {
                // The week count starts again on every 1 January.
                week = 0;
                ++year;
                nextNewYear = ADate::Encode(static_cast<uint32_t>(year + 1), 0, 1);
            } else if (dow == 0) {
                ++week;
            }
        }
    }
    case ScheduleRecord::kMonthly: {
        const int step = r.stepOrDay;
        if (step == 0 || step > ScheduleRecord::kDayBeforeLast || !AnySet(r.months.data(), 12)) return;
        const ADate firstDay(static_cast<int32_t>(first));
        int year = ADate::Year(firstDay);
        int month = ADate::Month(firstDay);
        int64_t monthStart = ADate::Encode(static_cast<uint32_t>(year), static_cast<uint32_t>(month), 1);
        while (monthStart <= last) {
            const int len = ADate::DaysInMonth[ADate::IsLeapYear(year)][month];
            if (r.months[static_cast<size_t>(month)] != 0) {
                // A day the month lacks falls on its last day; 32 is the last day, 33 the one before.
                const int day = step <= 31 ? std::min(step, len) : (step == ScheduleRecord::kLastDay ? len : len - 1);
                const int64_t d = monthStart + day - 1;
                if (d > last) return;
                if (d >= first && !visit(ADate(static_cast<int32_t>(d)))) return;
            }
            monthStart += len;
            if (++month == 12) {
                month = 0;
                ++year;
            }
        }
        return;
    }
    default:
        return;
    }
}

int32_t Saturate(int64_t day)
{
    return static_cast<int32_t>(std::clamp<int64_t>(day, INT32_MIN, INT32_MAX));
}

} // namespace

ADate ScheduleBound(const ScheduleRecord& record, ADate limit)
{
    if (record.endOn != 0 && record.end <= limit) return record.end;
    return limit;
}

ADate FirstOccurrence(const ScheduleRecord& record, ADate limit)
{
    ADate found(0);
    ForEachOccurrence(record, record.start, ScheduleBound(record, limit), [&](ADate d) {
        found = d;
        return false;
    });
    return found;
}

void AddOccurrenceDate(ScheduleRecord& record, ADate day, ADate today, std::vector<ADate>& due,
                       std::vector<ADate>& later)
{
    if (day > today) {
        later.push_back(day);
        return;
    }
    if (record.noEntries == 0) due.push_back(day);
    // Every N days the start lands on the next occurrence, so that the interval keeps its phase.
    const int64_t next = record.kind == ScheduleRecord::kEveryNDays ? int64_t{day} + EveryNDaysInterval(record) : int64_t{day} + 1;
    record.start = ADate(Saturate(next));
}

int CollectOccurrences(ScheduleRecord& record, ADate limit, ADate today, std::vector<ADate>& due,
                       std::vector<ADate>& later, size_t maxDue, bool* heldBack)
{
    // The scan keeps the start it began with as its reference while the start moves.
    const ScheduleRecord scanned = record;
    const ADate bound = ScheduleBound(scanned, limit);
    const size_t dueBefore = due.size();
    int dueSeen = 0;
    bool full = false;
    ForEachOccurrence(scanned, scanned.start, bound, [&](ADate d) {
        if (d <= today) {
            // The start stays on the first due day left over, so that a later pass takes it up.
            if (scanned.noEntries == 0 && due.size() - dueBefore >= maxDue) {
                full = true;
                return false;
            }
            ++dueSeen;
        }
        AddOccurrenceDate(record, d, today, due, later);
        return true;
    });
    if (full) {
        if (heldBack != nullptr) *heldBack = true;
        // The later days do not depend on the due ones: they are found from tomorrow on.
        ForEachOccurrence(scanned, int64_t{today} + 1, bound, [&](ADate d) {
            if (d >= scanned.start) later.push_back(d);
            return true;
        });
    }
    return dueSeen;
}

ADate OccurrenceDates(ScheduleRecord& record, ADate limit, std::vector<ADate>& due,
                      std::vector<ADate>& later, bool firstOnly)
{
    if (firstOnly) return FirstOccurrence(record, limit);
    CollectOccurrences(record, limit, ADate::Today(), due, later);
    return ADate(0);
}

} // namespace vemar
