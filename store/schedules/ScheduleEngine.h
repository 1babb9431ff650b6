#pragma once
// What the schedules engine shares with its callers beside the TVemarDB operations (entering due
// occurrences, next occurrences, applying a schedule now, defined in store/schedules/Schedules.cpp).
//
// Occurrence identity: the occurrence of day D of the schedule S is entered under an id made from D
// and S alone, with the stamp of D's midnight, so that every copy of a database enters it the same
// way and merging keeps one entry. An entry or a tombstone under that id means the occurrence was
// entered before (here or on another copy): it is not entered again; but an occurrence applied ahead
// of its day and taken back by undo (its schedule put back after it) is due again on its day.
//
// The id holds the day above bit 40 and 40 bits of a mix of the schedule's id below: two schedules
// give the same id for one day only when their mixed ids agree in 40 bits (about one chance in 10^12
// per pair). Of schedules that share their ids so, the one with the smallest id keeps them and the
// others enter their occurrences under fresh ids. For every day from 1900 to 2969 the ids lie below those that the id generator gives
// (store/entries/Ids.h) and, from 1950 on, above those of older files; they grow with the day.
#include <cstddef>
#include <cstdint>

#include "model/ADate.h"

namespace vemar {

inline constexpr int kOccurrenceDayShift = 40;

// What one pass over the schedules enters at most: of one schedule, and in all (a file whose
// schedules start a century ago must not fill the memory when it is opened). The rest stays due and
// is entered by the next passes (each open, save, merge and refresh of a view makes one); the pass
// says that it held some back.
inline constexpr size_t kMostDueOccurrencesPerSchedule = 2000;
inline constexpr size_t kMostDueOccurrencesPerPass = 20000;
// Days after kLatestOccurrenceDay get no day-derived id (they are entered under a fresh one).
inline constexpr int32_t kLatestOccurrenceDay = 365242; // 31 December 2969

// The id of the occurrence of the day of the schedule; 0 for a day outside 1900 .. 2969.
uint64_t OccurrenceId(uint64_t scheduleId, ADate day);
// The first stamp of that occurrence: its day's midnight (UTC) in 1/10000 s; 0 before 1970.
uint64_t OccurrenceStamp(ADate day);

// What "Apply now" did.
enum class ApplyStatus {
    Applied,       // the entry was made and the schedule moved past its next occurrence
    NoSchedule,    // no scheduled entry of that kind under the id: nothing changed
    NoAccounts,    // neither account of the scheduled transaction exists: nothing changed
    Refused,       // the store refused the new entry: nothing changed
};

} // namespace vemar
