/*
 * Applies one permission rule to the rows of a planning list, either to count the entries the user
 * may not change or to delete those they may. Both walks take only entry rows and look each entry
 * up again by key and type, so a row whose entry is gone is skipped.
 */
#include "ui/planning/PlanChanges.h"

namespace ui {

using platform::VTRow;
using vemar::TDataBase;

bool MayChangePlanEntry(TDataBase& db, const vemar::TBaseEntry& entry, const vemar::TTaggedPart& ids)
{
    const uint64_t user = db.CurrentUser();
    if (user == 0) return true;
    if (entry.IsReadOnly() && entry.GetOwner() != user) return false;
    return !db.IsAnyCategoryReadOnly(ids);
}

const vemar::TBaseEntry* FindPlanEntry(TDataBase& db, uint64_t id, uint32_t type)
{
    const vemar::TBaseEntry* stored = id != 0 ? db.FindEntry(id, vemar::tblObjects) : nullptr;
    // An entry of another type under the same id counts as not found, which is what lets
    // ChangePlanRows cast the result to its class T.
    return stored != nullptr && stored->GetType() == type ? stored : nullptr;
}

namespace {

// Whether the user may change the stored entry; a stored entry without classification is judged by
// its own flags.
bool MayChangeStored(TDataBase& db, const vemar::TBaseEntry& stored)
{
    const auto* tagged = dynamic_cast<const vemar::TTaggedEntry*>(&stored);
    return MayChangePlanEntry(db, stored, tagged != nullptr ? tagged->tagged : vemar::TTaggedPart{});
}

} // namespace

int CountLockedPlanRows(TDataBase& db, uint32_t type, const std::vector<const VTRow*>& rows)
{
    int locked = 0;
    for (const VTRow* row : rows) {
        if (row == nullptr || row->RowKind != platform::rkEntry) continue;
        const vemar::TBaseEntry* stored = FindPlanEntry(db, row->Key, type);
        if (stored != nullptr && !MayChangeStored(db, *stored)) ++locked;
    }
    return locked;
}

TChangeOutcome DeletePlanRows(TDataBase& db, uint32_t type, const std::vector<const VTRow*>& rows)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukDelete);
    for (const VTRow* row : rows) {
        if (row == nullptr || row->RowKind != platform::rkEntry) continue;
        const vemar::TBaseEntry* stored = FindPlanEntry(db, row->Key, type);
        if (stored == nullptr) continue; // gone already
        if (!MayChangeStored(db, *stored)) {
            ++outcome.Passed;
            continue;
        }
        // Opened before the store is asked, so the deletion falls inside the step; rows skipped or
        // passed over above never get here.
        step.Open();
        if (db.DeleteEntry(vemar::tblObjects, row->Key))
            ++outcome.Changed;
        else
            ++outcome.Passed;
    }
    return outcome;
}

} // namespace ui
