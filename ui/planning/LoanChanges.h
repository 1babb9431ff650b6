#pragma once
// What the loans list and the loan editor change in the store, and who may change it.
// - One predicate decides whether the current user may change a loan (MayChangeLoan): the loan is
//   not hidden from the user (TVemarDB::IsLoanHidden: its account hidden from them hides it too), not
//   another user's read-only entry, and none of its classification entries is read only for the
//   user. The editor locks itself by it, and delete and the batch actions pass over what it refuses.
// - Deleting a loan clears the loan link of every transaction and scheduled transaction that names
//   it (they stay), in the same undo step (TVemarDB::DeleteLoan); a loan whose linked entries the
//   user may not change, or does not see, is passed over too.
// - A command is one undo step, opened at its first change; only loans that change are stored.
//   Loans passed over, and stores the store refused, are counted (TChangeOutcome::Passed) so that
//   the list can tell the user. A refusal half-way through a delete takes the whole step back.
// User interface thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Loan.h"
#include "ui/planning/EventChanges.h"
#include "ui/transactions/TransactionChanges.h"

namespace vemar {
class TDataBase;
}

namespace ui {

bool MayChangeLoan(vemar::TDataBase& db, const vemar::TLoan& loan);

// A working copy of the stored loan with its texts and tags; none when the id names no loan.
std::optional<vemar::TLoan> ReadLoan(vemar::TDataBase& db, uint64_t id);

// Whether storing a would change nothing of b: the fields, texts, tags and access.
bool SameLoan(const vemar::TLoan& a, const vemar::TLoan& b);

// Deletes the loans in one undo step of kind 4, each with the loan links of what names it cleared.
// Ids that name no loan count nowhere.
TChangeOutcome DeleteLoans(vemar::TDataBase& db, const std::vector<uint64_t>& ids);

// Changes a working copy by the batch code (in memory only), as ApplyPlanAction does.
void ApplyActionToLoan(int code, const TEventBatchValues& values, vemar::TLoan& loan, uint64_t currentUser);

// Runs the batch code on the loans in one undo step of kind 3.
TChangeOutcome BatchLoans(vemar::TDataBase& db, int code, const TEventBatchValues& values,
                          const std::vector<uint64_t>& ids);

} // namespace ui
