/*
 * Turns the rows chosen in the events tree into changes of the store. Batch actions and drops go
 * through ChangeRows, which copies a stored entry, lets a callback alter the copy and writes it
 * back; deleting filters the rows the same way but needs no copy. Within one command a set of
 * schedule ids reduces the occurrences of a series to one change. The undo step is declared up
 * front but opened just before a store call, so skipped rows leave no trace in the history.
 */
#include "ui/planning/EventChanges.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "model/Clock.h"
#include "store/DataBase.h"
#include "ui/common/BatchActionsModel.h"

namespace ui {

using platform::VTRow;
using vemar::TDataBase;
using vemar::TEvent;
using vemar::TScheduledEvent;

namespace {

// A working copy, with texts and tags, of the stored entry a row stands for; null when it is gone.
std::unique_ptr<TEvent> ReadEntry(TDataBase& db, const VTRow& row)
{
    // An occurrence is looked up by its series' id in tblObjects, a plain event by the row's own
    // key in tblEvents.
    const bool scheduled = row.IsOccurrence;
    const uint64_t id = scheduled ? row.ScheduleId : row.Key;
    const vemar::TBaseEntry* stored = db.FindEntry(id, scheduled ? vemar::tblObjects : vemar::tblEvents);
    // The type must match before the casts below, as a static_cast to the wrong record type is
    // undefined behaviour.
    if (stored == nullptr || stored->GetType() != (scheduled ? vemar::etScheduledEvent : vemar::etEvent)) return nullptr;
    std::unique_ptr<TEvent> copy = scheduled
                                       ? std::make_unique<TScheduledEvent>(static_cast<const TScheduledEvent&>(*stored))
                                       : std::make_unique<TEvent>(static_cast<const TEvent&>(*stored));
    copy->LoadStrings(db);
    return copy;
}

bool Store(TDataBase& db, const TEvent& entry)
{
    if (entry.GetType() == vemar::etScheduledEvent)
        return db.UpdateScheduledEvent(static_cast<const TScheduledEvent&>(entry));
    return db.UpdateEvent(entry);
}

// Runs change on a working copy of every entry the entry rows stand for (a scheduled event once),
// stores what it changed unless the classification is read-only for the user, in one undo step of
// kind 3.
TChangeOutcome ChangeRows(TDataBase& db, const std::vector<const VTRow*>& rows, const std::function<void(TEvent&)>& change)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukEdit);
    std::set<uint64_t> schedules;
    for (const VTRow* row : rows) {
        if (row == nullptr || row->RowKind != platform::rkEntry) continue;
        // The insert reports false from the second row of a series on: three occurrences of
        // schedule 7 lead to one change and count once.
        if (row->IsOccurrence && !schedules.insert(row->ScheduleId).second) continue;
        std::unique_ptr<TEvent> entry = ReadEntry(db, *row);
        if (entry == nullptr) continue; // deleted meanwhile
        if (db.IsAnyCategoryReadOnly(entry->tagged)) {
            ++outcome.Passed;
            continue;
        }
        change(*entry);
        // The first check looked at the classification the entry had, this one at what the change
        // gave it. So an entry can neither leave a read-only classification nor be moved into one.
        // Only the working copy was altered so far, so skipping it here needs no undoing.
        if (db.IsAnyCategoryReadOnly(entry->tagged)) {
            ++outcome.Passed;
            continue;
        }
        step.Open();
        if (Store(db, *entry))
            ++outcome.Changed;
        else
            ++outcome.Passed;
    }
    return outcome;
}

} // namespace

void ApplyActionToEvent(int code, const TEventBatchValues& v, TEvent& e, uint64_t currentUser)
{
    // Both values are held in range before they are narrowed to a byte: a priority of 7 becomes 4,
    // a status of -1 becomes 0.
    switch (code) {
    case baPriority: e.priority = static_cast<uint8_t>(std::clamp(v.Priority, 0, 4)); break;
    case baEventStatus: e.status = static_cast<uint8_t>(std::clamp(v.Status, 0, 2)); break;
    default: ApplyPlanAction(code, v, e, currentUser); break;
    }
}

int SeriesCount(const std::vector<const VTRow*>& rows)
{
    std::set<uint64_t> schedules;
    for (const VTRow* row : rows)
        if (row != nullptr && row->RowKind == platform::rkEntry && row->IsOccurrence) schedules.insert(row->ScheduleId);
    return static_cast<int>(schedules.size());
}

TChangeOutcome DeleteEventRows(TDataBase& db, const std::vector<const VTRow*>& rows)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukDelete);
    std::set<uint64_t> schedules;
    for (const VTRow* row : rows) {
        if (row == nullptr || row->RowKind != platform::rkEntry) continue;
        if (row->IsOccurrence && !schedules.insert(row->ScheduleId).second) continue;
        const uint32_t table = row->IsOccurrence ? vemar::tblObjects : vemar::tblEvents;
        const uint64_t id = row->IsOccurrence ? row->ScheduleId : row->Key;
        // Looked up before the step opens, so that a command whose entries are all gone adds no
        // undo step.
        if (db.FindEntry(id, table) == nullptr) continue; // gone already
        step.Open();
        if (db.DeleteEntry(table, id))
            ++outcome.Changed;
        else
            ++outcome.Passed;
    }
    return outcome;
}

TChangeOutcome BatchEventRows(TDataBase& db, int code, const TEventBatchValues& values,
                              const std::vector<const VTRow*>& rows)
{
    const uint64_t user = db.CurrentUser();
    return ChangeRows(db, rows, [&](TEvent& e) { ApplyActionToEvent(code, values, e, user); });
}

TChangeOutcome DropEventRows(TDataBase& db, const TEventDropGrouping& grouping, const VTRow& target,
                             const std::vector<const VTRow*>& rows)
{
    const bool classification = target.RowKind == platform::rkSubGroup;
    // Dropping on a category subgroup with key 12 gives category 12; if grouping by family is on
    // as well, the family member becomes 0, as the code differs. A target that is no subgroup
    // gives 0 for each grouping that is on. Fields whose grouping is off keep their value.
    auto idFor = [&](int32_t code) { return classification && target.GroupCode == code ? target.Key : 0; };
    return ChangeRows(db, rows, [&](TEvent& e) {
        if (grouping.ByCategory) e.tagged.categoryId = idFor(platform::gcCategory);
        if (grouping.ByFamily) e.tagged.familyMemberId = idFor(platform::gcFamily);
        if (grouping.ByPayee) e.tagged.payeeId = idFor(platform::gcPayee);
        if (grouping.ByProject) e.tagged.projectId = idFor(platform::gcProject);
    });
}

} // namespace ui
