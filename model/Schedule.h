#pragma once
// ScheduleRecord: when a scheduled transaction or event recurs. A plain 40-byte value written first
// in its owner's data block; records written before the no-entries flag existed hold only the first
// 36 bytes. The recurrence engine reads it; the model only keeps, writes and reads it.
#include <array>
#include <cstdint>

#include "model/ADate.h"

namespace vemar {

struct ScheduleRecord {
    static constexpr int kSize = 40;
    static constexpr int kOldSize = 36;

    // Kinds as stored; 1 and anything else yield no days.
    enum Kind : uint8_t { kNotSet = 0, kEveryNDays = 2, kWeekly = 3, kMonthly = 4 };
    // Week modes of the weekly kind.
    enum WeekMode : uint8_t { kEveryWeek = 0, kOddWeeks = 1, kEvenWeeks = 2 };
    // Days of the monthly kind beyond 31.
    static constexpr uint16_t kLastDay = 32;
    static constexpr uint16_t kDayBeforeLast = 33;

    // Kind 0 starting today and ending (when switched on) 30 days later, every weekday and month.
    ScheduleRecord();

    uint8_t kind = kNotSet;
    ADate start;
    ADate end;
    uint8_t endOn = 0;       // non-zero: the end day applies
    uint16_t stepOrDay = 0;  // every-N-days: N; monthly: day 1-31, 32 last, 33 day before last
    std::array<uint8_t, 7> weekdays{};  // Monday first; non-zero: occurs that weekday
    uint8_t weekMode = kEveryWeek;
    std::array<uint8_t, 12> months{};   // January first; non-zero: occurs that month
    uint8_t noEntries = 0;   // 1: occurrences are only shown, never entered

    std::array<uint8_t, kSize> Encode() const;
    void Decode(const uint8_t* bytes);    // the 40-byte form
    void DecodeOld(const uint8_t* bytes); // the 36-byte form; no-entries becomes 0

    bool operator==(const ScheduleRecord&) const = default;
};

} // namespace vemar
