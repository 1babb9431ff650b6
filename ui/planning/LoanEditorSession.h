#pragma once
// TLoanEditorSession: what the loan editor (TFormEditLoan) holds and decides, without a screen.
//
// Begin loads a stored loan (an id that names none begins a new loan) with the lists the editor
// offers: the enabled currencies, and the loan's own currency when it is disabled; the shown accounts
// the user may see, and the loan's own account when it is not among them (so that the editor never
// shows "none" for a loan that has an account). The form holds its controls in a TLoanForm; the
// session reads it to work out the amount to pay (no query), to say why OK is disabled (a text that
// is no amount or too long for one, a negative rate, a classification the user may not change), and,
// after OK, to store. Its number fields read and write as every editor's do (AmountField.h).
//
// Commit stores the loan and keeps its payout - the linked transaction that moves the money into
// the account for borrowed money or out of it for money lent - in step, all in one undo step: a new
// loan with an account gets a payout linked both ways; choosing "none" deletes the payout; choosing
// an account for a loan without a payout makes one; an account choice the user left alone keeps the
// account and the payout as they are. Nothing is stored when nothing changed. A refusal (the rights
// on the loan or on its payout, or the store) takes the whole step back and says why, and the
// editor stays open. User interface thread only.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/ADate.h"
#include "model/Account.h"
#include "model/Loan.h"
#include "model/TaggedEntry.h"
#include "ui/common/AmountField.h"
#include "ui/editor/EditorSession.h"

namespace vemar {
class TDataBase;
}

namespace ui {

struct TLoanCurrencyChoice {
    uint64_t Id = 0;
    QString Name;
    bool Disabled = false; // shown only because the loan is in it
    int Decimals = 2;
};

// The controls of the editor, as the form shows them and reads them back.
struct TLoanForm {
    bool Borrowed = true;
    QString Name;
    QString Comment;
    QString AmountText;
    int CurrencyIndex = 0; // into Currencies(); -1 for none chosen
    int AccountIndex = 0;  // 0 "none", i the account i - 1 of Accounts()
    vemar::ADate Date;
    vemar::ADate RepaymentDate;
    bool Fixed = true;
    QString AmountToPayText;
    QString RateText;
    bool Once = true;
    int32_t Months = 12;
    bool Annuity = false;
    vemar::TTaggedPart Tagged;
    std::vector<uint64_t> Tags;
    bool ReadOnly = false;
    bool Hidden = false;
    uint64_t Owner = 0;
};

class TLoanEditorSession {
public:
    explicit TLoanEditorSession(vemar::TDataBase& db);

    void Begin(uint64_t loanId);
    TEditorFlow Flow() const { return flow_; }
    const vemar::TLoan& Loan() const { return loan_; }
    // The loan is another user's read-only entry, or its classification is read only for the user.
    bool ViewOnly() const { return viewOnly_; }

    const std::vector<TLoanCurrencyChoice>& Currencies() const { return currencies_; }
    const std::vector<vemar::TAccount>& Accounts() const { return accounts_; }
    // The form as the loan stands; for a new loan the editor's initial state.
    const TLoanForm& Initial() const { return initial_; }
    // The currency item that choosing the account selects: the account's own currency, listed (and
    // marked disabled) when it is disabled; -1 for "none" or an account without a stored currency.
    int CurrencyIndexOfAccount(int accountIndex);

    // The amount to pay of the form's terms as the field shows it: in the chosen currency's
    // decimals (2 without a currency).
    QString AmountToPayText(const TLoanForm& form) const;
    // An amount as a field of the chosen currency shows it.
    QString AmountText(double value, int currencyIndex) const;

    // Why OK is disabled for the form (a repayment date before the loan's date among the reasons),
    // empty when it may be pressed.
    QString OkBlockReason(const TLoanForm& form) const;

    // After OK: the form into the loan, the loan and its payout stored in one undo step. Refused
    // and Gone leave the database as it was; RefusalText() then says why.
    TEditorResult Commit(const TLoanForm& form);
    const QString& RefusalText() const { return refusal_; }

private:
    int Decimals(int currencyIndex) const;
    // A field's text as the number it stands for; the stored value while the text is as loaded.
    TFieldRead ReadLoaded(const QString& text, const QString& loadedText, double stored, int decimals) const;
    // The loan the form describes (the values of fields left as they were loaded stay exact).
    vemar::TLoan Collect(const TLoanForm& form) const;
    vemar::TTransaction PayoutOf(const vemar::TLoan& loan, const vemar::TTransaction& base) const;
    TEditorResult Refuse(const QString& why, bool revert);
    TEditorResult CommitNew(vemar::TLoan& loan);
    TEditorResult CommitEdit(vemar::TLoan& loan, bool accountChosen);

    vemar::TDataBase& db_;
    vemar::TLoan loan_;
    TLoanForm initial_;
    TEditorFlow flow_ = TEditorFlow::None;
    bool viewOnly_ = false;
    std::vector<TLoanCurrencyChoice> currencies_;
    std::vector<vemar::TAccount> accounts_;
    QString refusal_;
    QString payoutPrefix_;
};

} // namespace ui
