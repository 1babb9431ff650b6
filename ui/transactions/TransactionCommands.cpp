/*
 * Turns the list's selection and focus into a request for an editor, and hands requests to the
 * installed editor functions. The Plan functions only fill in a TEditorRequest and open nothing;
 * copy, edit and double-click return a default one when the selection gives them nothing to work
 * on. RunEditor then picks the split or the transaction editor by the request's Call. Both come
 * from one shared set of hooks, which SetTransactionEditors must fill before an editor can run.
 */
#include "ui/transactions/TransactionCommands.h"

#include "model/Transaction.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/transactions/TransactionChanges.h"

namespace ui {

using platform::TRowNode;

namespace {

TEditorHooks& Hooks()
{
    static TEditorHooks hooks;
    return hooks;
}

// Walks up the parents, so a node does not count as below itself. A null node or ancestor gives
// false.
bool Below(const TRowNode* node, const TRowNode* ancestor)
{
    if (ancestor == nullptr)
        return false;
    for (const TRowNode* n = node != nullptr ? node->Parent() : nullptr; n != nullptr; n = n->Parent())
        if (n == ancestor)
            return true;
    return false;
}

// Focus alone is not enough: with three rows selected, the focused one is not taken as the
// command's row.
bool OneFocusedRow(const TCommandContext& c)
{
    return c.SelectedCount == 1 && c.Focused != nullptr;
}

// A new transaction prefilled from a group or sub-group row (the Copy of such a row).
TEditorRequest Prefilled(const TCommandContext& c, const TRowNode& node)
{
    const platform::VTRow& row = node.Row;
    TEditorRequest r;
    r.Call = TEditorCall::WithValues;
    r.Date = c.DefaultDate();
    // A sub-group gives its key to the matching classification, and its place in the tree gives
    // the account side. A category sub-group with key 12 below the expenses row sets CategoryId 12
    // and FromAccountId to the default account. Other groupings set no classification. It returns
    // here, so the group tests below see only other row kinds.
    if (row.RowKind == platform::rkSubGroup) {
        if (c.ShowIncomeExpense) {
            if (Below(&node, c.ExpensesRow))
                r.FromAccountId = c.DefaultAccountId;
            if (Below(&node, c.IncomeRow))
                r.ToAccountId = c.DefaultAccountId;
        }
        if (row.GroupCode == platform::gcCategory)
            r.CategoryId = row.Key;
        else if (row.GroupCode == platform::gcFamily)
            r.FamilyMemberId = row.Key;
        else if (row.GroupCode == platform::gcPayee)
            r.PayeeId = row.Key;
        return r;
    }
    if (row.GroupCode == platform::gcDay)
        r.Date = row.Date;
    if (row.GroupCode == platform::gcExpenses)
        r.FromAccountId = c.DefaultAccountId;
    if (row.GroupCode == platform::gcIncome)
        r.ToAccountId = c.DefaultAccountId;
    return r;
}

} // namespace

TEditorRequest PlanAddTransaction(const TCommandContext& c)
{
    TEditorRequest r;
    r.Call = TEditorCall::NewTransaction;
    r.Scheduled = c.SchedulerMode;
    r.MoneyOut = true;
    r.Date = c.DefaultDate();
    r.AccountId = c.DefaultAccountId;
    return r;
}

TEditorRequest PlanAddSplit(const TCommandContext& c)
{
    TEditorRequest r;
    r.Call = TEditorCall::Split;
    r.AccountId = c.DefaultAccountId;
    r.Date = c.DefaultDate();
    if (OneFocusedRow(c) && c.Focused->Row.RowKind == platform::rkGroup && c.Focused->Row.GroupCode == platform::gcDay)
        r.Date = c.Focused->Row.Date;
    return r;
}

TEditorRequest PlanMenuAdd(const TCommandContext& c)
{
    // Entry, split and total rows, or several selected rows, get the plain new transaction instead
    // of a prefilled one.
    if (OneFocusedRow(c) && c.Focused->Row.GroupCode != platform::gcTotal &&
        (c.Focused->Row.RowKind == platform::rkGroup || c.Focused->Row.RowKind == platform::rkSubGroup))
        return Prefilled(c, *c.Focused);
    return PlanAddTransaction(c);
}

TEditorRequest PlanCopy(const TCommandContext& c)
{
    if (!OneFocusedRow(c))
        return {};
    const platform::VTRow& row = c.Focused->Row;
    TEditorRequest r;
    r.Date = c.DefaultDate();
    switch (row.RowKind) {
    case platform::rkEntry:
        r.Call = TEditorCall::WithValues;
        r.FromScheduled = row.IsOccurrence;
        // An occurrence is copied from its schedule, so FromScheduled has to be set along with the
        // id to tell which kind of entry SourceId names.
        r.SourceId = row.IsOccurrence ? row.ScheduleId : row.Key;
        return r;
    case platform::rkSplit:
        r.Call = TEditorCall::Split;
        r.Copy = true;
        r.SplitId = row.Key;
        // Replaces the default date set above; the copy of a split starts from the last entered
        // date.
        r.Date = c.LastEnteredDate;
        return r;
    case platform::rkSubGroup:
    case platform::rkGroup:
        return Prefilled(c, *c.Focused);
    default:
        return {};
    }
}

TEditorRequest PlanEdit(const TCommandContext& c, vemar::TDataBase& db)
{
    if (!OneFocusedRow(c))
        return {};
    const platform::VTRow& row = c.Focused->Row;
    TEditorRequest r;
    if (row.RowKind == platform::rkSplit) {
        r.Call = TEditorCall::Split;
        r.SplitId = row.Key;
        r.Date = c.LastEnteredDate;
        return r;
    }
    if (row.RowKind != platform::rkEntry)
        return {};
    // Handled before the store lookup, because an occurrence is edited through its schedule's id
    // and not through the row's key.
    if (row.IsOccurrence) {
        r.Call = TEditorCall::Edit;
        r.Scheduled = true;
        r.Id = row.ScheduleId;
        return r;
    }
    const vemar::TTransactionRecord* t = StoredTransaction(db, row.Key);
    // A part opens its whole split with that part marked: row key 31 with splitId 8 gives SplitId
    // 8 and PartId 31. When the id names no stored transaction, the request falls through to a
    // plain edit of the row's key.
    if (t != nullptr && t->splitId != 0) {
        r.Call = TEditorCall::Split;
        r.SplitId = t->splitId;
        r.PartId = row.Key;
        r.Date = c.LastEnteredDate;
        return r;
    }
    r.Call = TEditorCall::Edit;
    r.Id = row.Key;
    return r;
}

TEditorRequest PlanDoubleClick(const TCommandContext& c, vemar::TDataBase& db)
{
    // A double click on a split row requests nothing, while one on a part still opens its split
    // through PlanEdit.
    if (c.Focused == nullptr || c.Focused->Row.RowKind == platform::rkSplit)
        return {};
    return PlanEdit(c, db);
}

void SetTransactionEditors(TEditorHooks hooks)
{
    // Replaces both hooks together, so an editor left empty in the new set can no longer run.
    Hooks() = std::move(hooks);
}

bool CanRunEditor(TEditorCall call)
{
    switch (call) {
    case TEditorCall::NewTransaction:
    case TEditorCall::WithValues:
    case TEditorCall::Edit:
        return static_cast<bool>(Hooks().Transaction);
    case TEditorCall::Split:
        return static_cast<bool>(Hooks().Split);
    default:
        return false;
    }
}

bool RunEditor(QWidget* owner, const TEditorRequest& request)
{
    // Keeps an empty hook from being called. False therefore means either that no editor is
    // installed for this call or that the editor itself returned false.
    if (!CanRunEditor(request.Call))
        return false;
    const TEditorFunction& editor = request.Call == TEditorCall::Split ? Hooks().Split : Hooks().Transaction;
    return editor(owner, request);
}

} // namespace ui
