/*
 * Fills the database with accounts, list entries and four loans whose sums and dates the section's
 * tests rely on. Accounts come first, since loans refer to them by id, and AddRepayment reads the
 * stored loan for its account, currency and direction. To change a loan, SetUp edits the copy that
 * StoredLoan returns and stores it with UpdateLoan.
 */
#include "LoansFixture.h"

#include "model/Account.h"
#include "model/Category.h"
#include "model/CurrencyTable.h"
#include "model/ScheduledTransaction.h"

namespace loanstest {

using vemar::ADate;

void LoansFixture::SetUp()
{
    PlanningFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the rest must not run on a
    // half-made fixture.
    if (HasFatalFailure()) return;
    usd = vemar::kFirstBuiltInCurrencyId;
    eur = vemar::kFirstBuiltInCurrencyId + 1;
    db->GetViewState().mainCurrencyId = usd;
    db->SetExRate(eur, usd, 1.1);
    checking = AddAccount(u"Checking", usd);
    euroAccount = AddAccount(u"Euro account", eur);
    banks = AddListEntry(u"Banks", 8);
    family = AddListEntry(u"Family", 8);
    bob = AddListEntry(u"Bob", 7);
    kate = AddListEntry(u"Kate", 6);

    carLoan = AddLoan(u"Car loan", true, 1000, usd, checking);
    // 23 x 41.67 makes 958.41, so the 41.59 below ends on exactly 1,000. The dates run from 700 to
    // 40 days ago, after the loan's own date.
    for (int i = 0; i < 23; ++i) AddRepayment(carLoan, 41.67, today - 700 + 30 * i);
    AddRepayment(carLoan, 41.59, today - 10);

    flat = AddLoan(u"Flat in Lyon", true, 2000, eur, euroAccount);
    AddRepayment(flat, 600, today - 60);
    AddRepayment(flat, 500, today - 30);

    bobLoan = AddLoan(u"Loan to Bob", false, 500, usd, checking);
    AddRepayment(bobLoan, 200, today - 5);
    vemar::TLoan bobsLoan = StoredLoan(bobLoan);
    bobsLoan.tagged.payeeId = bob;
    // Months count from 0, so 5 is June. Payments of 1 April, 1 May and 1 June fall before this
    // day, 1 July after it.
    bobsLoan.repaymentDate = ADate::Encode(2025, 5, 30); // 30 June
    db->UpdateLoan(bobsLoan);
    vemar::TScheduledTransaction monthly;
    monthly.toAccountId = checking;
    monthly.amountIn = monthly.currencyAmount = 50;
    monthly.currencyId = usd;
    monthly.loanId = bobLoan;
    monthly.description = u"Bob pays back";
    monthly.schedule.kind = vemar::ScheduleRecord::kMonthly;
    monthly.schedule.start = ADate::Encode(2025, 3, 1); // 1 April
    monthly.schedule.stepOrDay = 1;
    monthly.schedule.months.fill(1);
    monthly.date = monthly.schedule.start;
    bobSchedule = db->AddScheduledTransaction(monthly);

    tuition = AddLoan(u"Kate's tuition", false, 300, eur, euroAccount);
    vemar::TLoan kates = StoredLoan(tuition);
    kates.tagged.categoryId = family;
    kates.tagged.familyMemberId = kate;
    kates.interestRate = 7.5;
    db->UpdateLoan(kates);
    for (uint64_t id : {carLoan, flat}) {
        vemar::TLoan loan = StoredLoan(id);
        loan.tagged.categoryId = banks;
        db->UpdateLoan(loan);
    }
    // An Undo in a test then takes back the test's own step, not part of this setup.
    db->ClearUndoHistory();
}

uint64_t LoansFixture::AddAccount(const std::u16string& name, uint64_t currency)
{
    auto a = std::make_unique<vemar::TAccount>();
    a->name = name;
    a->currencyId = currency;
    return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
}

uint64_t LoansFixture::AddLoan(const std::u16string& name, bool borrowed, double amount, uint64_t currency,
                               uint64_t account)
{
    vemar::TLoan loan;
    loan.name = name;
    loan.borrowed = borrowed ? 1 : 0;
    loan.amount = loan.amountToPay = amount;
    loan.currencyId = currency;
    loan.accountId = account;
    // With today on 12 March 2025 the term runs from 23 March 2023 to 12 March 2026: 36 monthly
    // parts, 55.56 each for the flat's 2,000.
    loan.date = today - 720;
    loan.repaymentDate = today + 365;
    return db->AddLoan(loan);
}

uint64_t LoansFixture::AddRepayment(uint64_t loanId, double amount, ADate day)
{
    const vemar::TLoan loan = StoredLoan(loanId);
    vemar::TTransaction t;
    (loan.borrowed != 0 ? t.fromAccountId : t.toAccountId) = loan.accountId;
    (loan.borrowed != 0 ? t.amountOut : t.amountIn) = amount;
    t.currencyId = loan.currencyId;
    // The account's amount and the loan's are one figure, which holds only while the loan's
    // account is in the loan's currency.
    t.currencyAmount = amount;
    t.loanId = loanId;
    t.date = day;
    t.description = u"Repayment";
    return db->AddTransaction(t);
}

vemar::TLoan LoansFixture::StoredLoan(uint64_t id)
{
    const vemar::TBaseEntry* e = db->FindEntry(id, vemar::tblObjects);
    EXPECT_TRUE(e != nullptr && e->GetType() == vemar::etLoan) << id;
    // EXPECT_TRUE records the failure but goes on, so this keeps the cast below from a null or
    // another type.
    if (e == nullptr || e->GetType() != vemar::etLoan) return {};
    vemar::TLoan copy(static_cast<const vemar::TLoan&>(*e));
    copy.LoadStrings(*db);
    return copy;
}

vemar::TTransaction LoansFixture::StoredTransaction(uint64_t id)
{
    // The cast gives null for an unknown id and for an entry of another type, so one check covers
    // both.
    const auto* e = dynamic_cast<const vemar::TTransactionRecord*>(db->FindEntry(id, vemar::tblTransactions));
    EXPECT_NE(e, nullptr) << id;
    if (e == nullptr) return {};
    vemar::TTransaction copy(*e);
    copy.LoadStrings(*db);
    return copy;
}

} // namespace loanstest
