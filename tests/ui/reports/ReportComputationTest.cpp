// The report computation on a small household (ReportsFixture.h): the series, totals and pairs of
// each kind and grouping, the drill level, the filters, the transactions kept for the window, and
// the opening balance taken from the engine's balances against the full pass.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ReportsFixture.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/charts/ReportData.h"
#include "ui/reports/ReportComputation.h"

namespace {

using namespace ui;
using vemar::ADate;

// One expected or computed series. Totals are sums of doubles, so equality allows a difference
// below 1e-9; names must match exactly. Comparing two vectors of rows therefore checks the number
// and the order of the series as well.
struct Row {
    QString name;
    double total;
    bool operator==(const Row& o) const { return name == o.name && std::fabs(total - o.total) < 1e-9; }
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row. A
// failed comparison then prints "Food 121.5" and not the bytes of the object.
void PrintTo(const Row& r, std::ostream* out) { *out << r.name.toStdString() << " " << r.total; }

// Compute fills the members below from the household in db, and the other helpers read the report
// it left. A test may compute several times; each run replaces the results, while the legend
// states carry over from one run to the next.
class ReportComputationTest : public uitest::ReportsFixture {
protected:
    // The computation object lives for one call, so whatever a test checks later is taken out into
    // members before it goes. The report and the legend states are passed in from the fixture and
    // outlive it.
    void Compute(const TReportParameters& p)
    {
        TReportComputation computation(*db);
        computation.Compute(p, texts, states, report);
        currency = computation.Currency();
        usedEngine = computation.UsedEngineBalances();
        transactions = computation.Transactions();
    }
    // Keeps the order of report.Series(), which the expected rows rely on.
    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        for (const TTrendData& s : report.Series()) rows.push_back({report.Name(s), s.amountTotal});
        return rows;
    }
    // Returns the first series with this name as a reference into the report, so it must be used
    // before the next Compute. An unknown name records a failure but does not stop the test; the
    // caller gets a placeholder.
    const TTrendData& Series(const QString& name) const
    {
        for (const TTrendData& s : report.Series())
            if (report.Name(s) == name) return s;
        ADD_FAILURE() << "no series " << name.toStdString();
        // Static, because a reference to it is returned. It is assigned anew on each miss, so a
        // change made through an earlier reference, as hide does below, is not seen by the next
        // caller.
        static TTrendData none(~0ull);
        none = TTrendData(~0ull);
        return none;
    }
    // Drops the first half of each pair and keeps the amounts in the order of the periods, to
    // compare them with a plain list.
    std::vector<double> Amounts(const QString& name) const
    {
        std::vector<double> amounts;
        for (const auto& pair : report.Pairs(Series(name))) amounts.push_back(pair.second);
        return amounts;
    }

    TReportTexts texts = EnglishReportTexts();
    // Handed to each Compute and changed by a test that hides a series. GoogleTest builds a new
    // fixture object per test, so nothing hidden in one test reaches another.
    TLegendStates states;
    TReportData report;
    uint64_t currency = 0;
    // Tells whether the last run took its opening balance from the engine or went through the
    // transactions itself.
    bool usedEngine = false;
    std::vector<vemar::TTransaction> transactions;
};

// Apart from a leading "Other", the series of categories, members, payees and projects descend by
// total: "Other" with 25 still stands before Salary with 2500. Expenses and Income keep a fixed
// order.
TEST_F(ReportComputationTest, SummariesGiveTheSeriesOfEachGroupingInOrder)
{
    // The groupings check one another. The expenses by category give 300 + 400 + 121.5 = 821.5,
    // and so do those by family member, payee, project and description. Income and expenses show
    // 834 because the 12.5 lost on a transfer is added, and 2530 = 2525 + 5 for the gain.
    struct Case {
        const char* what;
        int kind, grouping;
        std::vector<Row> rows;
        // A plain function pointer is enough, as the lambdas in the table capture nothing. Null
        // leaves the parameters of the March report as they are.
        void (*adjust)(TReportParameters&);
        // With the Euro account alone the amounts are in EUR: Food is 40. With Cash and Euro they
        // are in USD, where the same 40 EUR count as 50 at 1.25 USD per EUR, and 50 + 12.5 from
        // Cash gives 62.5.
        uint64_t currency;
    } cases[] = {
        {"expenses by categories: a loan has none, the rent is projected", rkSummaryExpenses, rgCategories,
         {{"Other", 300}, {"Rent", 400}, {"Food", 121.5}}, nullptr, kUsd},
        // The transfer of 200 USD for 150 EUR loses 12.5 and the one of 100 EUR for 130 USD gains 5:
        // neither is income or an expense of the chosen accounts.
        {"income by categories: no rate residue", rkSummaryIncome, rgCategories, {{"Other", 25}, {"Salary", 2500}},
         nullptr, kUsd},
        {"expenses by income and expenses: both series, whatever the kind", rkSummaryExpenses, rgIncomeExpenses,
         {{"Expenses", 834}, {"Income", 2530}}, nullptr, kUsd},
        {"family members", rkSummaryExpenses, rgFamily, {{"Other", 809}, {"Anna", 12.5}}, nullptr, kUsd},
        {"payee", rkSummaryExpenses, rgPayee, {{"Other", 794}, {"Shop", 27.5}}, nullptr, kUsd},
        {"projects", rkSummaryExpenses, rgProjects, {{"Other", 741.5}, {"Trip", 80}}, nullptr, kUsd},
        // Both transfers between Bank and Euro count on both sides, whether the rate lost (200 USD for
        // 150 EUR) or gained (100 EUR for 130 USD).
        {"expenses by accounts: transfers out of a chosen account count", rkSummaryExpenses, rgAccounts,
         {{"Bank", 1059}, {"Euro", 175}, {"Cash", 12.5}}, nullptr, kUsd},
        {"income by accounts: transfers into a chosen account count", rkSummaryIncome, rgAccounts,
         {{"Bank", 2630}, {"Euro", 212.5}, {"Cash", 100}}, nullptr, kUsd},
        {"expenses by accounts of two chosen accounts: the transfer to Cash leaves the set", rkSummaryExpenses,
         rgAccounts, {{"Bank", 959}, {"Euro", 175}},
         [](TReportParameters& p) { p.accountIds = {kBank, kEuro}; }, kUsd},
        {"income by accounts of two chosen accounts", rkSummaryIncome, rgAccounts, {{"Bank", 2630}, {"Euro", 212.5}},
         [](TReportParameters& p) { p.accountIds = {kBank, kEuro}; }, kUsd},
        // Blanks and letter case do not part descriptions; the series are ordered by their totals,
        // not in the order their descriptions were met.
        {"descriptions by total", rkSummaryExpenses, rgDescription,
         {{"Rent", 400}, {"Car loan", 300}, {"Lunch", 80}, {"  groceries ", 27.5}, {"Uncleared future", 9}, {"Coffee", 5}},
         nullptr, kUsd},
        {"drilled into Food: what is booked on Food itself is Other", rkSummaryExpenses, rgCategories,
         {{"Other", 9}, {"Cafe", 85}, {"Groceries", 27.5}}, [](TReportParameters& p) { p.drillLevel = kFood; }, kUsd},
        {"drilled into Groceries", rkSummaryExpenses, rgCategories, {{"Other", 15}, {"Organic", 12.5}},
         [](TReportParameters& p) { p.drillLevel = kGroceries; }, kUsd},
        {"drilled and grouped by accounts: nothing counts", rkSummaryExpenses, rgAccounts, {},
         [](TReportParameters& p) { p.drillLevel = kFood; }, kUsd},
        {"uncleared only, past ones too", rkSummaryExpenses, rgCategories, {{"Food", 16}},
         [](TReportParameters& p) { p.statusOn = true; p.status = 0; }, kUsd},
        {"without loans", rkSummaryExpenses, rgCategories, {{"Rent", 400}, {"Food", 121.5}},
         [](TReportParameters& p) { p.loans = false; }, kUsd},
        {"without transfers", rkSummaryExpenses, rgAccounts, {{"Bank", 759}, {"Euro", 50}, {"Cash", 12.5}},
         [](TReportParameters& p) { p.transfers = false; }, kUsd},
        {"one account chosen: its currency", rkSummaryExpenses, rgCategories, {{"Food", 40}},
         [](TReportParameters& p) { p.accountIds = {kEuro}; }, kEur},
        {"two accounts of two currencies: the main one; transfers across the set left out", rkSummaryExpenses,
         rgCategories, {{"Food", 62.5}}, [](TReportParameters& p) { p.accountIds = {kCash, kEuro}; }, kUsd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that an adjustment such as a drill level does not leak into
        // the next one.
        TReportParameters p = MarchReport(c.kind, c.grouping);
        if (c.adjust) c.adjust(p);
        Compute(p);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(currency, c.currency);
        // A summary has no periods, hence no labels even when it has series.
        EXPECT_TRUE(report.Labels().empty());
    }
}

// The total of a balance series is its last value, 4996, while the total of a flow is the sum over
// the periods: 2530 - 834 = 1696.
TEST_F(ReportComputationTest, BalanceByIncomeAndExpensesCarriesTheRunningBalanceFromBeforeThePeriod)
{
    // The same numbers are expected from both ways of finding the opening balance, and usedEngine
    // proves that the requested way was really taken.
    for (bool engine : {true, false}) {
        SCOPED_TRACE(engine ? "engine balances" : "full pass");
        TReportParameters p = MarchReport(rkBalance, rgIncomeExpenses, pkWeek);
        p.engineBalances = engine;
        Compute(p);
        EXPECT_EQ(usedEngine, engine);
        EXPECT_EQ(Rows(), (std::vector<Row>{{"Expenses", -834}, {"Income", 2530}, {"Running balance", 4996},
                                            {"Cash flow", 1696}}));
        // Weeks run from Monday to Sunday and are cut at the ends of the period: 1 March 2025 is a
        // Saturday, so the first week has two days, and the last is Monday the 31st alone.
        EXPECT_EQ(report.Labels(), (QStringList{"1.03 - 2.03", "3.03 - 9.03", "10.03 - 16.03", "17.03 - 23.03",
                                                "24.03 - 30.03", "31.03 - 31.03"}));
        // March opens with 3300. Adding the cash flow of each week gives 3300 + 2500 = 5800, then
        // 5800 - 125 = 5675, 5675 - 270 = 5405, and so on; the last week has no flow and repeats
        // 4996.
        EXPECT_EQ(Amounts("Running balance"), (std::vector<double>{5800, 5675, 5405, 5396, 4996, 4996}));
        EXPECT_EQ(Amounts("Cash flow"), (std::vector<double>{2500, -125, -270, -9, -400, 0}));
        // Expenses are negative in a balance report, unlike in an expense report. In the third
        // week -300 and the income of 30 make the cash flow of -270.
        EXPECT_EQ(Amounts("Expenses"), (std::vector<double>{0, -125, -300, -9, -400, 0}));
        EXPECT_EQ(Amounts("Income"), (std::vector<double>{2500, 0, 30, 0, 0, 0}));
        EXPECT_EQ(Series("Running balance").colour, kRunningBalanceColour);
        EXPECT_EQ(Series("Expenses").ownColour, 1);
    }
}

// A balance by accounts includes what was there before the period, a cash flow by accounts does
// not: the overall 4996 and 1696 differ by the 3300 held at the end of February. The running
// balance of a cash flow by income and expenses does carry the opening amount: 1350 + 2000 - 50 =
// 3300 for February.
TEST_F(ReportComputationTest, TrendsGiveOnePairPerPeriod)
{
    struct Case {
        const char* what;
        int kind, grouping, graphBy;
        ADate first, last;
        // In the balance by categories the rows add up to 3646, not to 4996: the missing 1350 is
        // the opening balance. Salary is 4500 because the balance also takes in February's 2000
        // besides March's 2500.
        std::vector<Row> rows;
        QStringList labels;
        QString series; // one series' amounts per period
        // A period without transactions still has its entry, as the second quarter with 0 shows.
        std::vector<double> amounts;
    } cases[] = {
        {"balance by accounts: Overall balance first, then closing balances", rkBalance, rgAccounts, pkMonth, Day(3, 1),
         Day(3, 31), {{"Overall balance", 4996}, {"Bank", 4521}, {"Euro", 287.5}, {"Cash", 187.5}}, {"March 2025"},
         "Euro", {287.5}},
        {"cash flow by accounts starts at the period", rkCashFlow, rgAccounts, pkMonth, Day(3, 1), Day(3, 31),
         {{"Overall balance", 1696}, {"Bank", 1571}, {"Cash", 87.5}, {"Euro", 37.5}}, {"March 2025"}, "Bank", {1571}},
        {"cash flow by income and expenses has a running balance", rkCashFlow, rgIncomeExpenses, pkMonth, Day(2, 1),
         Day(3, 31), {{"Expenses", -884}, {"Income", 4530}, {"Running balance", 4996}, {"Cash flow", 3646}},
         {"February 2025", "March 2025"}, "Running balance", {3300, 4996}},
        {"expenses by categories per month", rkTrendExpenses, rgCategories, pkMonth, Day(2, 1), Day(3, 31),
         {{"Other", 300}, {"Rent", 400}, {"Food", 171.5}}, {"February 2025", "March 2025"}, "Food", {50, 121.5}},
        // The opening rows carry no category.
        {"balance by categories has Other", rkBalance, rgCategories, pkMonth, Day(3, 1), Day(3, 31),
         {{"Other", -282.5}, {"Salary", 4500}, {"Food", -171.5}, {"Rent", -400}}, {"March 2025"}, "Salary", {4500}},
        {"income by quarter", rkTrendIncome, rgCategories, pkQuarter, Day(1, 1), Day(6, 30),
         {{"Other", 25}, {"Salary", 4500}}, {"Q1 2025", "Q2 2025"}, "Salary", {4500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportParameters p = MarchReport(c.kind, c.grouping, c.graphBy);
        p.first = c.first;
        p.last = c.last;
        Compute(p);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(report.Labels(), c.labels);
        EXPECT_EQ(report.PeriodCount(), report.Labels().size());
        // Compared exactly, without the tolerance of Row. The expected amounts are whole numbers
        // or halves, which a double holds without rounding.
        EXPECT_EQ(Amounts(c.series), c.amounts);
    }
}

// In January the household has its opening balances but no transactions yet, so all 31 days must
// show the same 1350. An empty list of transactions must not lead to a report without periods.
TEST_F(ReportComputationTest, ABalanceBeforeTheFirstTransactionHasAPeriodPerLabelAndListsNothing)
{
    for (int grouping : {rgIncomeExpenses, rgAccounts}) {
        for (bool engine : {true, false}) {
            // The last digit of the trace is 1 for engine balances and 0 for the full pass; the
            // digits before it are the grouping.
            SCOPED_TRACE(grouping * 10 + engine);
            TReportParameters p = MarchReport(rkBalance, grouping, pkDay);
            p.first = Day(1, 1);
            p.last = Day(1, 31);
            p.engineBalances = engine;
            Compute(p);
            EXPECT_EQ(report.PeriodCount(), 31);
            EXPECT_EQ(report.Labels().size(), 31);
            // The two groupings give the balance series different names.
            EXPECT_EQ(Amounts(grouping == rgAccounts ? "Overall balance" : "Running balance"),
                      std::vector<double>(31, 1350));
            EXPECT_TRUE(transactions.empty());
        }
    }
}

// Runs each case twice, with the engine's balances and without, and compares the two reports
// series by series and period by period. No amounts are written down here; the full pass is the
// reference.
TEST_F(ReportComputationTest, TheEngineBalanceEqualsTheFullPass)
{
    struct Case {
        const char* what;
        int kind, grouping, graphBy;
        ADate first, last;
        std::set<uint64_t> accounts;
    } cases[] = {
        {"balance by income and expenses per day", rkBalance, rgIncomeExpenses, pkDay, Day(3, 1), Day(3, 31), {}},
        {"balance by accounts per week", rkBalance, rgAccounts, pkWeek, Day(3, 1), Day(3, 31), {}},
        {"cash flow by income and expenses", rkCashFlow, rgIncomeExpenses, pkMonth, Day(2, 1), Day(3, 31), {}},
        {"a period after today", rkBalance, rgAccounts, pkDay, Day(4, 1), Day(4, 30), {}},
        {"two accounts, transfers across the set", rkBalance, rgIncomeExpenses, pkDay, Day(3, 10), Day(3, 31),
         {kBank, kEuro}},
        {"a period before the first transaction", rkBalance, rgIncomeExpenses, pkDay, Day(1, 1), Day(1, 31), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportParameters p = MarchReport(c.kind, c.grouping, c.graphBy);
        p.first = c.first;
        p.last = c.last;
        p.accountIds = c.accounts;
        Compute(p);
        // If the first run had silently fallen back to the full pass, the comparison would set
        // that pass against itself and prove nothing. The check after the second run guards the
        // other side.
        ASSERT_TRUE(usedEngine);
        // A copy, because the next Compute fills the same report and transactions again.
        const TReportData engine = report;
        const std::vector<vemar::TTransaction> listed = transactions;
        p.engineBalances = false;
        Compute(p);
        ASSERT_FALSE(usedEngine);
        // Fatal, since the loop uses one index for both reports. Pairing by index also makes a
        // different order of series fail on the names.
        ASSERT_EQ(engine.Series().size(), report.Series().size());
        for (size_t i = 0; i < report.Series().size(); ++i) {
            const TTrendData& a = engine.Series()[i];
            const TTrendData& b = report.Series()[i];
            EXPECT_EQ(engine.Name(a), report.Name(b));
            // The two ways add the amounts in different orders, so their sums may differ by
            // rounding.
            EXPECT_NEAR(a.amountTotal, b.amountTotal, 1e-9);
            const auto pa = engine.Pairs(a), pb = report.Pairs(b);
            ASSERT_EQ(pa.size(), pb.size());
            for (size_t k = 0; k < pa.size(); ++k) EXPECT_NEAR(pa[k].second, pb[k].second, 1e-9) << engine.Name(a).toStdString();
        }
        EXPECT_EQ(listed.size(), transactions.size());
    }
    TReportParameters p = MarchReport(rkBalance, rgAccounts);
    // The request for engine balances is left as it was in the cases above, where they were used.
    // Leaving out the loans is thus what forces the full pass.
    p.loans = false;
    Compute(p);
    EXPECT_FALSE(usedEngine); // a left-out transaction changes the balance before the period
}

TEST_F(ReportComputationTest, TheTransactionsKeptAreThoseOfThePeriodThatTheReportTookIn)
{
    // Reads the member at the time of the call, so it reflects the latest Compute.
    const auto descriptions = [this] {
        std::vector<std::u16string> list;
        for (const vemar::TTransaction& t : transactions) list.push_back(t.description);
        return list;
    };
    Compute(MarchReport(rkSummaryExpenses, rgCategories));
    // The list holds single transactions with their descriptions as written: "Lunch" and "lunch"
    // both appear here, though the grouping by description joins them into one series.
    EXPECT_EQ(descriptions(), (std::vector<std::u16string>{u"  groceries ", u"Lunch", u"lunch", u"Groceries", u"Coffee",
                                                           u"Uncleared past", u"Car loan", u"Uncleared future", u"Rent"}));
    // The last entry is the projected rent, which a non-zero occurrence marks as coming from a
    // schedule.
    EXPECT_EQ(transactions.back().occurrence, 1);

    // The balance read February and the opening balances; the window shows March only.
    Compute(MarchReport(rkBalance, rgIncomeExpenses));
    EXPECT_EQ(transactions.size(), 14u);
    for (const vemar::TTransaction& t : transactions) {
        EXPECT_GE(t.date, Day(3, 1));
        // An opening balance row has neither an id nor an occurrence. A projected transaction may
        // lack the id but has its occurrence, so either one is enough.
        EXPECT_TRUE(t.GetId() != 0 || t.occurrence != 0);
    }
}

TEST_F(ReportComputationTest, LegendStatesBelongToOneKindAndGroupingAndDescriptionsGoByText)
{
    // Does what hiding a series in the legend amounts to: marks it and records the mark in states,
    // from which the next Compute restores it. The cast is allowed because the series belongs to
    // the fixture's own non-const report.
    const auto hide = [this](const QString& name) {
        TTrendData& s = const_cast<TTrendData&>(Series(name));
        s.shown = 0;
        states.Remember(report, s, false);
    };
    const auto hidden = [this] {
        std::vector<QString> names;
        for (const TTrendData& s : report.Series())
            if (s.shown == 0) names.push_back(report.Name(s));
        return names;
    };

    Compute(MarchReport(rkSummaryExpenses, rgIncomeExpenses));
    hide("Expenses");
    Compute(MarchReport(rkSummaryExpenses, rgIncomeExpenses));
    EXPECT_EQ(hidden(), std::vector<QString>{"Expenses"}); // a recomputation keeps it
    Compute(MarchReport(rkSummaryExpenses, rgDescription));
    EXPECT_TRUE(hidden().empty()); // key 1 is another series here

    Compute(MarchReport(rkBalance, rgCategories));
    hide("Other");
    Compute(MarchReport(rkBalance, rgAccounts));
    EXPECT_TRUE(hidden().empty()); // "Overall balance" is key 0 too

    // From 4 March the groceries of 3 March are left out: "Lunch" is the first description met and
    // the split's "Groceries" takes the number "Lunch" had. The hidden description stays hidden, the
    // other one with its old number is shown.
    Compute(MarchReport(rkSummaryExpenses, rgDescription));
    hide("Lunch");
    // Kept by value, as the next Compute replaces the series it comes from.
    const uint64_t lunchKey = Series("Lunch").key;
    TReportParameters p = MarchReport(rkSummaryExpenses, rgDescription);
    p.first = Day(3, 4);
    Compute(p);
    // These two checks secure the premise. Unless the number of "Lunch" really passed to
    // "Groceries", the test could not tell remembering by text from remembering by number.
    ASSERT_NE(Series("Lunch").key, lunchKey);
    ASSERT_EQ(Series("Groceries").key, lunchKey);
    EXPECT_EQ(hidden(), std::vector<QString>{"Lunch"});
    // Of the 27.5 for groceries, the 12.5 of 3 March drop out. The series is now called
    // "Groceries" and not "  groceries ", as it takes the spelling met first.
    EXPECT_EQ(Series("Groceries").amountTotal, 15);
}

} // namespace
