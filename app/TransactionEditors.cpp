/*
 * Supplies the UI with two functions that turn an editor request into a call on a form and report
 * true or false. Each builds its form on the stack, so the form lives just for that request.
 */
#include "app/TransactionEditors.h"

#include "ui/editor/TransactionForm.h"
#include "ui/splits/BatchTransactionsForm.h"
#include "ui/transactions/TransactionCommands.h"

namespace app {

namespace {

bool RunTransactionEditor(QWidget* owner, const ui::TEditorRequest& r)
{
    ui::TFormTransaction form(owner);
    // Each kind of call reads its own part of the request; a nonzero result becomes true, and
    // other kinds run nothing and return false.
    switch (r.Call) {
    case ui::TEditorCall::NewTransaction:
        return form.ExecuteNew(r.Scheduled, r.MoneyOut, r.Amount, r.LoanId, r.Date, r.AccountId) != 0;
    case ui::TEditorCall::WithValues:
        return form.ExecuteWithValues(r.FromScheduled, r.Description, r.SourceId, r.Date, r.FromAccountId, r.ToAccountId,
                                      r.CategoryId, r.FamilyMemberId, r.PayeeId, r.Amount) != 0;
    case ui::TEditorCall::Edit:
        return form.ExecuteEdit(r.Scheduled, r.Id) != 0;
    default:
        return false;
    }
}

bool RunSplitEditor(QWidget* owner, const ui::TEditorRequest& r)
{
    if (r.Call != ui::TEditorCall::Split) return false;
    ui::TFormBatchTransactions form(owner);
    return form.Execute(r.Copy, r.Date, r.PartId, r.SplitId, r.AccountId);
}

} // namespace

void InstallTransactionEditor() { ui::SetTransactionEditors({RunTransactionEditor, RunSplitEditor}); }

} // namespace app
