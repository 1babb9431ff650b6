#pragma once
// What the events tree's commands change in the store, over the rows they are given: delete, batch
// actions and drops. An occurrence row stands for its scheduled event, which a command changes once
// however many of its occurrences are chosen.
// - Entries whose classification is read-only for the user are passed over; so are those the store
//   refuses (another user's read-only entry). Both count as Passed, so the tree can tell the user.
// - A command is one undo step, opened at its first change, so a command that changes nothing
//   leaves the undo and redo history as it was.
// User interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Event.h"
#include "platform/rowtree/RowTree.h"
#include "ui/planning/PlanChanges.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The batch codes of the events list beyond those of the transactions list.
inline constexpr int baPriority = 15;
inline constexpr int baEventStatus = 16;

// The batch panel's choices an events command reads.
using TEventBatchValues = TPlanBatchValues;

// Changes one working copy by the batch code (in memory only): 1 category, 2 family member, 3 payee,
// 4 tags (the chosen ones not yet there are appended; none chosen removes them all), 7 title,
// 8 comment, 11 read only, 12 hidden, 13 owner (only while nobody is logged in), 14 project,
// 15 priority, 16 status; other codes change nothing.
void ApplyActionToEvent(int code, const TEventBatchValues& values, vemar::TEvent& entry, uint64_t currentUser);

// How many scheduled events (series) the rows' occurrences stand for.
int SeriesCount(const std::vector<const platform::VTRow*>& rows);

// Deletes the entries of the entry rows (an occurrence: its scheduled event with every occurrence)
// in one undo step of kind 4; entries already gone count nowhere.
TChangeOutcome DeleteEventRows(vemar::TDataBase& db, const std::vector<const platform::VTRow*>& rows);

// Runs the batch code on the entries of the rows in one undo step of kind 3.
TChangeOutcome BatchEventRows(vemar::TDataBase& db, int code, const TEventBatchValues& values,
                              const std::vector<const platform::VTRow*>& rows);

// The groupings a drop reads: each one that is on gives the entries the target's id of its kind when
// the target is a classification row, none otherwise.
struct TEventDropGrouping {
    bool ByCategory = false;
    bool ByFamily = false;
    bool ByPayee = false;
    bool ByProject = false;
};
TChangeOutcome DropEventRows(vemar::TDataBase& db, const TEventDropGrouping& grouping, const platform::VTRow& target,
                             const std::vector<const platform::VTRow*>& rows);

} // namespace ui
