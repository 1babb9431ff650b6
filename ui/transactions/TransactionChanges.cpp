/*
 * Carries out the changes that commands on the transactions list make to stored entries: delete,
 * batch action, drop, applying a schedule and reconciliation. Rows supply only kinds, keys and
 * dates; the entry itself is looked up in the database, checked against the user's rights and then
 * changed or deleted. TChangeOutcome counts what was changed and what was passed over, while rows
 * whose entry no longer exists count as neither. Functions with a TLazyUndoStep open it just
 * before a write, so a command that gets no further than its checks leaves no undo step.
 */
#include "ui/transactions/TransactionChanges.h"

#include <QChar>
#include <algorithm>
#include <memory>
#include <set>

#include "model/Account.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "ui/common/BatchActionsModel.h"

namespace ui {

using platform::TRowNode;
using platform::VTRow;
using vemar::TDataBase;
using vemar::TScheduledTransaction;
using vemar::TSplit;
using vemar::TTransaction;

namespace {

// A working copy of a stored entry of class T with its texts and tags; null when the id names no
// entry of that class.
template <class T>
std::unique_ptr<T> ReadEntry(TDataBase& db, uint64_t id)
{
    if (id == 0)
        return nullptr;
    const vemar::TBaseEntry* stored = db.FindEntry(id, T().GetTableIndex());
    // One table can hold several classes: splits and schedules are both deleted from tblObjects
    // here. The type test makes the cast below valid, and an id of the wrong class reads as null.
    if (stored == nullptr || stored->GetType() != T::kType)
        return nullptr;
    // Changes are made to this copy, so dropping it is enough to abandon them.
    auto copy = std::make_unique<T>(static_cast<const T&>(*stored));
    copy->LoadStrings(db);
    return copy;
}

// The database is handed a clone, so the caller keeps its own copy. A result of 0 counts as
// refused.
bool Store(TDataBase& db, const vemar::TBaseEntry& entry)
{
    return db.StoreEntry(entry.Clone(), vemar::CurrentTimestamp()) != 0;
}

// Stores a changed split with its parts (each keeps its id); false when refused.
bool StoreSplitWithParts(TDataBase& db, TSplit& split)
{
    return db.StoreSplit(split);
}

} // namespace

// May be called before every write: only the first call begins a step, so all the rows of one
// command are undone together.
void TLazyUndoStep::Open()
{
    if (!open_)
        db_.BeginUndoStep(kind_);
    open_ = true;
}

// Points at the database's own record, without a copy and without loading texts. Callers only
// compare its fields or copy from it; ReadTransaction makes the copy that may be changed.
const vemar::TTransactionRecord* StoredTransaction(TDataBase& db, uint64_t id)
{
    const vemar::TBaseEntry* stored = id != 0 ? db.FindEntry(id, vemar::tblTransactions) : nullptr;
    return stored != nullptr && stored->GetType() == vemar::etTransaction
               ? static_cast<const vemar::TTransactionRecord*>(stored)
               : nullptr;
}

std::unique_ptr<TTransaction> ReadTransaction(TDataBase& db, uint64_t id)
{
    const vemar::TTransactionRecord* stored = StoredTransaction(db, id);
    if (stored == nullptr)
        return nullptr;
    auto copy = std::make_unique<TTransaction>(*stored);
    copy->LoadStrings(db);
    return copy;
}

bool MayChangeEntry(TDataBase& db, const TTransaction& entry) { return db.MayChangeTransaction(entry); }

// User 0 may change every split. For another user, the split must not be read-only and each part
// returned must be changeable, so a single locked part refuses the whole split.
bool MayChangeSplit(TDataBase& db, uint64_t splitId)
{
    if (db.CurrentUser() == 0)
        return true;
    if (db.IsSplitReadOnly(splitId))
        return false;
    std::vector<TTransaction> parts;
    db.GetSplitParts(splitId, parts, false);
    for (const TTransaction& part : parts)
        if (!MayChangeEntry(db, part))
            return false;
    return true;
}

// --- delete -----------------------------------------------------------------------------------------

bool DeleteNeedsQuestion(TDataBase& db, const std::vector<const VTRow*>& rows)
{
    // One row that takes more than itself along is enough to ask: a split, an occurrence that
    // stands for its schedule, or a part of a split. Plain transactions alone give false.
    for (const VTRow* row : rows) {
        if (row == nullptr)
            continue;
        if (row->RowKind == platform::rkSplit)
            return true;
        if (row->RowKind != platform::rkEntry)
            continue;
        if (row->IsOccurrence)
            return true;
        const vemar::TTransactionRecord* stored = StoredTransaction(db, row->Key);
        if (stored != nullptr && stored->splitId != 0)
            return true;
    }
    return false;
}

// Looks each row up again, because an earlier row of the same selection may already have taken its
// entry away. When a split is selected along with its parts and goes first, the rows of the parts
// find nothing and are not counted.
TChangeOutcome DeleteRows(TDataBase& db, const std::vector<const VTRow*>& rows)
{
    TChangeOutcome outcome;
    // The rows go as one change: the transaction index takes them in once, at the end.
    vemar::TCoreDB::TBulkChange bulk(db);
    TLazyUndoStep step(db, vemar::ukDelete);
    std::set<uint64_t> schedules;
    for (const VTRow* row : rows) {
        if (row == nullptr)
            continue;
        if (row->RowKind == platform::rkSplit) {
            if (db.FindEntry(row->Key, vemar::tblObjects) == nullptr)
                continue; // gone already
            // A part hidden from the user would go with it.
            if (!MayChangeSplit(db, row->Key) || db.HoldsHiddenParts(row->Key)) {
                ++outcome.Passed;
                continue;
            }
            step.Open();
            if (db.DeleteTransaction(row->Key))
                ++outcome.Changed;
            else
                ++outcome.Passed;
            continue;
        }
        if (row->RowKind != platform::rkEntry)
            continue;
        if (row->IsOccurrence) {
            // Several selected occurrences can belong to one schedule, which is deleted once:
            // three of them give one change, not three.
            if (!schedules.insert(row->ScheduleId).second)
                continue;
            const auto schedule = ReadEntry<TScheduledTransaction>(db, row->ScheduleId);
            if (schedule == nullptr)
                continue;
            if (!MayChangeEntry(db, *schedule)) {
                ++outcome.Passed;
                continue;
            }
            step.Open();
            if (db.DeleteEntry(vemar::tblObjects, row->ScheduleId))
                ++outcome.Changed;
            else
                ++outcome.Passed;
            continue;
        }
        const vemar::TTransactionRecord* stored = StoredTransaction(db, row->Key);
        if (stored == nullptr)
            continue;
        const TTransaction t(*stored); // the rights need no texts
        if (!MayChangeEntry(db, t)) {
            ++outcome.Passed;
            continue;
        }
        step.Open();
        if (!db.DeleteEntry(vemar::tblTransactions, row->Key)) {
            ++outcome.Passed;
            continue;
        }
        ++outcome.Changed;
        // A split left without parts goes with its last part; one that keeps a part hidden from
        // the user stays with it.
        if (t.splitId != 0) {
            // Read after the delete, so this is what remains. If both parts of a split are
            // selected, the first delete leaves one part and the split stays; the second leaves
            // none and the split goes too. Changed is then 2, as the split is not counted.
            std::vector<TTransaction> parts;
            db.GetSplitParts(t.splitId, parts, false);
            const vemar::TBaseEntry* split = db.FindEntry(t.splitId, vemar::tblObjects);
            if (parts.empty() && split != nullptr && split->GetType() == vemar::etSplit &&
                !db.HoldsHiddenParts(t.splitId))
                db.DeleteEntry(vemar::tblObjects, t.splitId);
        }
    }
    return outcome;
}

// --- batch actions ----------------------------------------------------------------------------------

bool IsSplitCode(int code)
{
    // These codes apply to a split as a whole. ApplyActionToRows passes a part on to its split for
    // them, and ApplyActionToSplit stores the split with its parts. With any other code a part is
    // changed by itself.
    return code == baStatus || code == baReadOnly || code == baHidden || code == baOwner;
}

// Changes only the entry in memory; testing the rights and storing are left to the caller. An
// unknown code changes nothing.
void ApplyActionToTransaction(int code, const TBatchValues& v, TTransaction& e, uint64_t currentUser)
{
    switch (code) {
    case baCategory: e.tagged.categoryId = v.CategoryId; break;
    case baFamily: e.tagged.familyMemberId = v.FamilyMemberId; break;
    case baPayee: e.tagged.payeeId = v.PayeeId; break;
    case baProject: e.tagged.projectId = v.ProjectId; break;
    case baTags: TBatchActionsModel::ApplyTags(e.tags, v.TagIds); break;
    case baFavorite: e.custom2 = v.Favorite ? 1 : 0; break;
    // Clamped before the cast, so a value outside the range cannot wrap round: -1 becomes 0 and 5
    // becomes 2.
    case baStatus: e.status = static_cast<uint8_t>(std::clamp(v.Status, 0, 2)); break;
    case baDescription: e.description = v.Text; break;
    case baComment: e.comment = v.Text; break;
    case baCustom1: e.custom1 = v.Text; break;
    case baCustom3: e.custom3 = v.Text; break;
    // SetOwner writes the read-only mark, the hidden mark and the owner together, so each of these
    // three codes passes the other two values back as they are.
    case baReadOnly: e.SetOwner(v.ReadOnly ? 1 : 0, e.IsHidden() ? 1 : 0, e.GetOwner()); break;
    case baHidden: e.SetOwner(e.IsReadOnly() ? 1 : 0, v.Hidden ? 1 : 0, e.GetOwner()); break;
    case baOwner:
        // Only user 0 can give an entry to another owner; for anyone else the owner stays.
        if (currentUser == 0)
            e.SetOwner(e.IsReadOnly() ? 1 : 0, e.IsHidden() ? 1 : 0, v.OwnerId);
        break;
    default: break;
    }
}

namespace {

// The fields a code changes on a split itself; false when the code leaves the split as it is.
bool ApplyActionToSplitRecord(int code, const TBatchValues& v, TSplit& s, uint64_t currentUser)
{
    switch (code) {
    case baFavorite: s.custom2 = v.Favorite ? 1 : 0; return true;
    case baStatus: s.status = static_cast<uint8_t>(std::clamp(v.Status, 0, 2)); return true;
    case baDescription: s.description = v.Text; return true;
    case baComment: s.comment = v.Text; return true;
    case baCustom1: s.custom1 = v.Text; return true;
    case baCustom3: s.custom3 = v.Text; return true;
    case baReadOnly: s.SetOwner(v.ReadOnly ? 1 : 0, s.IsHidden() ? 1 : 0, s.GetOwner()); return true;
    case baHidden: s.SetOwner(s.IsReadOnly() ? 1 : 0, v.Hidden ? 1 : 0, s.GetOwner()); return true;
    case baOwner:
        if (currentUser != 0)
            return false;
        s.SetOwner(s.IsReadOnly() ? 1 : 0, s.IsHidden() ? 1 : 0, v.OwnerId);
        return true;
    // Category, family member, payee, project and tags end here: they are not set on the split
    // record, so the caller neither stores nor counts it.
    default: return false;
    }
}

// One split, once per command; its parts are changed in place (their ids stay).
void ApplyActionToSplit(TDataBase& db, int code, const TBatchValues& v, uint64_t splitId, TLazyUndoStep& step,
                        TChangeOutcome& outcome)
{
    auto split = ReadEntry<TSplit>(db, splitId);
    if (split == nullptr)
        return;
    if (!MayChangeSplit(db, splitId)) {
        ++outcome.Passed;
        return;
    }
    // Comes before the undo step is opened, so a code that does not concern splits leaves no step
    // behind.
    if (!ApplyActionToSplitRecord(code, v, *split, db.CurrentUser()))
        return; // the code leaves the split as it is
    step.Open();
    bool stored = false;
    if (IsSplitCode(code)) {
        // StoreSplit stores the split together with its lines, so they are loaded first. The other
        // codes touch only the split's own record, for which a plain store is enough.
        db.GetSplitParts(splitId, split->lines, true);
        stored = StoreSplitWithParts(db, *split);
    } else {
        stored = Store(db, *split);
    }
    stored ? ++outcome.Changed : ++outcome.Passed;
}

void ApplyActionToEntry(TDataBase& db, int code, const TBatchValues& v, TTransaction& entry, TLazyUndoStep& step,
                        TChangeOutcome& outcome)
{
    // The rights are tested on the entry as stored, before the action, because the action itself
    // may set the read-only mark or the owner.
    if (!MayChangeEntry(db, entry)) {
        ++outcome.Passed;
        return;
    }
    ApplyActionToTransaction(code, v, entry, db.CurrentUser());
    // A classification that is read-only for the user is never given.
    if (db.IsAnyCategoryReadOnly(entry.tagged)) {
        ++outcome.Passed;
        return;
    }
    step.Open();
    // The step is opened only after both tests; a refusal by the database itself still counts as
    // passed over.
    Store(db, entry) ? ++outcome.Changed : ++outcome.Passed;
}

} // namespace

TChangeOutcome ApplyActionToRows(TDataBase& db, int code, const TBatchValues& values, const std::vector<const VTRow*>& rows)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukEdit);
    // Ids already handled, whether changed or refused, so that no schedule or split is treated
    // twice in one command.
    std::set<uint64_t> schedules, splits;
    for (const VTRow* row : rows) {
        if (row == nullptr)
            continue;
        if (row->RowKind == platform::rkSplit) {
            if (splits.insert(row->Key).second)
                ApplyActionToSplit(db, code, values, row->Key, step, outcome);
            continue;
        }
        if (row->RowKind != platform::rkEntry)
            continue;
        if (row->IsOccurrence) {
            if (!schedules.insert(row->ScheduleId).second)
                continue;
            // An occurrence has no entry of its own to change, so the action goes to the schedule
            // behind it.
            if (auto schedule = ReadEntry<TScheduledTransaction>(db, row->ScheduleId))
                ApplyActionToEntry(db, code, values, *schedule, step, outcome);
            continue;
        }
        auto t = ReadTransaction(db, row->Key);
        if (t == nullptr)
            continue;
        // With split 7 and two of its parts selected, a status code changes split 7 once and
        // Changed is 1. A category code leaves the split as it is and changes the two parts one by
        // one, so Changed is 2.
        if (t->splitId != 0 && IsSplitCode(code)) {
            if (splits.insert(t->splitId).second)
                ApplyActionToSplit(db, code, values, t->splitId, step, outcome);
            continue;
        }
        ApplyActionToEntry(db, code, values, *t, step, outcome);
    }
    return outcome;
}

// --- drag and drop ----------------------------------------------------------------------------------

const TRowNode* DropTargetOf(const TRowNode* node)
{
    // The root is no target. A row that is not an entry row is its own target, while an entry row
    // stands for the row directly above it; in a list without groups that is the root, so the
    // result is null.
    if (node == nullptr || node->Parent() == nullptr)
        return nullptr;
    if (!node->Row.IsEntryRow())
        return node;
    const TRowNode* parent = node->Parent();
    return parent->Parent() != nullptr ? parent : nullptr;
}

TChangeOutcome DropRows(TDataBase& db, const TDropGrouping& g, const VTRow& target, const std::vector<const VTRow*>& rows)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukEdit);
    // Only a subgroup names a classification. Any other target gives 0, which is then written to
    // each field the list is grouped by.
    const uint64_t id = target.RowKind == platform::rkSubGroup ? target.Key : 0;
    // The date changes only for a drop on a group row in a list grouped by day, and only when that
    // row carries a date.
    const bool newDate = g.ByDay && target.RowKind == platform::rkGroup && target.Date > 0;
    for (const VTRow* row : rows) {
        if (row == nullptr || row->RowKind != platform::rkEntry)
            continue;
        std::unique_ptr<TTransaction> entry;
        // Dropping an occurrence reclassifies the whole schedule it comes from.
        if (row->IsOccurrence)
            entry = ReadEntry<TScheduledTransaction>(db, row->ScheduleId);
        else
            entry = ReadTransaction(db, row->Key);
        if (entry == nullptr)
            continue;
        if (!MayChangeEntry(db, *entry)) {
            ++outcome.Passed;
            continue;
        }
        if (g.ByCategory)
            entry->tagged.categoryId = id;
        if (g.ByFamily)
            entry->tagged.familyMemberId = id;
        if (g.ByPayee)
            entry->tagged.payeeId = id;
        if (g.ByProject)
            entry->tagged.projectId = id;
        // A schedule keeps its date: the row dropped is one occurrence, but the entry in hand is
        // the schedule for all of them.
        if (newDate && !row->IsOccurrence)
            entry->date = target.Date;
        // Tested after the fields are set, because the new classification is what counts. Nothing
        // has been stored yet, so the changed copy is simply dropped.
        if (db.IsAnyCategoryReadOnly(entry->tagged)) {
            ++outcome.Passed;
            continue;
        }
        step.Open();
        Store(db, *entry) ? ++outcome.Changed : ++outcome.Passed;
    }
    return outcome;
}

// --- apply now --------------------------------------------------------------------------------------

TChangeOutcome ApplyScheduleNow(TDataBase& db, uint64_t scheduleId)
{
    TChangeOutcome outcome;
    const auto schedule = ReadEntry<TScheduledTransaction>(db, scheduleId);
    if (schedule == nullptr)
        return outcome;
    if (!MayChangeEntry(db, *schedule)) {
        ++outcome.Passed;
        return outcome;
    }
    // Tells a refusal from other reasons for a result of 0. Only a refusal is counted as passed
    // over; the others leave both counts at zero.
    vemar::ApplyStatus status{};
    if (db.ApplyScheduledTransaction(scheduleId, &status) != 0)
        ++outcome.Changed;
    else if (status == vemar::ApplyStatus::Refused)
        ++outcome.Passed;
    return outcome;
}

// --- reconciliation ---------------------------------------------------------------------------------

double CheckedTotal(const platform::TRowTree& tree)
{
    // Adds top-level rows only, so a split counts through its own row and not a second time
    // through its parts.
    double sum = 0.0;
    for (const TRowNode* node : tree.Root().Children())
        if (node->Check() == platform::TCheck::Checked)
            sum += node->Row.Amount;
    return sum;
}

// Writes the statement date to the accounts first and then the marks to the listed rows, all in
// one undo step. What already has the right date or status is skipped before its rights are
// tested, so it is neither stored nor reported as passed over.
TChangeOutcome StoreReconciliation(TDataBase& db, const std::vector<uint64_t>& accountIds, vemar::ADate date,
                                   const platform::TRowTree& tree)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukReconciliation);
    for (uint64_t id : accountIds) {
        auto account = ReadEntry<vemar::TAccount>(db, id);
        if (account == nullptr || account->lastReconciled == date)
            continue;
        if (db.IsAccountReadOnlyById(id)) {
            ++outcome.Passed;
            continue;
        }
        account->lastReconciled = date;
        step.Open();
        Store(db, *account) ? ++outcome.Changed : ++outcome.Passed;
    }
    for (const TRowNode* node : tree.Root().Children()) {
        const VTRow& row = node->Row;
        // The mark alone decides the new status: a listed row without a check mark becomes
        // uncleared, whatever status it had.
        const uint8_t status = node->Check() == platform::TCheck::Checked ? TTransaction::kReconciled
                                                                          : TTransaction::kUncleared;
        if (row.RowKind == platform::rkEntry && !row.IsOccurrence) {
            const vemar::TTransactionRecord* stored = StoredTransaction(db, row.Key);
            if (stored == nullptr || stored->status == status)
                continue;
            // Cannot be null here, as the same lookup has just succeeded. The copy with its texts
            // is made only for entries that really change.
            auto t = ReadTransaction(db, row.Key);
            if (!MayChangeEntry(db, *t)) {
                ++outcome.Passed;
                continue;
            }
            t->status = status;
            step.Open();
            Store(db, *t) ? ++outcome.Changed : ++outcome.Passed;
        } else if (row.RowKind == platform::rkSplit) {
            auto split = ReadEntry<TSplit>(db, row.Key);
            if (split == nullptr)
                continue;
            // The lines serve twice: for the comparison below and for storing the split with its
            // parts.
            db.GetSplitParts(row.Key, split->lines, true);
            const bool same = split->status == status &&
                              std::all_of(split->lines.begin(), split->lines.end(),
                                          [status](const TTransaction& p) { return p.status == status; });
            // A split counts as unchanged only if it and all its parts have the status. If the
            // split is reconciled but one part is still uncleared, it is stored again. Without
            // parts, the split's own status decides.
            if (same)
                continue;
            if (!MayChangeSplit(db, row.Key)) {
                ++outcome.Passed;
                continue;
            }
            // The split and its parts change in place: every part keeps its id.
            split->status = status;
            step.Open();
            StoreSplitWithParts(db, *split) ? ++outcome.Changed : ++outcome.Passed;
        }
    }
    return outcome;
}

// --- selection --------------------------------------------------------------------------------------

bool SelectionSum(const std::vector<const TRowNode*>& selected, double& sum)
{
    // Set first, so the caller gets 0 and not an old value when fewer than two rows are selected
    // and the result is false.
    sum = 0.0;
    if (selected.size() < 2)
        return false;
    const std::set<const TRowNode*> chosen(selected.begin(), selected.end());
    for (const TRowNode* node : selected) {
        if (node == nullptr || node->Row.RowKind == platform::rkGroup)
            continue;
        bool inChosen = false;
        // Looks through all the rows above for a selected one whose amount already includes this
        // row. A split of 30 selected with its parts of 10 and 20 gives 30, not 60. Group rows
        // neither add an amount nor cover the rows below them, so entries selected together with
        // their group still count.
        for (const TRowNode* up = node->Parent(); up != nullptr && !inChosen; up = up->Parent())
            inChosen = up->Row.RowKind != platform::rkGroup && chosen.count(up) != 0;
        if (!inChosen)
            sum += node->Row.Amount;
    }
    return true;
}

bool TypeAheadMatches(const VTRow& row, const QString& typed)
{
    // Every text starts with an empty one, so without this test an empty input would match any row
    // that has text.
    if (row.Cells.empty() || typed.isEmpty())
        return false;
    // Only the first cell is compared, from its beginning and ignoring case: "gro" matches
    // "Groceries" but not "My groceries".
    const QString& text = row.Cells.front().Text;
    return !text.isEmpty() && text.startsWith(typed, Qt::CaseInsensitive);
}

} // namespace ui
