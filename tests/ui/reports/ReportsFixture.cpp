/*
 * Fills a fresh database with a fixed set of accounts, entries and transactions before each test,
 * and removes it afterwards. SetUp works from the bottom up: formats and file first, then the
 * exchange rate, accounts, category tree and loan, and last the transactions that refer to them by
 * id. Expense and Add keep the bookings short, while MarchReport and EnglishReportTexts supply
 * inputs for computing a report directly. Expected totals in the tests are sums of these amounts,
 * so changing one entry shifts several of them.
 */
#include "ReportsFixture.h"

#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

using namespace vemar;

// Leaves the destination account unset, which makes the booking an outflow; callers add payee,
// project, status or loan before storing it.
TTransaction ReportsFixture::Expense(uint64_t account, double amount, ADate date, const std::u16string& name,
                                     uint64_t category)
{
    TTransaction t;
    t.fromAccountId = account;
    t.amountOut = amount;
    t.date = date;
    t.description = name;
    t.tagged.categoryId = category;
    return t;
}

uint64_t ReportsFixture::Add(TTransaction t) { return db->AddTransaction(t); }

ui::TReportParameters ReportsFixture::MarchReport(int kind, int grouping, int graphBy)
{
    ui::TReportParameters p;
    p.kind = kind;
    p.grouping = grouping;
    p.graphBy = graphBy;
    p.first = Day(3, 1);
    p.last = Day(3, 31);
    return p;
}

ui::TReportTexts ReportsFixture::EnglishReportTexts()
{
    ui::TReportTexts texts;
    texts.months = {"January", "February", "March",     "April",   "May",      "June",
                    "July",    "August",   "September", "October", "November", "December"};
    return texts;
}

void ReportsFixture::SetUp()
{
    // A fatal failure inside a helper only leaves that helper, so the wrapper is what stops SetUp
    // here.
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Settings::GetSettings().SetFormats(QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'), QLatin1Char(','));
    db = std::make_unique<TDataBase>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("reports.xqd")));
    DeleteDefaultAccounts(*db);
    // The week start decides how March is cut: the weekly trend test counts six periods, with 25
    // March in the fifth.
    db->SetFirstDayOfWeek(0);

    db->BeginUndoStep(ukImport);
    db->GetViewState().mainCurrencyId = kUsd;
    ASSERT_TRUE(db->SetExRate(kEur, kUsd, 1.25));
    struct Account {
        uint64_t id;
        const char16_t* name;
        uint64_t currency;
        double initial;
    };
    for (const Account& a : {Account{kCash, u"Cash", kUsd, 100}, Account{kBank, u"Bank", kUsd, 1000},
                             Account{kEuro, u"Euro", kEur, 200}}) {
        auto account = std::make_unique<TAccount>();
        account->name = a.name;
        account->currencyId = a.currency;
        account->initialBalance = a.initial;
        account->sortIndex = static_cast<uint32_t>(a.id);
        db->AddEntry(std::move(account), a.id, 1);
    }
    struct Entry {
        uint64_t id, parent;
        const char16_t* name;
    };
    // Parents come before their children. Payees, family members and projects are the same type as
    // categories and differ only in the root they hang from.
    for (const Entry& e : {Entry{kFood, rootExpense, u"Food"}, Entry{kGroceries, kFood, u"Groceries"},
                           Entry{kCafe, kFood, u"Cafe"}, Entry{kOrganic, kGroceries, u"Organic"},
                           Entry{kSalary, rootIncome, u"Salary"}, Entry{kRent, rootExpense, u"Rent"},
                           Entry{kShop, rootPayees, u"Shop"}, Entry{kAnna, rootFamilyMembers, u"Anna"},
                           Entry{kTrip, rootProjects, u"Trip"}}) {
        auto c = std::make_unique<TCategory>();
        c->name = e.name;
        c->parentId = e.parent;
        db->AddEntry(std::move(c), e.id, 1);
    }
    TLoan car;
    car.name = u"Car";
    car.accountId = kBank;
    car.currencyId = kUsd;
    car.amount = 5000;
    // The id is kept because the car payment below links to it.
    loan = db->AddLoan(car);

    // February lies outside the March report but feeds its opening balance: 1350 USD of initial
    // balances - 50 + 2000 = 3300.
    TTransaction t = Expense(kBank, 50, Day(2, 10), u"Groceries", kGroceries);
    t.tagged.payeeId = kShop;
    Add(t);
    TTransaction salary;
    salary.toAccountId = kBank;
    salary.amountIn = 2000;
    salary.date = Day(2, 20);
    salary.description = u"Salary";
    salary.tagged.categoryId = kSalary;
    Add(salary);
    // Add takes its argument by value, so the same object can be changed and stored as a second
    // salary.
    salary.amountIn = 2500;
    salary.date = Day(3, 1);
    Add(salary);

    // Spaces and case differ from "Groceries" on purpose of grouping: the six series expected by
    // description require both spellings to share one, as do "Lunch" and "lunch".
    t = Expense(kCash, 12.5, Day(3, 3), u"  groceries ", kOrganic);
    t.tagged.familyMemberId = kAnna;
    t.tagged.payeeId = kShop;
    Add(t);
    t = Expense(kBank, 30, Day(3, 5), u"Lunch", kCafe);
    t.tagged.projectId = kTrip;
    Add(t);
    t = Expense(kEuro, 40, Day(3, 5), u"lunch", kCafe);
    t.tagged.projectId = kTrip;
    Add(t);

    TSplit split;
    split.date = Day(3, 6);
    split.accountId = kBank;
    split.description = u"Market";
    TTransaction part = Expense(kBank, 15, Day(3, 6), u"Groceries", kGroceries);
    part.tagged.payeeId = kShop;
    split.lines.push_back(part);
    split.lines.push_back(Expense(kBank, 5, Day(3, 6), u"Coffee", kCafe));
    ASSERT_TRUE(db->StoreSplit(split));

    // Each amount is in its own account's currency and neither is derived from the other, so a
    // transfer can gain or lose against the rate.
    const auto transfer = [this](uint64_t from, double out, uint64_t to, double in, ADate date) {
        TTransaction x;
        x.fromAccountId = from;
        x.amountOut = out;
        x.toAccountId = to;
        x.amountIn = in;
        x.date = date;
        x.description = u"Transfer";
        Add(x);
    };
    transfer(kBank, 100, kCash, 100, Day(3, 8));
    // 150 EUR are worth 187.5 USD against 200 paid; in the next one 100 EUR, worth 125 USD, bring
    // 130.
    transfer(kBank, 200, kEuro, 150, Day(3, 9));
    transfer(kEuro, 100, kBank, 130, Day(3, 11));

    t = Expense(kCash, 7, Day(3, 10), u"Uncleared past", kFood);
    t.status = TTransaction::kUncleared;
    Add(t);
    t = Expense(kBank, 300, Day(3, 12), u"Car loan");
    t.loanId = loan;
    Add(t);
    TTransaction refund;
    refund.toAccountId = kEuro;
    refund.amountIn = 20;
    refund.date = Day(3, 14);
    refund.description = u"Refund";
    Add(refund);
    // Dated after the pinned today, this one counts although uncleared, while the one of the 10th
    // does not: Food is 12.5 + 30 + 50 + 15 + 5 + 9 = 121.5 USD.
    t = Expense(kBank, 9, Day(3, 20), u"Uncleared future", kFood);
    t.status = TTransaction::kUncleared;
    Add(t);

    TScheduledTransaction rent;
    rent.fromAccountId = kBank;
    rent.amountOut = 400;
    rent.description = u"Rent";
    rent.tagged.categoryId = kRent;
    rent.schedule.kind = ScheduleRecord::kMonthly;
    // Starting on 25 March keeps February free of rent and leaves one occurrence in the reported
    // month, still ahead of the pinned today.
    rent.schedule.start = Day(3, 25);
    rent.schedule.stepOrDay = 25;
    rent.schedule.months.fill(1);
    ASSERT_NE(db->AddScheduledTransaction(rent), 0u);
}

// The database is closed and released before its folder is removed, since an open file can block
// deletion on some platforms.
void ReportsFixture::TearDown()
{
    db->CloseDataBase(true);
    db.reset();
    RemoveFolder();
}

} // namespace uitest
