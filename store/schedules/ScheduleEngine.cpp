#include "store/schedules/ScheduleEngine.h"

#include "store/schedules/Recurrence.h"

namespace vemar {

namespace {

// A fixed bijective mix of 64 bits, so that ids made close together (same clock, same node) spread
// over the low bits of occurrence ids.
uint64_t SpreadBits(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

} // namespace

uint64_t OccurrenceId(uint64_t scheduleId, ADate day)
{
    if (day < kEarliestScheduleDay || day > kLatestOccurrenceDay) return 0;
    const uint64_t dayPart = static_cast<uint64_t>(int64_t{day} - kEarliestScheduleDay + 1) << kOccurrenceDayShift;
    const uint64_t mask = (uint64_t{1} << kOccurrenceDayShift) - 1;
    return dayPart | (SpreadBits(scheduleId) & mask);
}

uint64_t OccurrenceStamp(ADate day)
{
    if (day < 0) return 0;
    return static_cast<uint64_t>(int64_t{day}) * 86400u * 10000u;
}

} // namespace vemar
