// The budget tree's rows against a real temporary database: the groupings, the two views, the status
// filter, the period offsets and "Show all" as outlines; the worked example of one budget in another
// currency; the search; rows that survive a refill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BudgetFixture.h"
#include "foundation/SettingsStorage.h"
#include "platform/rowtree/RowCompare.h"
#include "store/schedules/Budgets.h"
#include "ui/planning/BudgetTreeFill.h"

namespace budgettest {
namespace {

using ui::TBudgetTreeFill;
using vemar::TBudget;

// A test sets Options or SearchText on the fill, calls Show() to query the budgets and build the
// rows, then compares the outline or looks up single rows. Options stay set between calls, so a
// loop over cases has to set each one it depends on. The fill is built on the tree and declared
// after it, which means it is destroyed first.
class BudgetTreeFillTest : public BudgetFixture {
protected:
    void SetUp() override
    {
        BudgetFixture::SetUp();
        fill = std::make_unique<TBudgetTreeFill>(tree, *db);
        std::vector<Settings::TColumn> columns;
        Settings::GetSettings().LoadColumnSettings(QStringLiteral("BudgetView_1"), columns, ui::kBudgetColumnCount);
        for (Settings::TColumn& c : columns) c.Visible = true; // every cell, for the outlines
        tree.SetColumns(columns, ui::bcName);
        // Group rows are summed in this currency, while a budget's cells stay in its own: 100
        // euros at 1.1 add 110 dollars to the Month row.
        fill->Options.MainCurrency = usd;
    }
    // Queries as the section does and fills the tree.
    void Show(bool budgetView = true, uint8_t status = 0, uint8_t completed = 0)
    {
        // The query's expenseBudgets and the fill's BudgetView both come from budgetView and have
        // to agree: one picks the budgets, the other how they are shown. Grouping, PeriodOffset,
        // ShowAll and the search text are no part of the query and act only when the rows are
        // filled.
        vemar::TBudgetQuery q;
        q.typeFilter = 1;
        q.expenseBudgets = budgetView ? 1 : 0;
        q.statusFilter = status;
        q.completed = completed;
        budgets.clear();
        db->ComputeBudgets(budgets, q);
        fill->Options.BudgetView = budgetView;
        Refill();
    }
    // Fills from budgets as they stand, without a new query, so a test can edit a period and see
    // what the rows make of it.
    void Refill()
    {
        fill->Fill(budgets);
        platform::TStandardRowComparator comparator(tree.SortColumn(), true, false);
        tree.EndRefill(&comparator);
    }
    // Gives one line per row: two spaces of indent for each level, the name, then the requested
    // cells between bars. An empty list leaves just the names, and a dimmed row ends in (dim).
    std::string Rows(const std::vector<int32_t>& types = {ui::bcInterval, ui::bcTarget, ui::bcActual, ui::bcRemainder})
    {
        return eventstest::EventsFixture::Outline(tree, types);
    }
    // Walks the tree depth first with its own stack, skips the root because it has no parent, and
    // compares the first cell's text. Children are popped last first, so of two siblings with the
    // same name the later one would be found. Returns null when no row matches.
    const platform::TRowNode* Find(const QString& name) const
    {
        std::vector<const platform::TRowNode*> stack{&tree.Root()};
        while (!stack.empty()) {
            const platform::TRowNode* n = stack.back();
            stack.pop_back();
            if (n->Parent() != nullptr && !n->Row.Cells.empty() && n->Row.Cells.front().Text == name) return n;
            for (const platform::TRowNode* c : n->Children()) stack.push_back(c);
        }
        return nullptr;
    }

    platform::TRowTree tree;
    std::unique_ptr<TBudgetTreeFill> fill;
    // Result of the last Show(). Tests may change a period here and call Refill(); the next Show()
    // discards the change.
    std::vector<TBudget> budgets;
};

TEST_F(BudgetTreeFillTest, GroupingsAndViews)
{
    struct Case {
        const char* name;
        bool budgetView;
        int grouping;
        std::string rows;
    };
    // Month adds Flat 50, Going out 650 and Groceries 100 * 1.1 = 110 to a target of 810; the
    // actual is 90 + 50 + 66 = 206, which leaves 604. Household comes before Going out despite the
    // alphabet, because category rows precede the budgets beside them. Going out has no category
    // and hangs directly under its interval.
    const std::vector<Case> cases = {
        {"budgets by category: a category brings its parents; sums in dollars, cells in the budget's currency",
         true, 1,
         "Week |  | USD50.00 | USD20.00 | USD30.00\n"
         "  Transport |  | USD50.00 | USD20.00 | USD30.00\n"
         "    Car |  | USD50.00 | USD20.00 | USD30.00\n"
         "      Fuel | 3/10/2025 - 3/16/2025 | USD50.00 | USD20.00 | USD30.00\n"
         "Month |  | USD810.00 | USD206.00 | USD604.00\n"
         "  Household |  | USD160.00 | USD156.00 | USD4.00\n"
         "    Flat | March 2025 | USD50.00 | USD90.00 | USD-40.00\n"
         "    Groceries | March 2025 | EUR100.00 | EUR60.00 | EUR40.00\n"
         "  Going out | March 2025 | USD650.00 | USD50.00 | USD600.00\n"},
        {"budgets flat", true, 0,
         "Week |  | USD50.00 | USD20.00 | USD30.00\n"
         "  Fuel | 3/10/2025 - 3/16/2025 | USD50.00 | USD20.00 | USD30.00\n"
         "Month |  | USD810.00 | USD206.00 | USD604.00\n"
         "  Flat | March 2025 | USD50.00 | USD90.00 | USD-40.00\n"
         "  Going out | March 2025 | USD650.00 | USD50.00 | USD600.00\n"
         "  Groceries | March 2025 | EUR100.00 | EUR60.00 | EUR40.00\n"},
        {"savings: what is still to save shows positive, as the chart draws it", false, 1,
         "Year |  | USD1,000.00 | USD300.00 | USD700.00\n"
         "  Holiday | 2025 | USD1,000.00 | USD300.00 | USD700.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill->Options.Grouping = c.grouping;
        Show(c.budgetView);
        EXPECT_EQ(Rows(), c.rows);
    }
}

// Row heights follow the group row's place: the first interval row 30, a later one 50.
TEST_F(BudgetTreeFillTest, RowHeightsFollowThePlaceOfTheGroupRow)
{
    fill->Options.Grouping = 1;
    Show();
    // Category rows are 29 high at either depth, Transport on the second level and Car on the
    // third; budget rows are 27.
    struct Case {
        const char* name;
        int height;
    } cases[] = {{"Week", 30}, {"Month", 50}, {"Transport", 29}, {"Car", 29}, {"Fuel", 27}, {"Flat", 27}};
    for (const Case& c : cases) {
        const platform::TRowNode* node = Find(QString::fromLatin1(c.name));
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(ui::BudgetRowHeight(*node), c.height) << c.name;
    }
}

TEST_F(BudgetTreeFillTest, StatusFilterAndPeriodOffsets)
{
    struct Case {
        const char* name;
        // With 0 no budget is filtered out. With 1 the completed flag decides: 0 keeps budgets
        // with money left, 1 the overspent ones.
        uint8_t status;
        uint8_t completed;
        int64_t offset;
        bool showAll;
        std::string rows;
    };
    // The offset counts in each budget's own interval, so -1 moves Fuel by a week and the others
    // by a month. Going out carries its remainder on: 450 left in February plus 200 gives 650 for
    // March, and 600 left then gives 800 for April. Flat starts again at 50 each month. Fuel's
    // list begins on 8/19/2024, 203 days or 29 weeks before the current week, so -40 lies outside
    // it; such rows add nothing to their group.
    const std::vector<Case> cases = {
        {"in progress: money left", 1, 0, 0, false, 
         "Week |  | USD50.00 | USD20.00 | USD30.00\n"
         "  Fuel | 3/10/2025 - 3/16/2025 | USD50.00 | USD20.00 | USD30.00\n"
         "Month |  | USD760.00 | USD116.00 | USD644.00\n"
         "  Going out | March 2025 | USD650.00 | USD50.00 | USD600.00\n"
         "  Groceries | March 2025 | EUR100.00 | EUR60.00 | EUR40.00\n"},
        {"completed: the overspent one", 1, 1, 0, false, 
         "Month |  | USD50.00 | USD90.00 | USD-40.00\n"
         "  Flat | March 2025 | USD50.00 | USD90.00 | USD-40.00\n"},
        {"previous period", 0, 0, -1, false, 
         "Week |  | USD50.00 | USD70.00 | USD-20.00\n"
         "  Fuel | 3/3/2025 - 3/9/2025 | USD50.00 | USD70.00 | USD-20.00\n"
         "Month |  | USD760.00 | USD150.00 | USD610.00\n"
         "  Flat | February 2025 | USD50.00 | USD0.00 | USD50.00\n"
         "  Going out | February 2025 | USD600.00 | USD150.00 | USD450.00\n"
         "  Groceries | February 2025 | EUR100.00 | EUR0.00 | EUR100.00\n"},
        {"next period: the accumulated target grows", 0, 0, 1, false, 
         "Week |  | USD50.00 | USD0.00 | USD50.00\n"
         "  Fuel | 3/17/2025 - 3/23/2025 | USD50.00 | USD0.00 | USD50.00\n"
         "Month |  | USD960.00 | USD0.00 | USD960.00\n"
         "  Flat | April 2025 | USD50.00 | USD0.00 | USD50.00\n"
         "  Going out | April 2025 | USD800.00 | USD0.00 | USD800.00\n"
         "  Groceries | April 2025 | EUR100.00 | EUR0.00 | EUR100.00\n"},
        {"beyond the lists with show all: dimmed rows over their whole span", 0, 0, -40, true, 
         "Week |  | USD0.00 | USD0.00 | USD0.00\n"
         "  Fuel | 8/19/2024 - 10/5/2025 |  |  |  (dim)\n"
         "Month |  | USD0.00 | USD0.00 | USD0.00\n"
         "  Flat | 10/1/2022 - 8/31/2027 |  |  |  (dim)\n"
         "  Going out | 12/1/2024 - 8/31/2027 |  |  |  (dim)\n"
         "  Groceries | 10/1/2022 - 8/31/2027 |  |  |  (dim)\n"},
    };
    fill->Options.Grouping = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both options are set on every pass, or the offset of one case would carry over into the
        // next.
        fill->Options.PeriodOffset = c.offset;
        fill->Options.ShowAll = c.showAll;
        Show(true, c.status, c.completed);
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(BudgetTreeFillTest, BeyondTheListsWithoutShowAllOnlyTheIntervalRowsStay)
{
    // Interval rows come from the queried budgets, not from the rows shown below them, so they
    // stay when no budget has a period at this offset. Category rows are not made for budgets left
    // out, even with grouping on.
    fill->Options.Grouping = 1;
    fill->Options.PeriodOffset = -40;
    Show();
    EXPECT_EQ(Rows({}), "Week\nMonth\n");
}

// The worked example: 100 EUR a month, 1 EUR = 1.1 USD, the main currency USD.
TEST_F(BudgetTreeFillTest, WorkedExample)
{
    struct Case {
        const char* name;
        double actual; // as stored: spent money is negative
        // Target, actual and remainder in euros; converted holds the same three in dollars.
        std::vector<double> cells;
        std::vector<double> converted;
        double progress;
    };
    // Stored expenses are negative and the cells turn the sign. For 120 spent the stored remainder
    // is -100 - (-120) = 20, shown as -20 euros or -22 dollars, and the progress is 120 / 100 =
    // 1.2.
    const std::vector<Case> cases = {
        {"60 spent", -60, {100, 60, 40}, {110, 66, 44}, 0.6},
        {"120 spent", -120, {100, 120, -20}, {110, 132, -22}, 1.2},
    };
    fill->Options.Grouping = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queries afresh on each pass, so the period edited for the previous case is gone.
        Show();
        auto it = std::find_if(budgets.begin(), budgets.end(), [this](const TBudget& b) { return b.GetId() == groceriesBudget; });
        ASSERT_NE(it, budgets.end());
        // The last past period is the current one, the one shown at offset 0.
        TBudget::TBudgetHistory& now = it->pastPeriods.back();
        ASSERT_EQ(now.target, -100);
        now.actual = c.actual;
        now.remainder = now.target - now.actual;
        // Not Show(), which would query again and overwrite the edited period.
        Refill();
        const platform::TRowNode* row = Find(QStringLiteral("Groceries"));
        ASSERT_NE(row, nullptr);
        const int32_t types[] = {ui::bcTarget, ui::bcActual, ui::bcRemainder};
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(tree.CellOf(row->Row, types[i])->Value, c.cells[i], 1e-9);
        EXPECT_EQ(tree.CellOf(row->Row, ui::bcTarget)->Text, QStringLiteral("EUR100.00"));
        // The row itself carries the dollar amounts that the group sums need, apart from the euro
        // values in its cells.
        EXPECT_NEAR(row->Row.Base, c.converted[0], 1e-9);
        EXPECT_NEAR(row->Row.Amount, c.converted[1], 1e-9);
        EXPECT_NEAR(row->Row.Remainder, c.converted[2], 1e-9);
        const platform::VTColumn* progress = tree.CellOf(row->Row, ui::bcProgress);
        EXPECT_NEAR(progress->Value, c.progress, 1e-9);
        // Holds at 60 percent as well: the flag marks the kind of budget, not that the target has
        // been passed.
        EXPECT_TRUE(progress->Warn) << "an expense budget draws its overflow as overspending";
        EXPECT_EQ(tree.CellOf(row->Row, ui::bcRemainder)->Warn, c.cells[2] < 0);
    }
}

// A savings budget's remainder is what is still to save: positive and not a warning while the
// target is ahead, as the chart's remainder bar shows it; saving beyond the target makes it negative,
// which is no warning either. Its group row sums alike.
TEST_F(BudgetTreeFillTest, SavingsRemainderIsWhatIsStillToSave)
{
    struct Case {
        const char* name;
        double actual; // as stored: saved money is positive
        double remainder;
    };
    // Savings are stored positive and keep their sign: 1,000 - 1,300 = -300 is shown as it is.
    const std::vector<Case> cases = {
        {"300 of 1,000 saved", 300, 700},
        {"1,000 saved", 1000, 0},
        {"1,300 saved", 1300, -300},
    };
    fill->Options.Grouping = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(false);
        // With a single savings budget the group row's sum equals the budget's own remainder,
        // which lets the loop below check both rows against one number.
        ASSERT_EQ(budgets.size(), 1u);
        TBudget::TBudgetHistory& now = budgets.front().pastPeriods.back();
        now.actual = c.actual;
        now.remainder = now.target - now.actual;
        Refill();
        const platform::TRowNode* row = Find(QStringLiteral("Holiday"));
        ASSERT_NE(row, nullptr);
        for (const platform::TRowNode* node : {row, static_cast<const platform::TRowNode*>(row->Parent())}) {
            const platform::VTColumn* cell = tree.CellOf(node->Row, ui::bcRemainder);
            ASSERT_NE(cell, nullptr);
            EXPECT_NEAR(cell->Value, c.remainder, 1e-9);
            EXPECT_FALSE(cell->Warn) << cell->Text.toStdString();
            EXPECT_NEAR(node->Row.Remainder, c.remainder, 1e-9);
        }
        EXPECT_FALSE(tree.CellOf(row->Row, ui::bcProgress)->Warn) << "saving beyond the target is no overspending";
    }
}

TEST_F(BudgetTreeFillTest, SearchKeepsMatchingRowsAndTheirGroups)
{
    // The search ignores case and keeps the category above a match. Flat and Going out drop out,
    // as do Transport and Car with Fuel, but the Week row stays although it is left empty.
    fill->Options.Grouping = 1;
    fill->SearchText = QStringLiteral("GROC");
    Show();
    EXPECT_EQ(Rows({}), "Week\nMonth\n  Household\n    Groceries\n");
}

TEST_F(BudgetTreeFillTest, CellsOfClassificationTagsAccessAndOwner)
{
    {
        // The changes are written to the database before Show(), since its query would not see
        // edits made only to these copies.
        TBudget b = StoredBudget(flatBudget);
        b.tags = {urgent};
        b.SetOwner(1, 1, bob);
        db->UpdateBudget(b);
        TBudget g = StoredBudget(groceriesBudget);
        g.tags = {urgent, later};
        db->UpdateBudget(g);
    }
    fill->Options.Grouping = 0;
    Show();
    // The category cell names just the direct category, Car and not Transport. One tag is written
    // out, while two leave the text empty, and access has icons but no text.
    EXPECT_EQ(Rows({ui::bcCategory, ui::bcTags, ui::bcAccess, ui::bcOwner}),
              "Week |  |  |  | \n"
              "  Fuel | Car |  |  | Administrator\n"
              "Month |  |  |  | \n"
              "  Flat | Household | Urgent |  | Bob\n"
              "  Going out |  |  |  | Administrator\n"
              "  Groceries | Household |  |  | Administrator\n");
    const platform::TRowNode* flat = Find(QStringLiteral("Flat"));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(tree.CellOf(flat->Row, ui::bcAccess)->ImageIndexes, (std::vector<int32_t>{ui::biHidden, ui::biReadOnly}));
    const platform::TRowNode* groceriesRow = Find(QStringLiteral("Groceries"));
    EXPECT_EQ(tree.CellOf(groceriesRow->Row, ui::bcTags)->ImageIndexes.size(), 2u) << "two tags: icons only";
}

TEST_F(BudgetTreeFillTest, ARefillKeepsTheRowsThatStay)
{
    fill->Options.Grouping = 1;
    Show();
    const platform::TRowNode* before = Find(QStringLiteral("Groceries"));
    fill->Options.PeriodOffset = -1;
    Refill();
    // Compares addresses: the same node has to be reused for February's figures, not replaced by
    // an equal one.
    EXPECT_EQ(Find(QStringLiteral("Groceries")), before);
}

} // namespace
} // namespace budgettest
