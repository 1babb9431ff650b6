// The loan editor's flows, first on its session (what the form reads into it), then through the
// form's real controls: a new loan and its payout linked both ways in one undo step, a refusal that
// leaves nothing behind, "none" deleting the payout, an account the list does not show kept with
// the payout, a payout made for a loan given an account, "Fixed amount" off, the loan's own disabled
// currency, the amount to pay at the chosen currency's decimals, and an untouched editor that stores
// nothing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "LoansFixture.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Currency.h"
#include "support/ui/DateFormat.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/AccountItem.h"
#include "ui/common/AmountField.h"
#include "ui/common/Calculator.h"
#include "ui/common/DateField.h"
#include "ui/common/DatePopup.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/LoanEditorSession.h"
#include "ui/planning/LoanForm.h"
#include "ui/planning/LoanTexts.h"
#include "ui/planning/PlanEditorParts.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace loanstest {
namespace {

using ui::TEditorOutcome;
using ui::TLoanEditorSession;
using ui::TLoanForm;
using vemar::TLoan;
using vemar::TTransaction;

class LoanEditorTest : public LoansFixture, protected uitest::MessageBoxRecorder {
protected:
    void SetUp() override
    {
        LoansFixture::SetUp();
        StartRecording();
    }
    void TearDown() override
    {
        StopRecording();
        ui::SetCalculatorRunner(nullptr);
        LoansFixture::TearDown();
    }
    static int AccountIndex(const TLoanEditorSession& s, uint64_t account)
    {
        for (size_t i = 0; i < s.Accounts().size(); ++i)
            if (s.Accounts()[i].GetId() == account) return static_cast<int>(i) + 1;
        return 0;
    }
    static int CurrencyIndex(const TLoanEditorSession& s, uint64_t currency)
    {
        for (size_t i = 0; i < s.Currencies().size(); ++i)
            if (s.Currencies()[i].Id == currency) return static_cast<int>(i);
        return -1;
    }
    uint64_t CurrencyOf(const std::u16string& code)
    {
        std::vector<vemar::TCurrency> all;
        db->GetAllCurrencies(all, false);
        for (const vemar::TCurrency& c : all)
            if (c.GetCode() == code) return c.GetId();
        return 0;
    }
    void SetCurrency(uint64_t id, bool visible, uint8_t decimals)
    {
        auto c = std::make_unique<vemar::TCurrency>(*dynamic_cast<const vemar::TCurrency*>(db->FindEntry(id, vemar::tblObjects)));
        c->LoadStrings(*db);
        c->visible = visible ? 1 : 0;
        c->decimals = decimals;
        db->StoreEntry(std::move(c), vemar::CurrentTimestamp());
    }
    // A new loan on the account, in the account's currency, added through the session; its id.
    uint64_t AddLoanOn(uint64_t account, const QString& name, const QString& amount)
    {
        TLoanEditorSession s(*db);
        s.Begin(0);
        TLoanForm f = s.Initial();
        f.Name = name;
        f.AmountText = amount;
        f.AccountIndex = AccountIndex(s, account);
        f.CurrencyIndex = s.CurrencyIndexOfAccount(f.AccountIndex);
        const ui::TEditorResult result = s.Commit(f);
        EXPECT_EQ(TEditorOutcome::Added, result.outcome) << s.RefusalText().toStdString();
        return result.id;
    }
    size_t Loans() const { return Count(vemar::tblObjects, vemar::etLoan); }
    size_t Transactions() const { return db->GetTable(vemar::tblTransactions).size(); }
};

TEST_F(LoanEditorTest, NewBorrowedLoanAndItsPayoutAreLinkedBothWaysInOneStep)
{
    for (bool borrowed : {true, false}) {
        SCOPED_TRACE(borrowed ? "borrow" : "lend");
        db->ClearUndoHistory();
        const size_t loans = Loans(), transactions = Transactions();
        TLoanEditorSession s(*db);
        s.Begin(0);
        EXPECT_EQ(ui::TEditorFlow::New, s.Flow());
        TLoanForm f = s.Initial();
        EXPECT_EQ(0, f.AccountIndex);
        EXPECT_EQ(QStringLiteral("0.00"), f.AmountText);
        EXPECT_EQ(vemar::ADate::Encode(2025, 2, 31), f.RepaymentDate) << "the month's last day";
        f.Borrowed = borrowed;
        f.Name = QStringLiteral("Boat");
        f.AmountText = QStringLiteral("1,000");
        f.AccountIndex = AccountIndex(s, checking);
        f.CurrencyIndex = s.CurrencyIndexOfAccount(f.AccountIndex);
        f.Tagged.categoryId = banks;
        f.Tagged.payeeId = bob;
        const ui::TEditorResult result = s.Commit(f);
        ASSERT_EQ(TEditorOutcome::Added, result.outcome) << s.RefusalText().toStdString();
        EXPECT_EQ(loans + 1, Loans());
        EXPECT_EQ(transactions + 1, Transactions());
        const TLoan loan = StoredLoan(result.id);
        EXPECT_EQ(checking, loan.accountId);
        EXPECT_EQ(usd, loan.currencyId);
        const TTransaction payout = StoredTransaction(loan.linkedTransactionId);
        EXPECT_EQ(result.id, payout.loanId);
        EXPECT_EQ(borrowed ? 0u : checking, payout.fromAccountId);
        EXPECT_EQ(borrowed ? checking : 0u, payout.toAccountId);
        EXPECT_DOUBLE_EQ(borrowed ? 0 : 1000, payout.amountOut);
        EXPECT_DOUBLE_EQ(borrowed ? 1000 : 0, payout.amountIn);
        EXPECT_EQ(usd, payout.currencyId);
        EXPECT_DOUBLE_EQ(1000, payout.currencyAmount);
        EXPECT_EQ(u"Loan: Boat", payout.description);
        EXPECT_EQ(0u, payout.tagged.categoryId) << "the loan's category is not the payout's";
        EXPECT_EQ(bob, payout.tagged.payeeId);
        EXPECT_EQ(vemar::ukAdd, db->GetUndoKind());
        db->Undo();
        EXPECT_EQ(loans, Loans());
        EXPECT_EQ(transactions, Transactions());
        EXPECT_EQ(0u, db->GetUndoKind()) << "one step held both";
    }
}

TEST_F(LoanEditorTest, ARefusedStoreLeavesNothing)
{
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Me");
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euroAccount));
    account->LoadStrings(*db);
    account->SetOwner(1, 0, ann); // Ann's, read only: no payout may move money on it
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    ASSERT_TRUE(db->LoginUser(me));
    db->ClearUndoHistory();
    const size_t loans = Loans(), transactions = Transactions();

    TLoanEditorSession s(*db);
    s.Begin(0);
    TLoanForm f = s.Initial();
    f.Name = QStringLiteral("Refused");
    f.AmountText = QStringLiteral("50");
    f.AccountIndex = AccountIndex(s, euroAccount);
    ASSERT_NE(0, f.AccountIndex);
    EXPECT_EQ(TEditorOutcome::Refused, s.Commit(f).outcome);
    EXPECT_FALSE(s.RefusalText().isEmpty());
    EXPECT_EQ(loans, Loans());
    EXPECT_EQ(transactions, Transactions());
    EXPECT_EQ(0u, db->GetUndoKind());

    // The flat's payout lies on that account too (Ann put it there; the store keeps me from adding
    // to her account): a change that would move it is refused whole.
    ASSERT_TRUE(db->LoginUser(ann));
    TLoan lyon = StoredLoan(flat);
    lyon.linkedTransactionId = AddRepayment(flat, 0, today); // any transaction on the account stands in
    ASSERT_NE(0u, lyon.linkedTransactionId);
    ASSERT_TRUE(db->UpdateLoan(lyon));
    ASSERT_TRUE(db->LoginUser(me));
    db->ClearUndoHistory();
    TLoanEditorSession edit(*db);
    edit.Begin(flat);
    TLoanForm g = edit.Initial();
    g.AmountText = QStringLiteral("2,500.00");
    EXPECT_EQ(TEditorOutcome::Refused, edit.Commit(g).outcome);
    EXPECT_DOUBLE_EQ(2000, StoredLoan(flat).amount);
    EXPECT_EQ(0u, db->GetUndoKind());
}

// A payout hidden from the user (by its own bytes, or through a category hidden from them) is not
// theirs to change: an edit of the loan they see that would change it is refused with the reason,
// and nothing changes, neither the payout nor the loan.
TEST_F(LoanEditorTest, AnEditThatWouldChangeAPayoutHiddenFromTheUserIsRefused)
{
    const uint64_t me = AddUser(u"Me");
    const uint64_t secret = AddListEntry(u"Secret", vemar::rootExpense);
    db->FindEntryForChange(secret, vemar::tblObjects)->SetOwner(0, 1, 0); // the Administrator's, hidden
    const struct {
        const char* what;
        void (*hide)(TTransaction&, uint64_t);
    } cases[] = {
        {"a payout hidden by its own bytes", [](TTransaction& t, uint64_t) { t.SetOwner(0, 1, 0); }},
        {"a payout in a category hidden from the user", [](TTransaction& t, uint64_t c) { t.tagged.categoryId = c; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->LoginUser(0));
        const uint64_t loan = AddLoanOn(checking, QStringLiteral("Tools for Sam"), QStringLiteral("600"));
        const uint64_t payout = StoredLoan(loan).linkedTransactionId;
        ASSERT_NE(0u, payout);
        TTransaction hidden = StoredTransaction(payout);
        c.hide(hidden, secret);
        ASSERT_NE(0u, db->StoreEntry(std::make_unique<TTransaction>(hidden), vemar::CurrentTimestamp()));
        ASSERT_TRUE(db->LoginUser(me));
        db->ClearUndoHistory();
        const size_t journal = db->Journal().size();

        TLoanEditorSession s(*db);
        s.Begin(loan);
        EXPECT_FALSE(s.ViewOnly()) << "the loan itself is the user's to see";
        TLoanForm f = s.Initial();
        f.AmountText = QStringLiteral("700");
        EXPECT_EQ(TEditorOutcome::Refused, s.Commit(f).outcome);
        EXPECT_EQ(s.RefusalText(), QString::fromUtf8(ui::kEnglishPayoutRestricted));
        EXPECT_DOUBLE_EQ(600, StoredLoan(loan).amount);
        EXPECT_DOUBLE_EQ(600, StoredTransaction(payout).amountIn);
        EXPECT_EQ(journal, db->Journal().size());
        EXPECT_EQ(0u, db->GetUndoKind());
    }
}

TEST_F(LoanEditorTest, NoneDeletesThePayoutAndAnAccountGivenMakesOne)
{
    const uint64_t sofa = AddLoanOn(checking, QStringLiteral("Sofa"), QStringLiteral("300"));
    const uint64_t payout = StoredLoan(sofa).linkedTransactionId;
    ASSERT_NE(0u, payout);
    db->ClearUndoHistory();

    TLoanEditorSession none(*db);
    none.Begin(sofa);
    TLoanForm g = none.Initial();
    EXPECT_EQ(AccountIndex(none, checking), g.AccountIndex);
    g.AccountIndex = 0;
    ASSERT_EQ(TEditorOutcome::Stored, none.Commit(g).outcome);
    EXPECT_EQ(nullptr, db->FindEntry(payout, vemar::tblTransactions));
    EXPECT_EQ(0u, StoredLoan(sofa).linkedTransactionId);
    EXPECT_EQ(0u, StoredLoan(sofa).accountId);
    EXPECT_EQ(vemar::ukEdit, db->GetUndoKind());
    db->Undo();
    EXPECT_NE(nullptr, db->FindEntry(payout, vemar::tblTransactions));
    EXPECT_EQ(payout, StoredLoan(sofa).linkedTransactionId);

    // The Lyon loan has an account but no payout: choosing another account makes one.
    TLoanEditorSession given(*db);
    given.Begin(flat);
    TLoanForm h = given.Initial();
    h.AccountIndex = AccountIndex(given, checking);
    ASSERT_EQ(TEditorOutcome::Stored, given.Commit(h).outcome);
    const TLoan lyon = StoredLoan(flat);
    ASSERT_NE(0u, lyon.linkedTransactionId);
    const TTransaction made = StoredTransaction(lyon.linkedTransactionId);
    EXPECT_EQ(flat, made.loanId);
    EXPECT_EQ(checking, made.toAccountId);
    EXPECT_DOUBLE_EQ(2000, made.amountIn);
}

TEST_F(LoanEditorTest, AnAccountTheListDoesNotShowIsKeptWithItsPayout)
{
    const uint64_t id = AddLoanOn(euroAccount, QStringLiteral("Old savings"), QStringLiteral("400"));
    const uint64_t payout = StoredLoan(id).linkedTransactionId;
    // The account is no longer shown in lists.
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euroAccount));
    account->LoadStrings(*db);
    account->visible = 0;
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    db->ClearUndoHistory();
    const uint64_t stamp = db->FindEntry(id, vemar::tblObjects)->GetStamp();

    TLoanEditorSession edit(*db);
    edit.Begin(id);
    const TLoanForm& shown = edit.Initial();
    ASSERT_NE(0, shown.AccountIndex) << "listed, not \"none\"";
    EXPECT_EQ(u"Euro account", edit.Accounts()[static_cast<size_t>(shown.AccountIndex - 1)].name);
    // Untouched, OK stores nothing.
    EXPECT_EQ(TEditorOutcome::Stored, edit.Commit(shown).outcome);
    EXPECT_EQ(stamp, db->FindEntry(id, vemar::tblObjects)->GetStamp());
    EXPECT_EQ(0u, db->GetUndoKind());
    // A new amount moves the payout with it, on the same account.
    TLoanForm g = shown;
    g.AmountText = QStringLiteral("450");
    ASSERT_EQ(TEditorOutcome::Stored, edit.Commit(g).outcome);
    EXPECT_EQ(euroAccount, StoredLoan(id).accountId);
    EXPECT_EQ(payout, StoredLoan(id).linkedTransactionId);
    EXPECT_DOUBLE_EQ(450, StoredTransaction(payout).amountIn);
    EXPECT_EQ(euroAccount, StoredTransaction(payout).toAccountId);
}

// A loan on an account hidden from the user logged in lists that account without its name, in the
// words every list and export uses; the loan is hidden from them with the account, so the editor,
// should it open on it, only shows it.
TEST_F(LoanEditorTest, AnAccountHiddenFromTheUserIsListedWithoutItsName)
{
    const uint64_t id = AddLoanOn(euroAccount, QStringLiteral("Ann's loan"), QStringLiteral("400"));
    const uint64_t ann = AddUser(u"Ann");
    const uint64_t me = AddUser(u"Me");
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euroAccount));
    account->LoadStrings(*db);
    account->SetOwner(0, 1, ann);
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    ASSERT_TRUE(db->LoginUser(me));

    TLoanEditorSession edit(*db);
    edit.Begin(id);
    const TLoanForm& shown = edit.Initial();
    ASSERT_NE(0, shown.AccountIndex);
    const vemar::TAccount& listed = edit.Accounts()[static_cast<size_t>(shown.AccountIndex - 1)];
    EXPECT_EQ(u"(an account hidden from you)", listed.name);
    EXPECT_EQ(db->SeenAccountName(euroAccount), listed.name);
    EXPECT_EQ(0u, listed.icon);
    EXPECT_TRUE(edit.ViewOnly());
}

TEST_F(LoanEditorTest, FixedAmountOffStoresTheAmountAsTheAmountToPay)
{
    TLoanEditorSession s(*db);
    s.Begin(bobLoan);
    TLoanForm f = s.Initial();
    f.RateText = QStringLiteral("12");
    f.Once = false;
    f.Fixed = false;
    f.AmountToPayText = QStringLiteral("999");
    ASSERT_EQ(TEditorOutcome::Stored, s.Commit(f).outcome);
    const TLoan loan = StoredLoan(bobLoan);
    EXPECT_EQ(0, loan.fixed);
    EXPECT_DOUBLE_EQ(500, loan.amountToPay);
    EXPECT_DOUBLE_EQ(0, loan.interestRate);
    EXPECT_EQ(1, loan.interestOnce);
    // Opened again, the interest inputs are cleared.
    s.Begin(bobLoan);
    EXPECT_FALSE(s.Initial().Fixed);
    EXPECT_TRUE(s.Initial().RateText.isEmpty());
    EXPECT_TRUE(s.Initial().Once);
}

TEST_F(LoanEditorTest, TheLoansOwnDisabledCurrencyIsListedAndKept)
{
    const uint64_t chf = CurrencyOf(u"CHF");
    ASSERT_NE(0u, chf);
    TLoan kates = StoredLoan(tuition);
    kates.currencyId = chf;
    kates.accountId = 0;
    db->UpdateLoan(kates);
    db->ClearUndoHistory();

    TLoanEditorSession s(*db);
    s.Begin(tuition);
    const int index = s.Initial().CurrencyIndex;
    ASSERT_EQ(CurrencyIndex(s, chf), index);
    EXPECT_TRUE(s.Currencies()[static_cast<size_t>(index)].Disabled);
    EXPECT_TRUE(s.Currencies()[static_cast<size_t>(index)].Name.contains(QStringLiteral("disabled")));
    TLoanForm f = s.Initial();
    f.Name = QStringLiteral("Tuition");
    ASSERT_EQ(TEditorOutcome::Stored, s.Commit(f).outcome);
    EXPECT_EQ(chf, StoredLoan(tuition).currencyId);
    // A new loan offers only the enabled currencies.
    s.Begin(0);
    EXPECT_EQ(-1, CurrencyIndex(s, chf));
}

// An account whose currency was disabled still moves the loan's money in its own currency: the loan
// takes it (listed, marked disabled), and so does its payout; nothing is stored in the currency the
// form showed before.
TEST_F(LoanEditorTest, AnAccountInADisabledCurrencyGivesTheLoanThatCurrency)
{
    SetCurrency(eur, false, 2);
    TLoanEditorSession s(*db);
    s.Begin(0);
    ASSERT_EQ(-1, CurrencyIndex(s, eur)) << "a new loan offers the enabled currencies";
    TLoanForm f = s.Initial();
    f.Name = QStringLiteral("Boat in France");
    f.AmountText = QStringLiteral("800");
    f.AccountIndex = AccountIndex(s, euroAccount);
    ASSERT_NE(0, f.AccountIndex);
    f.CurrencyIndex = s.CurrencyIndexOfAccount(f.AccountIndex);
    ASSERT_GE(f.CurrencyIndex, 0) << "the account's currency is offered";
    ASSERT_EQ(CurrencyIndex(s, eur), f.CurrencyIndex);
    EXPECT_TRUE(s.Currencies()[static_cast<size_t>(f.CurrencyIndex)].Disabled);
    EXPECT_TRUE(s.Currencies()[static_cast<size_t>(f.CurrencyIndex)].Name.contains(QStringLiteral("disabled")));
    EXPECT_EQ(f.CurrencyIndex, s.CurrencyIndexOfAccount(f.AccountIndex)) << "listed once";
    const ui::TEditorResult result = s.Commit(f);
    ASSERT_EQ(TEditorOutcome::Added, result.outcome) << s.RefusalText().toStdString();
    const TLoan loan = StoredLoan(result.id);
    EXPECT_EQ(eur, loan.currencyId);
    EXPECT_EQ(eur, StoredTransaction(loan.linkedTransactionId).currencyId);
    EXPECT_DOUBLE_EQ(800, StoredTransaction(loan.linkedTransactionId).amountIn);

    // The form shows the disabled currency chosen when the account is.
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* w) {
        const int item = w->CBAccount->findText(QStringLiteral("Euro account"));
        ASSERT_GT(item, 0);
        w->CBAccount->setCurrentIndex(item);
        EXPECT_TRUE(w->CBCurrency->currentText().contains(QStringLiteral("disabled")))
            << w->CBCurrency->currentText().toStdString();
        ASSERT_GE(w->CBCurrency->currentIndex(), 0);
        EXPECT_EQ(eur, w->Session().Currencies()[static_cast<size_t>(w->CBCurrency->currentIndex())].Id);
        QTest::mouseClick(w->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form.Execute(0));
}

// Amounts the editor writes into its fields read back, and what it refuses it says why: an amount
// needs its cents within 15 digits, so 999999999999999 is too large in dollars (not too long); a
// figure computed from a huge rate is written out in digits and refused as too large; a rate of 16
// digits is too long.
TEST_F(LoanEditorTest, WrittenFiguresReadBackAndRefusalsSayWhy)
{
    TLoanEditorSession s(*db);
    s.Begin(0);
    TLoanForm f = s.Initial();
    f.AmountText = QStringLiteral("9999999999999.99");
    f.AmountToPayText = f.AmountText;
    EXPECT_TRUE(s.OkBlockReason(f).isEmpty()) << s.OkBlockReason(f).toStdString();
    f.AmountText = QStringLiteral("999999999999999");
    QString why = s.OkBlockReason(f);
    EXPECT_TRUE(why.startsWith(QStringLiteral("Amount: \"999999999999999\" is too large"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("13 digits before"))) << why.toStdString();

    f.AmountText = QStringLiteral("1000");
    f.RateText = QStringLiteral("100000000000000"); // 1e14 %
    f.Once = true;
    f.AmountToPayText = s.AmountToPayText(f);
    EXPECT_FALSE(f.AmountToPayText.contains(u'E', Qt::CaseInsensitive)) << f.AmountToPayText.toStdString();
    EXPECT_TRUE(ui::ReadAmountField(f.AmountToPayText, 2).Ok()) << "it reads back";
    why = s.OkBlockReason(f);
    EXPECT_TRUE(why.startsWith(QStringLiteral("Repayment amount: \"%1\" is too large").arg(f.AmountToPayText)))
        << why.toStdString();

    f.RateText = QStringLiteral("1234567890123456");
    why = s.OkBlockReason(f);
    EXPECT_TRUE(why.startsWith(QStringLiteral("Interest rate: \"1234567890123456\" has more than 15 digits")))
        << why.toStdString();
    f.RateText = QStringLiteral("12");
    f.AmountToPayText = s.AmountToPayText(f);
    EXPECT_EQ(QStringLiteral("1,120.00"), f.AmountToPayText);
    EXPECT_TRUE(s.OkBlockReason(f).isEmpty());

    // A stored loan of a long figure shows it in digits and stores it again untouched.
    TLoan bobs = StoredLoan(bobLoan);
    bobs.amount = bobs.amountToPay = 1e15;
    db->UpdateLoan(bobs);
    s.Begin(bobLoan);
    EXPECT_FALSE(s.Initial().AmountText.contains(u'E', Qt::CaseInsensitive)) << s.Initial().AmountText.toStdString();
    TLoanForm g = s.Initial();
    g.Name = QStringLiteral("Renamed");
    ASSERT_EQ(TEditorOutcome::Stored, s.Commit(g).outcome) << s.RefusalText().toStdString();
    EXPECT_DOUBLE_EQ(1e15, StoredLoan(bobLoan).amount);
    EXPECT_EQ(u"Renamed", StoredLoan(bobLoan).name);
}

TEST_F(LoanEditorTest, AmountToPayFollowsTheTermsAndTheCurrencysDecimals)
{
    const uint64_t yen = CurrencyOf(u"JPY");
    SetCurrency(yen, true, 0);
    TLoanEditorSession s(*db);
    s.Begin(0);
    TLoanForm f = s.Initial();
    f.AmountText = QStringLiteral("100");
    f.RateText = QStringLiteral("12");
    f.Once = false;
    f.Annuity = true;
    f.Months = 12;
    f.CurrencyIndex = CurrencyIndex(s, yen);
    EXPECT_EQ(QStringLiteral("107"), s.AmountToPayText(f));
    f.CurrencyIndex = CurrencyIndex(s, usd);
    EXPECT_EQ(QStringLiteral("106.62"), s.AmountToPayText(f));
    f.CurrencyIndex = -1; // none chosen: two decimals
    EXPECT_EQ(QStringLiteral("106.62"), s.AmountToPayText(f));
    f.Annuity = false;
    EXPECT_EQ(QStringLiteral("106.50"), s.AmountToPayText(f));
    f.Once = true;
    EXPECT_EQ(QStringLiteral("112.00"), s.AmountToPayText(f));
}

TEST_F(LoanEditorTest, WhatOkRefusesAndWhatAStoredLoanShows)
{
    TLoan bobs = StoredLoan(bobLoan);
    bobs.interestRate = -6;
    bobs.interestOnce = 0;
    bobs.months = 0;
    bobs.amountToPay = 530.123; // more decimals than its currency shows
    db->UpdateLoan(bobs);
    db->ClearUndoHistory();

    TLoanEditorSession s(*db);
    s.Begin(bobLoan);
    const TLoanForm& shown = s.Initial();
    EXPECT_EQ(QStringLiteral("6"), shown.RateText) << "a negative rate shows as its magnitude";
    EXPECT_EQ(1, shown.Months);
    EXPECT_EQ(QStringLiteral("530.12"), shown.AmountToPayText) << "the stored amount to pay, not the computed one";
    EXPECT_TRUE(s.OkBlockReason(shown).isEmpty());

    struct Case {
        const char* what;
        QString TLoanForm::*field;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {"amount with letters", &TLoanForm::AmountText, "12abc", true},
        {"amount with an exponent", &TLoanForm::AmountText, "1e300", true},
        {"amount of 16 digits", &TLoanForm::AmountText, "1234567890123456", true},
        {"amount grouped", &TLoanForm::AmountText, "1,234.56", false},
        {"empty amount", &TLoanForm::AmountText, "", false},
        {"negative rate", &TLoanForm::RateText, "-5", true},
        {"unreadable rate", &TLoanForm::RateText, "five", true},
        {"amount to pay unreadable", &TLoanForm::AmountToPayText, "INF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLoanForm f = shown;
        f.*c.field = QString::fromUtf8(c.text);
        EXPECT_EQ(c.refused, !s.OkBlockReason(f).isEmpty());
    }

    // The stored values come back exactly unless their fields are touched; the rate then is its
    // magnitude, the term as stored.
    TLoanForm f = shown;
    f.Name = QStringLiteral("Loan to Bob, renamed");
    ASSERT_EQ(TEditorOutcome::Stored, s.Commit(f).outcome);
    TLoan stored = StoredLoan(bobLoan);
    EXPECT_DOUBLE_EQ(530.123, stored.amountToPay);
    EXPECT_DOUBLE_EQ(6, stored.interestRate);
    EXPECT_EQ(0, stored.months);
    // A typed amount is rounded to the currency's decimals.
    s.Begin(bobLoan);
    f = s.Initial();
    f.AmountText = QStringLiteral("512.345");
    ASSERT_EQ(TEditorOutcome::Stored, s.Commit(f).outcome);
    EXPECT_DOUBLE_EQ(512.35, StoredLoan(bobLoan).amount);
}

// --- the form ---------------------------------------------------------------------------------------

TEST_F(LoanEditorTest, FormAddsALoanThroughItsControls)
{
    Settings::GetSettings().WriteInteger(QStringLiteral("EditLoan"), QStringLiteral("RightPanelVisible"), 1);
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        EXPECT_EQ(QStringLiteral("Target account"), f->LbAccount->text());
        QTest::mouseClick(f->TransactionType->widgetForAction(f->BtLend), Qt::LeftButton);
        EXPECT_EQ(QStringLiteral("Withdraw from"), f->LbAccount->text());
        f->EdAmount->setFocus();
        f->EdAmount->selectAll();
        QTest::keyClicks(f->EdAmount, QStringLiteral("250"));
        f->EdName->setFocus();
        QTest::keyClicks(f->EdName, QStringLiteral("Bike for Leo"));
        const int checkingItem = f->CBAccount->findText(QStringLiteral("Checking"));
        ASSERT_GT(checkingItem, 0);
        f->CBAccount->setCurrentIndex(checkingItem);
        EXPECT_FALSE(f->CBCurrency->isEnabled());
        // The rate, annual over 10 months without annuity: 250 at 12 % on the declining balance.
        QTest::mouseClick(f->PercentPanel->Header, Qt::LeftButton);
        f->EdPercent->setFocus();
        QTest::keyClicks(f->EdPercent, QStringLiteral("12"));
        f->CBPercentType->setCurrentIndex(1);
        EXPECT_TRUE(f->EdPeriod->isEnabled());
        f->EdPeriod->setValue(10);
        EXPECT_EQ(QStringLiteral("263.75"), f->EdTotalAmount->text());
        // "-" typed in the rate opens the calculator instead of making it negative.
        bool asked = false;
        ui::SetCalculatorRunner([&asked](QWidget*, double&, QChar key) {
            asked = key == u'-';
            return false;
        });
        f->EdPercent->setFocus();
        f->EdPercent->setCursorPosition(0);
        QTest::keyClick(f->EdPercent, Qt::Key_Minus);
        EXPECT_TRUE(asked);
        EXPECT_EQ(QStringLiteral("12"), f->EdPercent->text());
        EXPECT_TRUE(f->LbOkReason->text().isEmpty());
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(0));
    const TLoan loan = StoredLoan(form.Result().id);
    EXPECT_EQ(u"Bike for Leo", loan.name);
    EXPECT_EQ(0, loan.borrowed);
    EXPECT_DOUBLE_EQ(250, loan.amount);
    EXPECT_DOUBLE_EQ(263.75, loan.amountToPay);
    EXPECT_EQ(10, loan.months);
    EXPECT_EQ(checking, StoredTransaction(loan.linkedTransactionId).fromAccountId);
}

// A lent loan is entered by keys alone: Shift+Tab goes back from the amount to the kind bar, Space
// chooses Lend (the account becomes the one money is withdrawn from) or shows the side panels, whose
// repayment amount Tab then reaches.
TEST_F(LoanEditorTest, FormReachesItsKindsAndSidePanelsByKeys)
{
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        QWindow* window = f->windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_FALSE(f->SettingsPanel->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), f->EdAmount);
        QTest::keyClicks(f->EdAmount, QStringLiteral("250"));
        ASSERT_TRUE(uitest::TabTo(f->TransactionType->widgetForAction(f->BtLend), true));
        QTest::keyClick(window, Qt::Key_Space);
        EXPECT_TRUE(f->BtLend->isChecked());
        EXPECT_EQ(QStringLiteral("Withdraw from"), f->LbAccount->text());
        ASSERT_TRUE(uitest::TabTo(f->TransactionType->widgetForAction(f->BtExSettings)));
        QTest::keyClick(window, Qt::Key_Space);
        EXPECT_TRUE(f->SettingsPanel->isVisible());
        EXPECT_TRUE(uitest::TabTo(f->PercentPanel->Header)) << "the repayment amount by Tab";
        ASSERT_TRUE(uitest::TabTo(f->EdName));
        QTest::keyClicks(f->EdName, QStringLiteral("Bike for Leo"));
        ASSERT_TRUE(uitest::TabTo(f->FrameAccessRestrictions1->BtOk));
        QTest::keyClick(window, Qt::Key_Space);
        if (f->isVisible()) f->reject();
    });
    ASSERT_TRUE(form.Execute(0));
    const TLoan loan = StoredLoan(form.Result().id);
    EXPECT_EQ(u"Bike for Leo", loan.name);
    EXPECT_EQ(0, loan.borrowed);
    EXPECT_DOUBLE_EQ(250, loan.amount);
}

// An amount to pay typed by hand stays as typed when the currency or the account changes; only a
// change of the terms computes it again.
TEST_F(LoanEditorTest, FormKeepsATypedAmountToPayWhenTheCurrencyChanges)
{
    Settings::GetSettings().WriteInteger(QStringLiteral("EditLoan"), QStringLiteral("RightPanelVisible"), 1);
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        f->EdAmount->setFocus();
        f->EdAmount->selectAll();
        QTest::keyClicks(f->EdAmount, QStringLiteral("1000"));
        EXPECT_EQ(QStringLiteral("1,000.00"), f->EdTotalAmount->text());
        QTest::mouseClick(f->PercentPanel->Header, Qt::LeftButton);
        f->EdTotalAmount->setFocus();
        f->EdTotalAmount->selectAll();
        QTest::keyClicks(f->EdTotalAmount, QStringLiteral("1200.00"));
        const int euros = f->CBCurrency->findText(QStringLiteral("Euro"), Qt::MatchContains);
        ASSERT_GE(euros, 0);
        f->CBCurrency->setCurrentIndex(euros);
        EXPECT_EQ(QStringLiteral("1200.00"), f->EdTotalAmount->text()) << "a currency chosen";
        f->CBAccount->setCurrentIndex(f->CBAccount->findText(QStringLiteral("Checking")));
        EXPECT_EQ(QStringLiteral("1200.00"), f->EdTotalAmount->text()) << "an account chosen";
        EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(0));
    const TLoan loan = StoredLoan(form.Result().id);
    EXPECT_DOUBLE_EQ(1000, loan.amount);
    EXPECT_DOUBLE_EQ(1200, loan.amountToPay);
    EXPECT_EQ(usd, loan.currencyId);

    // The terms still compute it: a new amount replaces the typed figure.
    ui::TFormEditLoan again(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        EXPECT_EQ(QStringLiteral("1,200.00"), f->EdTotalAmount->text());
        f->EdAmount->setFocus();
        f->EdAmount->selectAll();
        QTest::keyClicks(f->EdAmount, QStringLiteral("900"));
        EXPECT_EQ(QStringLiteral("900.00"), f->EdTotalAmount->text());
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(again.Execute(form.Result().id));
}

// At the editor's smallest size, with the side panels shown, the dates, the currency and the rows
// of the account list show whole in their fonts.
TEST_F(LoanEditorTest, FormShowsItsDatesCurrenciesAndAccountsWhole)
{
    AddAccount(u"Main household checking account", usd);
    Settings::GetSettings().WriteInteger(QStringLiteral("EditLoan"), QStringLiteral("RightPanelVisible"), 1);
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        f->resize(f->minimumSize());
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->size() == f->minimumSize(); }));
        for (const ui::TDateField* date : {f->EdDate, f->EdRepaymentDate})
            EXPECT_GE(date->TextRoom(), date->WidestTextWidth()) << date->objectName().toStdString();
        // A list field's own size hint holds its longest item, measured in its font.
        EXPECT_GE(f->CBCurrency->width(), f->CBCurrency->sizeHint().width());

        f->CBAccount->showPopup();
        QAbstractItemView* list = f->CBAccount->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        const QFontMetrics rows(list->font());
        const int inside = list->viewport()->width();
        for (const vemar::TAccount& a : form.Session().Accounts())
            EXPECT_GE(inside, ui::AccountItemWidth(rows, a, true, db.get())) << QString::fromStdU16String(a.name).toStdString();
        f->CBAccount->hidePopup();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    form.Execute(0);
}

TEST_F(LoanEditorTest, FormFixedAmountOffLocksTheInterestAndBadTextDisablesOk)
{
    ui::TFormEditLoan form(nullptr, db.get());
    uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
        EXPECT_EQ(QStringLiteral("6"), f->EdPercent->text());
        uitest::Click(f->CBFixed);
        EXPECT_FALSE(f->CBFixed->isChecked());
        EXPECT_TRUE(f->EdPercent->text().isEmpty());
        EXPECT_EQ(0, f->CBPercentType->currentIndex());
        EXPECT_FALSE(f->EdPercent->isEnabled());
        EXPECT_FALSE(f->EdTotalAmount->isEnabled());
        EXPECT_FALSE(f->EdPeriod->isEnabled());
        EXPECT_EQ(QStringLiteral("500.00"), f->EdTotalAmount->text());
        uitest::Click(f->CBFixed);
        EXPECT_TRUE(f->EdPercent->isEnabled());
        EXPECT_TRUE(f->EdPercent->text().isEmpty());
        // Text that is no amount keeps OK disabled and says why.
        f->EdAmount->setFocus();
        f->EdAmount->selectAll();
        QTest::keyClicks(f->EdAmount, QStringLiteral("12abc"));
        EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled());
        EXPECT_TRUE(f->LbOkReason->text().contains(QStringLiteral("12abc")));
        QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    TLoan bobs = StoredLoan(bobLoan);
    bobs.interestRate = 6;
    db->UpdateLoan(bobs);
    db->ClearUndoHistory();
    EXPECT_FALSE(form.Execute(bobLoan));
    EXPECT_EQ(0u, db->GetUndoKind());
    EXPECT_DOUBLE_EQ(500, StoredLoan(bobLoan).amount);
}

// Keys as a typist gives them, delay ms apart, to whatever has the focus; a tab character is Tab.
void TypeAsTypist(const QString& keys, int delay)
{
    const QStringList parts = keys.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::NoModifier, delay);
        if (!parts[i].isEmpty()) QTest::keyClicks(QApplication::focusWidget(), parts[i], Qt::NoModifier, delay);
    }
}

// A loan of 250 whose Date is typed at the given pace and then left by Tab.
void LendTypingTheDate(ui::TFormEditLoan* f, const char* date, int delay)
{
    f->EdAmount->setFocus();
    f->EdAmount->selectAll();
    QTest::keyClicks(f->EdAmount, QStringLiteral("250"));
    QTest::mouseClick(f->EdDate, Qt::LeftButton);
    QTest::keyClicks(f->EdDate, QString::fromLatin1(date), Qt::NoModifier, delay);
    QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
}

// The loan's Date and Repayment date take a day typed over them at any pace under the user's date
// format, a month by its name or number, with or without the day's name: the loan and its payout
// are stored on the day typed, which the field shows once left.
TEST_F(LoanEditorTest, FormStoresTheDaysTypedIntoItsDates)
{
    const struct {
        const char16_t* format;
        int delay;
        const char* date;
        const char* repayment;
    } cases[] = {
        {u"dd.MM.yyyy", 30, "20 Nov 2025", "20.11.2026"},
        {u"dd.MM.yyyy", 60, "20.11.2025", "Friday, 20 November 2026"},
        {u"yyyy-MM-dd", 20, "2025-11-20", "20 nov 2026"},
        {u"M/d/yyyy", 30, "Nov 20, 2025", "11/20/2026"},
    };
    for (const auto& c : cases) {
        const uitest::ScopedDateFormat format(c.format);
        ui::TFormEditLoan form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            LendTypingTheDate(f, c.date, c.delay);
            EXPECT_EQ(QApplication::focusWidget(), f->EdRepaymentDate) << c.date;
            EXPECT_EQ(f->EdDate->text(), ui::DateFieldLongText(vemar::ADate::Encode(2025, 10, 20))) << c.date;
            QTest::keyClicks(f->EdRepaymentDate, QString::fromLatin1(c.repayment), Qt::NoModifier, c.delay);
            EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        });
        ASSERT_TRUE(form.Execute(0)) << c.date;
        const TLoan loan = StoredLoan(form.Result().id);
        EXPECT_EQ(loan.date, vemar::ADate::Encode(2025, 10, 20)) << c.date;
        EXPECT_EQ(loan.repaymentDate, vemar::ADate::Encode(2026, 10, 20)) << c.repayment;
    }
}

// A text that names no day keeps OK disabled with the reason beside it, and nothing is stored.
TEST_F(LoanEditorTest, FormRefusesADateThatNamesNoDay)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    for (const char* typed : {"0", "10", "12", "9:30", "31/02/2026", "", "garbage"}) {
        const size_t loans = Loans();
        ui::TFormEditLoan form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            f->EdAmount->setFocus();
            f->EdAmount->selectAll();
            QTest::keyClicks(f->EdAmount, QStringLiteral("250"));
            QTest::mouseClick(f->EdRepaymentDate, Qt::LeftButton);
            QTest::keyClick(f->EdRepaymentDate, Qt::Key_Delete);
            QTest::keyClicks(f->EdRepaymentDate, QString::fromLatin1(typed), Qt::NoModifier, 20);
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            EXPECT_FALSE(f->FrameAccessRestrictions1->BtOk->isEnabled()) << typed;
            EXPECT_TRUE(f->LbOkReason->text().startsWith(QStringLiteral("Repayment date: \"%1\"").arg(QLatin1String(typed))))
                << f->LbOkReason->text().toStdString();
            QTest::keyClick(f->windowHandle(), Qt::Key_Return);
            EXPECT_TRUE(f->isVisible()) << typed << ": Return does not store either";
            QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(form.Execute(0)) << typed;
        EXPECT_EQ(Loans(), loans) << typed;
    }
}

// A loan repaid before it starts is refused with the reason while OK waits, and so is a day typed
// with another day's name, in either date; repaid on the day it starts, it is stored.
TEST_F(LoanEditorTest, FormRefusesARepaymentBeforeTheDateAndAnotherDaysName)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    const struct {
        const char* date;
        const char* repayment;
        const char* reason;
    } cases[] = {
        {"20 Nov 2027", "15 Mar 2027",
         "The loan would be due on 15.03.2027, before it starts on 20.11.2027. Choose a repayment date on or after "
         "its date."},
        {"20.11.2027", "19.11.2027", "The loan would be due on 19.11.2027, before it starts on 20.11.2027."},
        {"Monday, 20 November 2025", "20.11.2026", "Date: 20.11.2025 is a Thursday, not a Monday."},
        {"20.11.2025", "Sun 20.11.2026", "Repayment date: 20.11.2026 is a Friday, not a Sunday."},
        {"20.11.2025", "20.11.2025", ""},
    };
    for (const auto& c : cases) {
        const size_t loans = Loans();
        const bool stores = *c.reason == 0;
        ui::TFormEditLoan form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            LendTypingTheDate(f, c.date, 20);
            ASSERT_EQ(QApplication::focusWidget(), f->EdRepaymentDate);
            QTest::keyClicks(f->EdRepaymentDate, QString::fromLatin1(c.repayment), Qt::NoModifier, 20);
            QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
            EXPECT_EQ(f->FrameAccessRestrictions1->BtOk->isEnabled(), stores) << c.repayment;
            if (stores)
                EXPECT_TRUE(f->LbOkReason->text().isEmpty()) << f->LbOkReason->text().toStdString();
            else
                EXPECT_TRUE(f->LbOkReason->text().startsWith(QString::fromLatin1(c.reason)))
                    << c.date << " / " << c.repayment << ": " << f->LbOkReason->text().toStdString();
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
            if (f->isVisible()) {
                EXPECT_FALSE(stores);
                QTest::mouseClick(f->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
            }
        });
        EXPECT_EQ(form.Execute(0), stores) << c.repayment;
        EXPECT_EQ(Loans(), loans + (stores ? 1 : 0)) << c.repayment;
        if (stores) {
            const TLoan loan = StoredLoan(form.Result().id);
            EXPECT_EQ(loan.date, vemar::ADate::Encode(2025, 10, 20));
            EXPECT_EQ(loan.repaymentDate, loan.date);
        }
    }
}

// Amount, Tab, currency, Tab, an account by its letter, Tab, the date, Tab, the repayment date as it
// is (the month's last day, after the date), Tab, the name: at every pace each field gets its own keys and the loan is stored with its name.
TEST_F(LoanEditorTest, FormTypedFieldByFieldWithTabKeepsEachFieldsKeys)
{
    const uitest::ScopedDateFormat format(u"dd.MM.yyyy");
    const struct {
        int delay;
        const char* keys;
        const char16_t* name;
        int day;
    } loans[] = {
        {20, "250\t\tC\t20 Mar 2025\t\tBike for Leo", u"Bike for Leo", 20},
        {30, "300\t\tC\t21.03.2025\t\tPiano", u"Piano", 21},
        {60, "125.50\t\tC\tSaturday, 22 March 2025\t\tBoat trip", u"Boat trip", 22},
    };
    for (const auto& l : loans) {
        ui::TFormEditLoan form(nullptr, db.get());
        uitest::WhenModalOf<ui::TFormEditLoan>([&](ui::TFormEditLoan* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            ASSERT_EQ(QApplication::focusWidget(), f->EdAmount);
            TypeAsTypist(QString::fromLatin1(l.keys), l.delay);
            EXPECT_EQ(QApplication::focusWidget(), f->EdName);
            QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
        });
        ASSERT_TRUE(form.Execute(0)) << l.keys;
        const TLoan loan = StoredLoan(form.Result().id);
        EXPECT_EQ(loan.name, l.name) << l.keys;
        EXPECT_EQ(loan.date, vemar::ADate::Encode(2025, 2, static_cast<uint32_t>(l.day))) << l.keys;
        EXPECT_EQ(loan.accountId, checking) << "the account by its letter";
        EXPECT_EQ(StoredTransaction(loan.linkedTransactionId).date, loan.date) << "the payout on the loan's day";
    }
}

} // namespace
} // namespace loanstest
