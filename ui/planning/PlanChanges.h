#pragma once
// What the planning lists' Delete and batch commands change in the store, for the entries that
// carry a classification, a name and a comment of their own (budgets, loans, events): the one rule
// of who may change such an entry, the batch codes they share, and the two commands over the rows
// of a list.
// - MayChangePlanEntry is the one predicate: the commands pass over the entries it refuses, and an
//   editor shows such an entry view-only.
// - Entries the user may not change, and those the store refuses, count as Passed so that the list
//   can say how many; nothing is changed for them. An entry the command leaves as it was is not
//   stored again.
// - A command is one undo step, opened at its first change, so a command that changes nothing
//   leaves the undo and redo history as it was.
// User interface thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/BaseEntry.h"
#include "model/TaggedEntry.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/common/BatchActionsModel.h"
#include "ui/transactions/TransactionChanges.h"

namespace ui {

// The batch-actions panel's choices a planning list reads.
struct TPlanBatchValues {
    uint64_t CategoryId = 0;
    uint64_t FamilyMemberId = 0;
    uint64_t PayeeId = 0;
    uint64_t ProjectId = 0;
    std::vector<uint64_t> TagIds{};
    std::u16string Text{};
    bool ReadOnly = false;
    bool Hidden = false;
    uint64_t OwnerId = 0;
    int Priority = 2;
    int Status = 1;
};

// May the current user change (or delete) this entry, as stored or as it would be stored? Not when
// it is another user's read-only entry (what the store refuses), nor when its category, family
// member, payee or project is read-only for the user. Always while nobody is logged in.
bool MayChangePlanEntry(vemar::TDataBase& db, const vemar::TBaseEntry& entry, const vemar::TTaggedPart& ids);

// The stored entry of that id and type in table 0, null when there is none.
const vemar::TBaseEntry* FindPlanEntry(vemar::TDataBase& db, uint64_t id, uint32_t type);

// Changes a working copy by the batch code (in memory only): 1 category, 2 family member, 3 payee,
// 4 tags (TBatchActionsModel::ApplyTags), 7 name, 8 comment, 11 read only, 12 hidden, 13 owner (only
// while nobody is logged in), 14 project; other codes change nothing.
template <class T>
void ApplyPlanAction(int code, const TPlanBatchValues& v, T& e, uint64_t currentUser)
{
    switch (code) {
    case baCategory: e.tagged.categoryId = v.CategoryId; break;
    case baFamily: e.tagged.familyMemberId = v.FamilyMemberId; break;
    case baPayee: e.tagged.payeeId = v.PayeeId; break;
    case baProject: e.tagged.projectId = v.ProjectId; break;
    case baTags: TBatchActionsModel::ApplyTags(e.tags, v.TagIds); break;
    case baDescription: e.name = v.Text; break;
    case baComment: e.comment = v.Text; break;
    case baReadOnly: e.SetOwner(v.ReadOnly ? 1 : 0, e.IsHidden() ? 1 : 0, e.GetOwner()); break;
    case baHidden: e.SetOwner(e.IsReadOnly() ? 1 : 0, v.Hidden ? 1 : 0, e.GetOwner()); break;
    case baOwner:
        if (currentUser == 0) e.SetOwner(e.IsReadOnly() ? 1 : 0, e.IsHidden() ? 1 : 0, v.OwnerId);
        break;
    default: break;
    }
}

// What a batch code can change of a planning entry, to tell whether it changed.
struct TPlanFields {
    vemar::THeader Header;
    vemar::TTaggedPart Tagged;
    std::vector<uint64_t> Tags;
    std::u16string Name;
    std::u16string Comment;
    bool operator==(const TPlanFields&) const = default;
};
template <class T>
TPlanFields PlanFieldsOf(const T& e)
{
    return {e.GetHeader(), e.tagged, e.tags, e.name, e.comment};
}

// Deletes the stored entries of type `type` that the entry rows (kind 4) name, in one undo step of
// kind 4. Entries gone already count nowhere.
TChangeOutcome DeletePlanRows(vemar::TDataBase& db, uint32_t type, const std::vector<const platform::VTRow*>& rows);
// How many of the entries of type `type` that the entry rows name the user may not change.
int CountLockedPlanRows(vemar::TDataBase& db, uint32_t type, const std::vector<const platform::VTRow*>& rows);

// Runs change on a working copy (texts and tags loaded) of every stored entry of class T that the
// entry rows name, and stores through store (the database's typed update) the copies that changed,
// in one undo step of kind 3.
template <class T>
TChangeOutcome ChangePlanRows(vemar::TDataBase& db, const std::vector<const platform::VTRow*>& rows,
                              const std::function<void(T&)>& change, const std::function<bool(const T&)>& store)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukEdit);
    for (const platform::VTRow* row : rows) {
        if (row == nullptr || row->RowKind != platform::rkEntry) continue;
        const vemar::TBaseEntry* stored = FindPlanEntry(db, row->Key, T::kType);
        if (stored == nullptr) continue; // deleted meanwhile
        T entry(static_cast<const T&>(*stored));
        entry.LoadStrings(db);
        if (!MayChangePlanEntry(db, entry, entry.tagged)) {
            ++outcome.Passed;
            continue;
        }
        const TPlanFields before = PlanFieldsOf(entry);
        change(entry);
        if (PlanFieldsOf(entry) == before) continue;
        if (!MayChangePlanEntry(db, entry, entry.tagged)) {
            ++outcome.Passed;
            continue;
        }
        step.Open();
        if (store(entry))
            ++outcome.Changed;
        else
            ++outcome.Passed;
    }
    return outcome;
}

// A batch code on the entries of class T that the rows name.
template <class T>
TChangeOutcome BatchPlanRows(vemar::TDataBase& db, int code, const TPlanBatchValues& values,
                             const std::vector<const platform::VTRow*>& rows, const std::function<bool(const T&)>& store)
{
    const uint64_t user = db.CurrentUser();
    return ChangePlanRows<T>(db, rows, [&](T& e) { ApplyPlanAction(code, values, e, user); }, store);
}

} // namespace ui
