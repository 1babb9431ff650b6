/*
 * Turns a loan into form values and back, and keeps the transaction that pays out its money
 * matched to it. Begin must come first: it fills loan_, the choice lists and initial_, against
 * which later calls compare the form to tell what the user touched. Commit tests the form with
 * OkBlockReason, builds the loan with Collect and passes it to CommitNew or CommitEdit according
 * to flow_. Both shape the payout with PayoutOf, and their refusals go through Refuse, which
 * reverts the undo step if one was opened.
 */
#include "ui/planning/LoanEditorSession.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/core/NumberText.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "store/DataBase.h"
#include "ui/common/AmountField.h"
#include "ui/common/DatePopup.h"
#include "ui/common/FormGround.h"
#include "ui/editor/EditorTexts.h"
#include "model/LoanAmount.h"
#include "ui/planning/LoanChanges.h"
#include "ui/planning/LoanTexts.h"
#include "ui/planning/PlanAmounts.h"
#include "ui/transactions/TransactionChanges.h"

namespace ui {

using vemar::ADate;
using vemar::TLoan;
using vemar::TTransaction;

namespace {

QString LoanText(const std::u16string& text) { return QString::fromStdU16String(text); }

// A zero rate shows as an empty field, and the sign is dropped: a stored -5 shows as 5. Code that
// compares or reads back the rate has to drop the sign as well.
QString RateText(double rate) { return rate != 0 ? NumberFieldText(std::fabs(rate)) : QString(); }

// What the payout takes from the loan: the money, its side, day and classification.
bool SamePayout(const TTransaction& a, const TTransaction& b)
{
    // Amounts can be compared exactly because PayoutOf copies them without arithmetic. Description
    // and owner are left out, so renaming a loan does not by itself rewrite its payout.
    return a.fromAccountId == b.fromAccountId && a.toAccountId == b.toAccountId && a.amountOut == b.amountOut &&
           a.amountIn == b.amountIn && a.currencyId == b.currencyId && a.currencyAmount == b.currencyAmount &&
           a.date == b.date && a.tagged.familyMemberId == b.tagged.familyMemberId &&
           a.tagged.payeeId == b.tagged.payeeId && a.tagged.projectId == b.tagged.projectId && a.loanId == b.loanId;
}

} // namespace

TLoanEditorSession::TLoanEditorSession(vemar::TDataBase& db) : db_(db) {}

void TLoanEditorSession::Begin(uint64_t loanId)
{
    refusal_.clear();
    payoutPrefix_ = Tr(415, "Loan");
    if (std::optional<TLoan> stored = ReadLoan(db_, loanId)) {
        loan_ = *stored;
        flow_ = TEditorFlow::Edit;
        viewOnly_ = !MayChangeLoan(db_, loan_);
    } else {
        loan_ = TLoan();
        // A new loan belongs to the current user and starts neither read only nor hidden.
        loan_.SetOwner(0, 0, db_.CurrentUser());
        loan_.currencyId = db_.Header().viewState.mainCurrencyId;
        flow_ = TEditorFlow::New;
        viewOnly_ = false;
    }
    const bool edit = flow_ == TEditorFlow::Edit;

    // The enabled currencies, and a disabled one the loan is in.
    currencies_.clear();
    std::vector<vemar::TCurrency> currencies;
    db_.GetCurrencies(currencies, false);
    for (const vemar::TCurrency& c : currencies)
        currencies_.push_back({c.GetId(), LoanText(c.name), false, std::min<int>(c.decimals, 12)});
    auto currencyIndex = [this](uint64_t id) {
        for (size_t i = 0; i < currencies_.size(); ++i)
            if (currencies_[i].Id == id) return static_cast<int>(i);
        return -1;
    };
    // Added at the end of the list before the form is filled, so that the index lookup for the
    // form finds it.
    if (edit && loan_.currencyId != 0 && currencyIndex(loan_.currencyId) < 0) {
        const vemar::TBaseEntry* e = db_.FindEntry(loan_.currencyId, vemar::tblObjects);
        if (e != nullptr && e->GetType() == vemar::etCurrency) {
            vemar::TCurrency c(static_cast<const vemar::TCurrency&>(*e));
            c.LoadStrings(db_);
            currencies_.push_back({c.GetId(), Tr(kTextDisabledCurrency, kEnglishDisabledCurrency).arg(LoanText(c.name)),
                                   true, std::min<int>(c.decimals, 12)});
        }
    }

    // The shown accounts the user may see, and the loan's own account when it is not among them.
    accounts_.clear();
    db_.GetAccountsWithBalances(accounts_, false, true, ADate::Today());
    // Gives the form's account index: 0 means "none" and also "not listed", so the account at
    // position 0 gets index 1.
    auto accountIndex = [this](uint64_t id) {
        for (size_t i = 0; i < accounts_.size(); ++i)
            if (accounts_[i].GetId() == id) return static_cast<int>(i) + 1;
        return 0;
    };
    if (edit && loan_.accountId != 0 && accountIndex(loan_.accountId) == 0) {
        if (const vemar::TAccount* stored = db_.FindAccount(loan_.accountId)) {
            vemar::TAccount own(*stored);
            own.LoadStrings(db_);
            // A hidden account still gets an item, so the loan does not seem to have no account,
            // but its name and icon are replaced after the strings are loaded.
            if (db_.IsAccountHiddenById(own.GetId())) {
                own.name = vemar::TDataBase::HiddenAccountName();
                own.icon = 0;
            }
            accounts_.push_back(std::move(own));
        }
    }

    TLoanForm& f = initial_;
    f = TLoanForm();
    f.Borrowed = loan_.borrowed != 0;
    // A currency that is not found gives -1, which is raised to the first item, 0. With an empty
    // list it stays -1, and Decimals then answers 2.
    f.CurrencyIndex = std::max(currencyIndex(loan_.currencyId), currencies_.empty() ? -1 : 0);
    f.AccountIndex = edit ? accountIndex(loan_.accountId) : 0;
    const ADate today = ADate::Today();
    f.Date = edit ? loan_.date : today;
    f.RepaymentDate = edit ? loan_.repaymentDate
                           : ADate::Encode(ADate::Year(today), ADate::Month(today) + 1, 0); // the month's last day
    f.Tagged = loan_.tagged;
    f.Tags = loan_.tags;
    f.ReadOnly = loan_.IsReadOnly();
    f.Hidden = loan_.IsHidden();
    f.Owner = loan_.GetOwner();
    if (edit) {
        f.Name = LoanText(loan_.name);
        f.Comment = LoanText(loan_.comment);
        f.AmountText = AmountText(loan_.amount, f.CurrencyIndex);
        f.Fixed = loan_.fixed != 0;
        // Without "Fixed amount" the interest inputs are cleared and locked.
        f.RateText = f.Fixed ? RateText(loan_.interestRate) : QString();
        // A loan without a fixed amount is shown as charged once, the same value that Collect
        // writes for it.
        f.Once = !f.Fixed || loan_.interestOnce != 0;
        f.Months = vemar::LoanMonths(loan_.months);
        f.Annuity = loan_.annuity != 0;
        f.AmountToPayText = AmountText(loan_.amountToPay, f.CurrencyIndex);
    } else {
        f.AmountText = AmountText(0, f.CurrencyIndex);
        // Has to follow the amount text, since the calculation reads the form's own fields.
        f.AmountToPayText = AmountToPayText(f);
    }
}

int TLoanEditorSession::Decimals(int currencyIndex) const
{
    if (currencyIndex < 0 || currencyIndex >= static_cast<int>(currencies_.size())) return 2;
    return currencies_[static_cast<size_t>(currencyIndex)].Decimals;
}

// May lengthen currencies_, so a caller showing the list has to read Currencies() again when the
// returned index lies beyond the items it has. Earlier indexes stay valid because the new item
// goes last: with four items listed, the added one gets index 4. A second call finds it in the
// loop and adds nothing.
int TLoanEditorSession::CurrencyIndexOfAccount(int accountIndex)
{
    if (accountIndex < 1 || accountIndex > static_cast<int>(accounts_.size())) return -1;
    const uint64_t currency = db_.GetAccountCurrency(accounts_[static_cast<size_t>(accountIndex - 1)].GetId());
    for (size_t i = 0; i < currencies_.size(); ++i)
        if (currencies_[i].Id == currency) return static_cast<int>(i);
    // The money moves in the account's currency even when it was disabled since: listed, marked.
    const vemar::TBaseEntry* e = currency != 0 ? db_.FindEntry(currency, vemar::tblObjects) : nullptr;
    if (e == nullptr || e->GetType() != vemar::etCurrency) return -1;
    vemar::TCurrency c(static_cast<const vemar::TCurrency&>(*e));
    c.LoadStrings(db_);
    currencies_.push_back({c.GetId(), Tr(kTextDisabledCurrency, kEnglishDisabledCurrency).arg(LoanText(c.name)), true,
                           std::min<int>(c.decimals, 12)});
    return static_cast<int>(currencies_.size()) - 1;
}

QString TLoanEditorSession::AmountText(double value, int currencyIndex) const
{
    return AmountFieldText(value, Decimals(currencyIndex));
}

QString TLoanEditorSession::AmountToPayText(const TLoanForm& form) const
{
    vemar::TLoanTerms terms;
    // A text that does not read as a number counts as 0, so the result can be worked out while the
    // user is still typing.
    terms.Amount = ReadNumberField(form.AmountText).Or(0);
    terms.RatePercent = ReadNumberField(form.RateText).Or(0);
    terms.Once = form.Once;
    terms.Months = form.Months;
    terms.Annuity = form.Annuity;
    return AmountText(vemar::AmountToPay(terms), form.CurrencyIndex);
}

// Guards against losing digits the field does not show: a stored 10.005 behind a field of two
// decimals comes back as 10.005 if its text is unchanged. The test is on the text alone, so typing
// the same text again also counts as untouched. A new loan has no stored value, so its text is
// always parsed.
TFieldRead TLoanEditorSession::ReadLoaded(const QString& text, const QString& loadedText, double stored,
                                          int decimals) const
{
    // A field left as it was loaded gives back the stored value exactly.
    if (flow_ == TEditorFlow::Edit && text == loadedText) return {FieldNumberStatus::Read, stored};
    return ReadAmountField(text, decimals);
}

QString TLoanEditorSession::OkBlockReason(const TLoanForm& form) const
{
    // viewOnly_ covers the loan as loaded; the form's classification is tested as well because the
    // user may have picked another since. The checks run in order and the first reason found is
    // returned.
    if (viewOnly_ || db_.IsAnyCategoryReadOnly(form.Tagged)) return Tr(kTextRestricted, kEnglishRestricted);
    // Repaid on the day it starts is fine; before it, the loan would be due before it exists.
    if (form.RepaymentDate < form.Date)
        return Tr(kTextLoanDueBeforeStart, kEnglishLoanDueBeforeStart)
            .arg(DateFieldText(form.Date), DateFieldText(form.RepaymentDate));
    const int decimals = Decimals(form.CurrencyIndex);
    // An amount left as it was loaded stands as stored, however long.
    const bool edit = flow_ == TEditorFlow::Edit;
    if (!edit || form.AmountText != initial_.AmountText)
        if (QString why = PlanAmountReason(Tr(6006, "Amount"), form.AmountText, decimals); !why.isEmpty()) return why;
    // Collect ignores the rate and the repayment text of a loan without a fixed amount, so they
    // must not block OK.
    if (!form.Fixed) return {};
    // The absolute value matches what RateText showed. With the sign kept, an untouched loan
    // stored with -5 would be refused below as having a negative rate.
    const TFieldRead rate = ReadLoaded(form.RateText, initial_.RateText, std::fabs(loan_.interestRate), kNoRounding);
    if (!rate.Ok()) return FieldReason(Tr(33008, "Interest rate"), form.RateText, rate);
    if (rate.value < 0) return Tr(kTextLoanRateNegative, kEnglishLoanRateNegative);
    if (!edit || form.AmountToPayText != initial_.AmountToPayText)
        return PlanAmountReason(Tr(33014, "Repayment amount"), form.AmountToPayText, decimals);
    return {};
}

TLoan TLoanEditorSession::Collect(const TLoanForm& form) const
{
    auto field = [&](const QString& text, const QString& loadedText, double stored, int decimals) {
        return ReadLoaded(text, loadedText, stored, decimals).Or(0.0);
    };
    const int decimals = Decimals(form.CurrencyIndex);
    // Starting from loan_ keeps what the form does not carry, such as the id and the payout link.
    TLoan l = loan_;
    l.SetOwner(form.ReadOnly ? 1 : 0, form.Hidden ? 1 : 0, form.Owner);
    l.tagged = form.Tagged;
    l.tags = form.Tags;
    l.borrowed = form.Borrowed ? 1 : 0;
    l.name = form.Name.toStdU16String();
    l.comment = form.Comment.toStdU16String();
    l.amount = field(form.AmountText, initial_.AmountText, loan_.amount, decimals);
    l.date = form.Date;
    l.repaymentDate = form.RepaymentDate;
    // An index outside the list leaves the loan's currency as it was.
    if (form.CurrencyIndex >= 0 && form.CurrencyIndex < static_cast<int>(currencies_.size()))
        l.currencyId = currencies_[static_cast<size_t>(form.CurrencyIndex)].Id;
    // Written only when the choice moved. If the loan's account could not be found, the form
    // stands at 0 while loan_ still holds an id; copying the 0 would drop the account on an
    // unrelated edit.
    if (form.AccountIndex != initial_.AccountIndex)
        l.accountId = form.AccountIndex >= 1 && form.AccountIndex <= static_cast<int>(accounts_.size())
                          ? accounts_[static_cast<size_t>(form.AccountIndex - 1)].GetId()
                          : 0;
    l.fixed = form.Fixed ? 1 : 0;
    if (form.Fixed) {
        l.interestRate = std::fabs(field(form.RateText, initial_.RateText, loan_.interestRate, kNoRounding));
        l.interestOnce = form.Once ? 1 : 0;
        l.amountToPay = field(form.AmountToPayText, initial_.AmountToPayText, loan_.amountToPay, decimals);
    } else {
        // Without a fixed amount the loan is repaid as lent: an amount of 1000 gives 1000 to pay,
        // at rate 0.
        l.interestRate = 0;
        l.interestOnce = 1;
        l.amountToPay = l.amount;
    }
    // The form got its months through LoanMonths, so an untouched value is taken from loan_ to
    // keep the stored number even where the two differ.
    l.months = flow_ == TEditorFlow::Edit && form.Months == initial_.Months ? loan_.months : vemar::LoanMonths(form.Months);
    l.annuity = form.Annuity ? 1 : 0;
    return l;
}

// Copies the loan's money, day and classification onto base. The rest, such as the id, owner and
// description of an existing payout, comes from base unchanged. For 500 and account 7, borrowed
// money gives from 0, to 7, out 0, in 500; lent money gives from 7, to 0, out 500, in 0. One side
// is thus 0 in both cases.
TTransaction TLoanEditorSession::PayoutOf(const TLoan& loan, const TTransaction& base) const
{
    TTransaction t = base;
    const bool borrowed = loan.borrowed != 0;
    t.fromAccountId = borrowed ? 0 : loan.accountId;
    t.toAccountId = borrowed ? loan.accountId : 0;
    t.amountOut = borrowed ? 0 : loan.amount;
    t.amountIn = borrowed ? loan.amount : 0;
    t.currencyId = loan.currencyId;
    t.currencyAmount = loan.amount;
    t.date = loan.date;
    t.tagged.familyMemberId = loan.tagged.familyMemberId;
    t.tagged.payeeId = loan.tagged.payeeId;
    t.tagged.projectId = loan.tagged.projectId;
    return t;
}

// Pass revert as true only after BeginUndoStep; before it, this command has no step to take back.
TEditorResult TLoanEditorSession::Refuse(const QString& why, bool revert)
{
    if (revert) db_.RevertUndoStep();
    refusal_ = why;
    return {TEditorOutcome::Refused, 0};
}

TEditorResult TLoanEditorSession::Commit(const TLoanForm& form)
{
    refusal_.clear();
    if (flow_ == TEditorFlow::None) return {};
    // Tested again here, so that storing does not depend on the form having disabled its button.
    if (!OkBlockReason(form).isEmpty()) return Refuse(OkBlockReason(form), false);
    TLoan loan = Collect(form);
    // Tests the loan as it would be stored, with the owner, flags and classification from the
    // form. CommitEdit tests the stored one separately.
    if (!MayChangeLoan(db_, loan)) return Refuse(Tr(kTextRestricted, kEnglishRestricted), false);
    return flow_ == TEditorFlow::New ? CommitNew(loan) : CommitEdit(loan, form.AccountIndex != initial_.AccountIndex);
}

TEditorResult TLoanEditorSession::CommitNew(TLoan& loan)
{
    TTransaction payout;
    if (loan.accountId != 0) {
        payout = PayoutOf(loan, TTransaction());
        payout.SetOwner(0, 0, db_.CurrentUser());
        payout.description = (payoutPrefix_ + QStringLiteral(": ") + LoanText(loan.name)).toStdU16String();
        // Tested before the undo step opens, so this refusal has nothing to revert.
        if (!MayChangeEntry(db_, payout)) return Refuse(Tr(kTextPayoutRestricted, kEnglishPayoutRestricted), false);
    }
    // The loan's id is known before either is stored, so that each names the other from the start.
    db_.BeginUndoStep(vemar::ukAdd);
    const uint64_t loanId = db_.NewId();
    loan.linkedTransactionId = 0;
    if (loan.accountId != 0) {
        payout.loanId = loanId;
        // The payout goes first because its id must be in the loan when the loan is stored. An id
        // of 0 means the store refused it.
        loan.linkedTransactionId = db_.AddTransaction(payout);
        if (loan.linkedTransactionId == 0) return Refuse(Tr(kTextPayoutRestricted, kEnglishPayoutRestricted), true);
    }
    if (db_.AddEntry(std::make_unique<TLoan>(loan), loanId, vemar::CurrentTimestamp()) == 0)
        return Refuse(Tr(kTextLoanRefused, kEnglishLoanRefused), true);
    loan_ = loan;
    loan_.SetId(loanId);
    return {TEditorOutcome::Added, loanId};
}

TEditorResult TLoanEditorSession::CommitEdit(TLoan& loan, bool accountChosen)
{
    const uint64_t id = loan_.GetId();
    // Read again because the loan may have been deleted or changed since Begin; the rights and the
    // payout link are judged by this copy.
    const std::optional<TLoan> stored = ReadLoan(db_, id);
    if (!stored) {
        refusal_ = Tr(kTextEntryGone, kEnglishEntryGone);
        return {TEditorOutcome::Gone, 0};
    }
    if (!MayChangeLoan(db_, *stored)) return Refuse(Tr(kTextLoanRefused, kEnglishLoanRefused), false);

    // What becomes of the payout; decided, and the rights on it tested, before anything is stored.
    enum class TPayout { Keep, Create, Update, Delete } action = TPayout::Keep;
    const uint64_t payoutId = stored->linkedTransactionId;
    // A link whose transaction cannot be read counts as no payout, so the loan is then treated as
    // one without it.
    const std::unique_ptr<TTransaction> payout = payoutId != 0 ? ReadTransaction(db_, payoutId) : nullptr;
    TTransaction changed;
    // Without an account there is no payout to point to, so the link is cleared even when its
    // transaction is already gone.
    if (loan.accountId == 0) {
        if (payout != nullptr) action = TPayout::Delete;
        loan.linkedTransactionId = 0;
    } else if (payout != nullptr) {
        changed = PayoutOf(loan, *payout);
        changed.loanId = id;
        if (!SamePayout(changed, *payout)) action = TPayout::Update;
    } else if (accountChosen) {
        // Reached only when the user moved the account choice. A loan that has an account but no
        // payout would otherwise get a transaction, and so a changed balance, from any other edit.
        changed = PayoutOf(loan, TTransaction());
        changed.SetOwner(0, 0, db_.CurrentUser());
        changed.loanId = id;
        changed.description = (payoutPrefix_ + QStringLiteral(": ") + LoanText(loan.name)).toStdU16String();
        action = TPayout::Create;
    }
    // The payout must be changeable both as it is stored and as it would become, since the new
    // account or classification may be outside the user's rights. Keep touches no transaction and
    // needs neither test, and a deletion needs only the first.
    const bool allowed = (payout == nullptr || action == TPayout::Keep || MayChangeEntry(db_, *payout)) &&
                         (action != TPayout::Create && action != TPayout::Update ? true : MayChangeEntry(db_, changed));
    if (!allowed) return Refuse(Tr(kTextPayoutRestricted, kEnglishPayoutRestricted), false);
    // Leaves before BeginUndoStep, so pressing OK without a change adds no empty undo step, yet
    // still reports Stored.
    if (action == TPayout::Keep && SameLoan(loan, *stored)) return {TEditorOutcome::Stored, id}; // nothing changed

    db_.BeginUndoStep(vemar::ukEdit);
    switch (action) {
    case TPayout::Delete:
        if (!db_.DeleteEntry(vemar::tblTransactions, payoutId))
            return Refuse(Tr(kTextPayoutRestricted, kEnglishPayoutRestricted), true);
        break;
    case TPayout::Update:
        // PayoutOf kept the id of the existing payout, so this replaces that transaction instead
        // of adding a second one.
        if (db_.StoreEntry(std::make_unique<TTransaction>(changed), vemar::CurrentTimestamp()) == 0)
            return Refuse(Tr(kTextPayoutRestricted, kEnglishPayoutRestricted), true);
        break;
    case TPayout::Create:
        // The link is set before the loan is stored below, so both directions are written in the
        // same step.
        loan.linkedTransactionId = db_.AddTransaction(changed);
        if (loan.linkedTransactionId == 0) return Refuse(Tr(kTextPayoutRestricted, kEnglishPayoutRestricted), true);
        break;
    case TPayout::Keep: break;
    }
    // Skipped when only the payout differed. A refusal here also takes back the payout change made
    // just above.
    if (!SameLoan(loan, *stored) && !db_.UpdateLoan(loan)) return Refuse(Tr(kTextLoanRefused, kEnglishLoanRefused), true);
    // Updated only after everything was stored, so after a refusal the session still holds the
    // loan it started from and the user can try again.
    loan_ = loan;
    return {TEditorOutcome::Stored, id};
}

} // namespace ui
