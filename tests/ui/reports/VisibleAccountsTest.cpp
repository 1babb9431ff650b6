// Every section's figures for a user who may not see one account (Euro, Ann's and hidden from the
// others), and the reports' "Hidden accounts" option (accounts not shown in the lists): the Today
// summary, a budget's actual amount, and every report kind and grouping with their charts sum
// exactly the accounts the user sees. The small household of ReportsFixture.h.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "ReportsFixture.h"
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Loan.h"
#include "store/schedules/Budgets.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "ui/charts/ReportCharts.h"
#include "ui/charts/ReportData.h"
#include "ui/reports/ReportComputation.h"
#include "ui/reports/TodaySummary.h"

namespace {

using namespace ui;

// A report as text: each series' name, total and per-period amounts.
std::string Describe(const TReportData& report)
{
    std::string out;
    for (const TTrendData& s : report.Series()) {
        out += report.Name(s).toStdString() + " " + std::to_string(s.amountTotal) + ":";
        for (const auto& pair : report.Pairs(s)) out += " " + std::to_string(pair.second);
        out += "\n";
    }
    return out;
}

// The report's text without the lines of the series of that name.
std::string WithoutSeries(const std::string& described, const std::string& name)
{
    std::string out;
    size_t at = 0;
    while (at < described.size()) {
        const size_t end = described.find('\n', at);
        const std::string line = described.substr(at, end - at + 1);
        if (line.rfind(name + " ", 0) != 0) out += line;
        at = end == std::string::npos ? described.size() : end + 1;
    }
    return out;
}

// The parameter: Euro is hidden through its account group rather than its own entry.
class VisibleAccountsTest : public uitest::ReportsFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        iterations = vemar::password::DefaultIterations();
        vemar::password::SetDefaultIterations(50);
        ReportsFixture::SetUp();
        ASSERT_EQ(db->SetDataBasePassword(u"admin", u""), vemar::TPasswordStatus::Done);
        ann = AddUser(u"Ann");
        me = AddUser(u"Me");
        // A loan Ann keeps to herself, on her account.
        vemar::TLoan savings;
        savings.name = u"Ann's savings plan";
        savings.accountId = kEuro;
        savings.currencyId = kEur;
        savings.amount = savings.amountToPay = 800;
        savings.fixed = 1;
        savings.borrowed = 0;
        savings.SetOwner(0, 1, ann);
        db->AddLoan(savings);
    }
    void TearDown() override
    {
        ReportsFixture::TearDown();
        vemar::password::SetDefaultIterations(iterations);
    }

    uint64_t AddUser(const std::u16string& name) { return testsupport::AddUser(*db, name); }
    void SetAccount(uint64_t id, uint8_t hiddenFromOthers, uint64_t owner, uint8_t shown, uint64_t group = 0)
    {
        auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(id));
        account->LoadStrings(*db);
        account->SetOwner(0, hiddenFromOthers, owner);
        account->visible = shown;
        account->groupId = group;
        db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    }
    // Euro is hidden from all but Ann: its own entry, or (byGroup) the account group it is in; Me
    // logs in.
    void HideEuroFromMe(bool byGroup = false)
    {
        if (byGroup) {
            auto group = std::make_unique<vemar::TAccGroup>();
            group->name = u"Ann's";
            group->SetOwner(0, 1, ann);
            SetAccount(kEuro, 0, 0, 1, db->AddEntry(std::move(group), 0, vemar::CurrentTimestamp()));
        } else {
            SetAccount(kEuro, 1, ann, 1);
        }
        ASSERT_TRUE(db->LoginUser(me));
        ASSERT_TRUE(db->IsAccountHiddenById(kEuro));
    }
    std::string Report(int kind, int grouping, std::set<uint64_t> accounts, bool hiddenAccounts = false,
                       bool engine = true)
    {
        TReportParameters p = MarchReport(kind, grouping, pkWeek);
        p.accountIds = std::move(accounts);
        p.hiddenAccounts = hiddenAccounts;
        p.engineBalances = engine;
        TLegendStates states;
        TReportComputation computation(*db);
        computation.Compute(p, EnglishReportTexts(), states, report);
        return Describe(report);
    }
    // The figures the summary chart of the last report draws, added up.
    double SummaryChartSum() const
    {
        const TChartPlan plan = PlanSummaryChart(report, TReportChartOptions{});
        double sum = 0;
        for (double v : plan.panes.at(0).series.at(0).values) sum += v;
        return sum;
    }

    uint32_t iterations = 0;
    uint64_t ann = 0, me = 0;
    TReportData report;
};

// As Me, with nothing chosen, every kind and grouping is the report of the two accounts Me sees
// chosen by the Administrator; the balance by accounts names them alone and closes at their sum.
TEST_P(VisibleAccountsTest, EveryReportOfAUserSumsTheAccountsTheyMaySee)
{
    struct Case {
        int kind, grouping;
        bool engine;
        std::string chosen; // by the Administrator, Cash and Bank chosen
        std::string all;    // by the Administrator, nothing chosen
    };
    std::vector<Case> cases;
    for (int kind = rkSummaryIncome; kind <= rkBalance; ++kind)
        for (int grouping = rgIncomeExpenses; grouping <= rgDescription; ++grouping)
            for (bool engine : {true, false}) {
                if (!engine && kind != rkBalance && kind != rkCashFlow) continue;
                Case c{kind, grouping, engine, Report(kind, grouping, {kCash, kBank}, false, engine),
                       Report(kind, grouping, {}, false, engine)};
                cases.push_back(c);
            }
    size_t differ = 0;
    for (const Case& c : cases) differ += c.chosen != c.all ? 1 : 0;
    EXPECT_GT(differ, cases.size() / 2) << "the Euro account counts in most reports";

    HideEuroFromMe(GetParam());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.grouping) + (c.engine ? "" : " full pass"));
        // Grouped by accounts, income and expenses keep the transfers between Bank and Euro on
        // Bank's side: the Administrator's report of every account without Euro's series.
        const bool transfersKept = c.kind <= rkTrendExpenses && c.grouping == rgAccounts;
        EXPECT_EQ(Report(c.kind, c.grouping, {}, false, c.engine), transfersKept ? WithoutSeries(c.all, "Euro") : c.chosen);
        if (c.kind == rkSummaryIncome || c.kind == rkSummaryExpenses) {
            double total = 0;
            for (const TTrendData& s : report.Series()) total += s.amountTotal;
            EXPECT_NEAR(SummaryChartSum(), total, 1e-9);
        }
        // An account hidden from Me is never named, even chosen in the filter bar (which does not offer it).
        if (c.kind == rkBalance && c.grouping == rgAccounts) {
            EXPECT_EQ(Report(c.kind, c.grouping, {kCash, kBank, kEuro}, false, c.engine).find("Euro"), std::string::npos);
        }
    }
    Report(rkBalance, rgAccounts, {});
    EXPECT_EQ(Describe(report), "Overall balance 4708.500000: 5550.000000 5287.500000 5117.500000 5108.500000 "
                                "4708.500000 4708.500000\n"
                                "Bank 4521.000000: 5450.000000 5100.000000 4930.000000 4921.000000 4521.000000 "
                                "4521.000000\n"
                                "Cash 187.500000: 100.000000 187.500000 187.500000 187.500000 187.500000 187.500000\n");
}

// Grouped by accounts, a transfer counts on the side of every account the user sees, whoever sees
// the other side: as Me, Bank's expenses take the 200.00 sent to Euro and its income the 130.00 that
// came back, so that each account's income less its expenses is its cash flow, in the summaries and
// week by week in the trends, as for the Administrator.
TEST_P(VisibleAccountsTest, ByAccountsATransferCountsOnTheSideTheUserSees)
{
    const auto byAccount = [this](int kind) {
        TReportParameters p = MarchReport(kind, rgAccounts, pkWeek);
        TLegendStates states;
        TReportComputation(*db).Compute(p, EnglishReportTexts(), states, report);
        std::map<std::string, std::pair<double, std::vector<double>>> series;
        for (const TTrendData& s : report.Series()) {
            std::vector<double> amounts;
            for (const auto& pair : report.Pairs(s)) amounts.push_back(pair.second);
            series[report.Name(s).toStdString()] = {s.amountTotal, amounts};
        }
        return series;
    };
    const auto flowsAgree = [&](const std::vector<std::string>& accounts) {
        const auto income = byAccount(rkTrendIncome), expenses = byAccount(rkTrendExpenses);
        const auto flow = byAccount(rkCashFlow);
        for (const std::string& a : accounts) {
            SCOPED_TRACE(a);
            ASSERT_TRUE(income.count(a) && expenses.count(a) && flow.count(a));
            EXPECT_NEAR(income.at(a).first - expenses.at(a).first, flow.at(a).first, 1e-9);
            const auto& weeks = flow.at(a).second;
            ASSERT_EQ(income.at(a).second.size(), weeks.size());
            ASSERT_EQ(expenses.at(a).second.size(), weeks.size());
            for (size_t w = 0; w < weeks.size(); ++w)
                EXPECT_NEAR(income.at(a).second[w] - expenses.at(a).second[w], weeks[w], 1e-9) << "week " << w;
        }
    };
    flowsAgree({"Bank", "Cash", "Euro"});

    HideEuroFromMe(GetParam());
    flowsAgree({"Bank", "Cash"});
    // Bank: lunch 30, the split's 20, 100 to Cash, 200 to Euro, the car loan 300, the uncleared 9 to
    // come and the rent of the 25th, 400; income: the salary 2,500 and 130 from Euro.
    for (const auto& [kind, bank, cash] : {std::tuple{rkSummaryExpenses, 1059.0, 12.5},
                                            std::tuple{rkSummaryIncome, 2630.0, 100.0}}) {
        SCOPED_TRACE(kind);
        const auto series = byAccount(kind);
        EXPECT_EQ(series.size(), 2u);
        EXPECT_NEAR(series.at("Bank").first, bank, 1e-9);
        EXPECT_NEAR(series.at("Cash").first, cash, 1e-9);
    }
}

// "Hidden accounts" puts the accounts the lists do not show back in, and never one hidden from the
// user.
TEST_P(VisibleAccountsTest, TheHiddenAccountsOptionTakesInTheAccountsNotShown)
{
    SetAccount(kCash, 0, 0, 0); // not shown in the lists
    struct Case {
        int kind, grouping;
    } cases[] = {{rkSummaryExpenses, rgCategories}, {rkSummaryIncome, rgAccounts}, {rkTrendExpenses, rgPayee},
                 {rkCashFlow, rgIncomeExpenses}, {rkBalance, rgAccounts}, {rkBalance, rgIncomeExpenses}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.grouping));
        EXPECT_EQ(Report(c.kind, c.grouping, {}, false), Report(c.kind, c.grouping, {kBank, kEuro}));
        EXPECT_EQ(Report(c.kind, c.grouping, {}, true), Report(c.kind, c.grouping, {kCash, kBank, kEuro}));
    }
    HideEuroFromMe(GetParam());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.grouping) + " as Me");
        EXPECT_EQ(Report(c.kind, c.grouping, {}, false), Report(c.kind, c.grouping, {kBank}));
        EXPECT_EQ(Report(c.kind, c.grouping, {}, true), Report(c.kind, c.grouping, {kCash, kBank}));
    }
}

// Today's summary and a budget's actual amount leave out what Me may not see: Euro's balance, its
// loan and its lunch.
TEST_P(VisibleAccountsTest, TodayAndABudgetSumTheAccountsTheUserMaySee)
{
    vemar::TBudget food;
    food.name = u"Food";
    food.interval = vemar::TBudget::kMonth;
    food.amount = 200;
    food.currencyId = kUsd;
    food.tagged.categoryId = kFood;
    food.leaveOutUncleared = 0;
    ASSERT_NE(db->AddBudget(food), 0u);
    const auto marchActual = [this] {
        std::vector<vemar::TBudget> budgets;
        EXPECT_TRUE(db->ComputeBudgets(budgets, vemar::TBudgetQuery{}));
        EXPECT_EQ(budgets.size(), 1u);
        if (budgets.empty() || budgets.front().pastPeriods.empty()) return std::nan("");
        return budgets.front().pastPeriods.back().actual;
    };

    const TTodaySums all = ComputeTodaySums(*db, false);
    const double allActual = marchActual();
    HideEuroFromMe(GetParam());
    const TTodaySums mine = ComputeTodaySums(*db, false);
    // Euro holds 200 + 150 + 20 - 40 - 100 EUR = 230 EUR, 287.50 at 1.25; its loan 800 EUR, 1,000.00.
    EXPECT_NEAR(all.OverallBalance - mine.OverallBalance, 287.5, 1e-9);
    EXPECT_NEAR(mine.OverallBalance, 4930 + 187.5, 1e-9);
    EXPECT_NEAR(all.LoansSummary - mine.LoansSummary, 1000, 1e-9);
    // The lunch of 40 EUR (50.00) is Euro's.
    EXPECT_NEAR(marchActual() - allActual, 50, 1e-9);
}

// A loan Me sees, on Bank, counts its repayments out of Euro in Today's summary for Me as for the
// administrator: what the two read apart is Ann's own loan alone.
TEST_P(VisibleAccountsTest, TodaysLoansCountRepaymentsThroughAnAccountTheUserMayNotSee)
{
    vemar::TLoan flat;
    flat.name = u"Flat";
    flat.accountId = kBank;
    flat.currencyId = kEur;
    flat.amount = flat.amountToPay = 1000;
    flat.fixed = 1;
    flat.borrowed = 1;
    flat.date = Day(1, 10);
    flat.repaymentDate = Day(12, 10);
    const uint64_t flatId = db->AddLoan(flat);
    ASSERT_NE(flatId, 0u);
    vemar::TTransaction repayment = Expense(kEuro, 200, Day(3, 10), u"Flat repayment");
    repayment.loanId = flatId;
    repayment.currencyId = kEur;
    repayment.currencyAmount = 200;
    ASSERT_NE(Add(repayment), 0u);

    const TTodaySums all = ComputeTodaySums(*db, false);
    HideEuroFromMe(GetParam());
    const TTodaySums mine = ComputeTodaySums(*db, false);
    // The flat: 1,000 EUR borrowed, 200 EUR repaid, 800 EUR (1,000.00) owed; Ann's loan 800 EUR lent.
    std::vector<vemar::TLoan> loans;
    ASSERT_TRUE(db->QueryLoans(loans, vemar::TLoanQuery{}));
    double flatRemainder = 0;
    for (const vemar::TLoan& l : loans)
        if (l.GetId() == flatId) flatRemainder = l.remainder;
    EXPECT_NEAR(flatRemainder, -800, 1e-9);
    EXPECT_NEAR(all.LoansSummary - mine.LoansSummary, 1000, 1e-9);
}

// A loan on Euro is hidden from Me with the account: Today's loans summary leaves it out for Me, as
// it leaves out Ann's own loan.
TEST_P(VisibleAccountsTest, TodaysLoansLeaveOutALoanOnAnAccountHiddenFromTheUser)
{
    vemar::TLoan euroLoan;
    euroLoan.name = u"Euro loan";
    euroLoan.accountId = kEuro;
    euroLoan.currencyId = kEur;
    euroLoan.amount = euroLoan.amountToPay = 400;
    euroLoan.fixed = 1;
    euroLoan.borrowed = 1;
    euroLoan.date = Day(1, 10);
    euroLoan.repaymentDate = Day(12, 10);
    ASSERT_NE(db->AddLoan(euroLoan), 0u);

    const TTodaySums all = ComputeTodaySums(*db, false);
    HideEuroFromMe(GetParam());
    const TTodaySums mine = ComputeTodaySums(*db, false);
    // Ann's loan: 800 EUR lent (1,000.00); the euro loan: 400 EUR owed (-500.00).
    EXPECT_NEAR(all.LoansSummary - mine.LoansSummary, 1000 - 500, 1e-9);
    std::vector<vemar::TLoan> loans;
    ASSERT_TRUE(db->QueryLoans(loans, vemar::TLoanQuery{}));
    std::vector<std::u16string> names;
    for (const vemar::TLoan& l : loans) names.push_back(l.name);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Car"}); // the fixture's loan, on Bank
}

INSTANTIATE_TEST_SUITE_P(HiddenBy, VisibleAccountsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Group" : "Entry"; });

} // namespace
