#include "ui/planning/LoanChanges.h"

#include <memory>

#include "model/Clock.h"
#include "model/ScheduledTransaction.h"
#include "store/DataBase.h"

namespace ui {

using vemar::TLoan;

bool MayChangeLoan(vemar::TDataBase& db, const TLoan& loan)
{
    return !db.IsLoanHidden(loan) && MayChangePlanEntry(db, loan, loan.tagged);
}

std::optional<TLoan> ReadLoan(vemar::TDataBase& db, uint64_t id)
{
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

namespace {

// Clears the loan link of every entry that names the loan; false when the store refused one.
bool Unlink(vemar::TDataBase& db, const std::vector<uint64_t>& transactions, const std::vector<uint64_t>& schedules)
{
    for (uint64_t id : transactions) {
        const auto* stored = dynamic_cast<const vemar::TTransactionRecord*>(db.FindEntry(id, vemar::tblTransactions));
        if (stored == nullptr) continue;
        auto record = std::make_unique<vemar::TTransactionRecord>(*stored); // its texts stay as stored
        record->loanId = 0;
        if (db.StoreEntry(std::move(record), vemar::CurrentTimestamp()) == 0) return false;
    }
    for (uint64_t id : schedules) {
        const auto* stored = dynamic_cast<const vemar::TScheduledTransaction*>(db.FindEntry(id, vemar::tblObjects));
        if (stored == nullptr) continue;
        auto schedule = std::make_unique<vemar::TScheduledTransaction>(*stored);
        schedule->LoadStrings(db); // stored whole, texts included
        schedule->loanId = 0;
        if (db.StoreEntry(std::move(schedule), vemar::CurrentTimestamp()) == 0) return false;
    }
    return true;
}

} // namespace

TChangeOutcome DeleteLoans(vemar::TDataBase& db, const std::vector<uint64_t>& ids)
{
    TChangeOutcome outcome;
    TLazyUndoStep step(db, vemar::ukDelete);
    std::vector<const vemar::TTransactionRecord*> transactions;
    std::vector<const vemar::TScheduledTransaction*> schedules;
    for (uint64_t id : ids) {
        const std::optional<TLoan> loan = ReadLoan(db, id);
        if (!loan) continue; // gone already
        bool allowed = MayChangeLoan(db, *loan);
        // The ids, not the entries: storing one moves the others in the store.
        std::vector<uint64_t> transactionIds, scheduleIds;
        if (allowed) {
            db.LoanLinks(id, transactions, schedules);
            for (const vemar::TTransactionRecord* t : transactions) {
                allowed = allowed && MayChangeEntry(db, vemar::TTransaction(*t));
                transactionIds.push_back(t->GetId());
            }
            for (const vemar::TScheduledTransaction* s : schedules) {
                allowed = allowed && MayChangeEntry(db, *s);
                scheduleIds.push_back(s->GetId());
            }
        }
        if (!allowed) {
            ++outcome.Passed;
            continue;
        }
        step.Open();
        if (!Unlink(db, transactionIds, scheduleIds) || !db.DeleteEntry(vemar::tblObjects, id)) {
            // Nothing of the command stays: the user is told that nothing was deleted.
            db.RevertUndoStep();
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
        if (db.IsAnyCategoryReadOnly(loan.tagged)) {
            ++outcome.Passed;
            continue;
        }
        if (SameLoan(loan, *stored)) continue;
        step.Open();
        if (db.UpdateLoan(loan))
            ++outcome.Changed;
        else
            ++outcome.Passed;
    }
    return outcome;
}

} // namespace ui
