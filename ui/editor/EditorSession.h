#pragma once
// TEditorSession: what one transaction editor holds and decides, without a screen. It owns the two
// records the editor works on - the transaction the frames show and collect, and the scheduled
// transaction whose schedule the schedule panel edits and which is what a scheduled entry stores -
// and runs the editor's flows:
//   - BeginNew: an empty new entry (plain or scheduled, perhaps a loan repayment);
//   - BeginWithValues: a copy of a stored transaction or scheduled transaction, or a new entry
//     prefilled with what the caller knows;
//   - BeginEdit: a stored transaction or scheduled transaction;
//   - Commit after OK: one undo step (2 add, 3 edit) and the store; it reports what happened.
// Besides it keeps the rules between the frames and the records: collecting (split link cut, a
// transfer has no transaction currency and no loan, a loan repayment in the account's currency is
// recorded in the loan's currency), the check that keeps OK disabled with its reason, the fills from
// a suggestion or the history menu, the list entry a suggestion names, the history and loan menus.
//
// A begin that answers false means the editor is not to be shown (no account to enter into, or the
// entry to edit is gone; Outcome() says which). User interface thread only.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/ADate.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"

namespace vemar {
class TDataBase;
}

namespace ui {

enum class TEditorFlow { None, New, WithValues, Edit };

enum class TEditorOutcome {
    None,      // not begun, or cancelled
    NoAccount, // no account to enter into: the editor was not shown
    Added,     // a new entry was stored
    Stored,    // the edited entry was stored
    Refused,   // the store refused the change (another user's read-only entry); nothing changed
    Gone,      // the entry to edit no longer exists; nothing was stored
};

struct TEditorResult {
    TEditorOutcome outcome = TEditorOutcome::None;
    uint64_t id = 0; // the stored entry's id; 0 unless Added or Stored
};

// One item of the history or loan menu.
struct TEditorMenuItem {
    int tag = 0;     // 0: no tag (a placeholder)
    uint64_t id = 0; // the entry behind the item
    QString caption;
    int32_t image = 0;
};

struct THistoryMenu {
    std::vector<TEditorMenuItem> templates; // scheduled transactions
    std::vector<TEditorMenuItem> recent;    // earlier transactions, one per description
};

// May the logged-in user not change this entry: one of its accounts or classification entries is
// read only or hidden for them. The transaction editor and the split editor (per line) ask this.
bool IsEntryRestricted(vemar::TDataBase& db, const vemar::TTransaction& t);

class TEditorSession {
public:
    explicit TEditorSession(vemar::TDataBase& db);

    // --- flows --------------------------------------------------------------------------------
    // amount > 0 is deposited, < 0 withdrawn (its magnitude); moneyOut puts the account on the side
    // money leaves. An account id of 0 leaves the side empty: the editor offers the first account.
    bool BeginNew(bool scheduledMode, bool moneyOut, double amount, uint64_t loanId, vemar::ADate date,
                  uint64_t accountId);
    // sourceId != 0: a copy of that transaction (or scheduled transaction when fromScheduled);
    // sourceId 0: a new entry with the given values.
    bool BeginWithValues(bool fromScheduled, const QString& description, uint64_t sourceId, vemar::ADate date,
                         uint64_t expenseAccountId, uint64_t incomeAccountId, uint64_t categoryId,
                         uint64_t familyMemberId, uint64_t payeeId, double amount);
    bool BeginEdit(bool scheduledMode, uint64_t id);
    // After the frames were collected into the records (CompleteCollect): stores and reports.
    TEditorResult Commit();

    TEditorFlow Flow() const { return flow_; }
    TEditorOutcome Outcome() const { return outcome_; }
    bool ScheduledMode() const { return scheduledMode_; }
    // The date is edited here unless a scheduled transaction is edited (its schedule is).
    bool DateShown() const { return !(flow_ == TEditorFlow::Edit && scheduledMode_); }
    // A plain transaction that is edited cannot be given a schedule.
    bool ScheduleShown() const { return !(flow_ == TEditorFlow::Edit && !scheduledMode_); }
    // The entry opened view-only: it involves accounts or categories the user may not change.
    bool ViewOnly() const { return viewOnly_; }
    // The entry opened is linked to a loan hidden from the user: its loan stays as it is (the store
    // refuses another), so the loan field is locked and it cannot become a transfer.
    bool LoanLocked() const { return loanLocked_; }

    vemar::TTransaction& Transaction() { return transaction_; }
    const vemar::TTransaction& Transaction() const { return transaction_; }
    vemar::TScheduledTransaction& Scheduled() { return scheduled_; }
    const vemar::TScheduledTransaction& Scheduled() const { return scheduled_; }

    // --- collecting and checking -------------------------------------------------------------------
    // The rules after the frames wrote into the transaction (kind: 0 expense, 1 income, 2
    // transfer): no split link; a transfer keeps no transaction currency and no loan; a loan
    // repayment in the account's own currency is recorded in the loan's currency, net of the tax;
    // the status becomes the next new entry's default.
    void CompleteCollect(int kind);
    // An account or category of the transaction is read only or hidden for the logged-in user.
    bool IsRestricted();
    // Why OK is disabled now, empty when it may be pressed: the user's rights, a missing account,
    // a transfer from an account to itself, a transfer that would leave a loan hidden from the user.
    QString OkBlockReason(int kind);

    // --- loans ----------------------------------------------------------------------------------
    // The loan of that id with its texts; none for 0 or an entry that is not a loan.
    std::optional<vemar::TLoan> FindLoan(uint64_t id);
    // Links the transaction to the loan (0: none). With a loan found the transaction takes its
    // currency; the answer is the loan. Nothing changes while the loan is locked.
    std::optional<vemar::TLoan> LinkLoan(uint64_t loanId);
    // "<none>" (tag 1, id 0), then every loan not completed; built once.
    const std::vector<TEditorMenuItem>& LoanMenu();
    uint64_t LoanMenuId(int tag) const;

    // --- fills ----------------------------------------------------------------------------------
    // The history of the form's kind (from its two account ids): templates, then up to 24 recent
    // descriptions; tags run 1, 2, ... through both.
    const THistoryMenu& BuildHistoryMenu(uint64_t fromAccountId, uint64_t toAccountId);
    // The source behind a history menu item; false when its entry is gone.
    bool HistorySource(int tag, vemar::TTransaction& source);
    // The source a chosen suggestion names: a stored transaction, else the transaction a stored
    // scheduled transaction makes, else a default one.
    void SuggestionSource(uint64_t id, vemar::TTransaction& source);
    // What the form shows besides the record, for a fill.
    struct TFormAmounts {
        double amount = 0; // the basic fields' net amount, 0 for a transfer
        uint64_t fromAccountId = 0;
        uint64_t toAccountId = 0;
        QString custom1; // the custom field edits
        QString custom3;
    };
    // Fills the transaction from source, partly (a suggestion) or fully (the history menu). The
    // caller gathered the whole form into the records first, so that what the user chose since the
    // editor opened (schedule, currency, files) stays.
    void ApplyTemplate(const vemar::TTransaction& source, bool full, const TFormAmounts& form);
    // A suggestion of a list entry: it becomes the category (answer: the kind it implies, or -1 to
    // keep the kind), family member, payee, project or a tag of the transaction.
    int ApplyListEntry(uint64_t id);

private:
    bool HasAccounts();
    void SetNewOwner();
    bool LoadTransaction(uint64_t id, vemar::TTransaction& out);
    bool LoadScheduled(uint64_t id, vemar::TScheduledTransaction& out);
    bool EntryStillThere() const;

    vemar::TDataBase& db_;
    vemar::TTransaction transaction_;
    vemar::TScheduledTransaction scheduled_;
    TEditorFlow flow_ = TEditorFlow::None;
    TEditorOutcome outcome_ = TEditorOutcome::None;
    bool scheduledMode_ = false;
    bool viewOnly_ = false;
    bool loanLocked_ = false;
    uint64_t editedId_ = 0;
    THistoryMenu history_;
    std::map<int, std::pair<uint64_t, bool>> historyIds_; // tag -> entry, is a template
    std::vector<TEditorMenuItem> loanMenu_;
};

} // namespace ui
