/*
 * Reads loans as working copies and deletes or edits lists of them. Both list commands go id by
 * id: they read the loan afresh, test the rights, open the undo step only when there is something
 * to store, and count the result.
 */
#include "ui/planning/LoanChanges.h"

#include "model/Clock.h"
#include "store/DataBase.h"

namespace ui {

using vemar::TLoan;

bool MayChangeLoan(vemar::TDataBase& db, const TLoan& loan)
{
    return !db.IsLoanHidden(loan) && MayChangePlanEntry(db, loan, loan.tagged);
}

std::optional<TLoan> ReadLoan(vemar::TDataBase& db, uint64_t id)
{
    // The type is tested before the cast because tblObjects holds other kinds of entries too, such
    // as currencies.
    const vemar::TBaseEntry* stored = id != 0 ? db.FindEntry(id, vemar::tblObjects) : nullptr;
    if (stored == nullptr || stored->GetType() != vemar::etLoan) return std::nullopt;
    TLoan loan(static_cast<const TLoan&>(*stored));
    loan.LoadStrings(db);
    return loan;
}

bool SameLoan(const TLoan& a, const TLoan& b)
{
    return a.IsReadOnly() == b.IsReadOnly() && a.IsHidden() == b.IsHidden() && a.GetOwner() == b.GetOwner() &&
           a.tagged == b.tagged && a.tags == b.tags && a.name == b.name && a.comment == b.comment &&
           a.EncodeFields() == b.EncodeFields();
}

void ApplyActionToLoan(int code, const TEventBatchValues& v, TLoan& loan, uint64_t currentUser)
{
    ApplyPlanAction(code, v, loan, currentUser);
}

TChangeOutcome DeleteLoans(vemar::TDataBase& db, const std::vector<uint64_t>& ids)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukDelete);
    for (uint64_t id : ids) {
        const std::optional<TLoan> loan = ReadLoan(db, id);
        if (!loan) continue; // gone already
        // The store's own test: the loan and everything that names it, what the user does not see
        // included, must be the user's to change.
        if (!MayChangeLoan(db, *loan) || !db.MayDeleteLoan(id)) {
            ++outcome.Passed;
            continue;
        }
        step.Open();
        if (!db.DeleteLoan(id)) {
            // Nothing of the command stays: the user is told that nothing was deleted.
            db.RevertUndoStep();
            // With three loans and the third refused by the store, the result is 0 changed and 3
            // passed over, since the first two deletions are reverted as well.
            return {0, static_cast<int>(ids.size())};
        }
        ++outcome.Changed;
    }
    return outcome;
}

TChangeOutcome BatchLoans(vemar::TDataBase& db, int code, const TEventBatchValues& values,
                          const std::vector<uint64_t>& ids)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukEdit);
    const uint64_t user = db.CurrentUser();
    for (uint64_t id : ids) {
        const std::optional<TLoan> stored = ReadLoan(db, id);
        if (!stored) continue; // deleted meanwhile
        if (!MayChangeLoan(db, *stored)) {
            ++outcome.Passed;
            continue;
        }
        TLoan loan = *stored;
        ApplyActionToLoan(code, values, loan, user);
        // The action may have set a classification the user may not change; the test above saw
        // only the stored one.
        if (db.IsAnyCategoryReadOnly(loan.tagged)) {
            ++outcome.Passed;
            continue;
        }
        // Leaving before Open means that a batch without effect makes no undo step.
        if (SameLoan(loan, *stored)) continue;
        step.Open();
        // Unlike in DeleteLoans, a refusal here costs only this loan; changes already stored stay.
        if (db.UpdateLoan(loan))
            ++outcome.Changed;
        else
            ++outcome.Passed;
    }
    return outcome;
}

} // namespace ui
