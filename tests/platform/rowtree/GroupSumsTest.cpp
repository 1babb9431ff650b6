/*
 * Checks how figures climb a tree of rows: entries carry amounts, and SumGroupRows with a sums
 * object for transactions, budgets, loans or events fills in the groups above them. Each test
 * builds its rows under tree.Root(), sets the raw figures on the entries, runs the sums and then
 * reads both the row fields and the texts of the cells. The order matters: the fill is opened in
 * SetUp, the figures must be set before the sums run, and EndRefill, where a test calls it, comes
 * after them, since it drops the rows no longer present.
 */
#include <gtest/gtest.h>

#include "TreeFixture.h"

namespace {

using namespace platformtest;

// Fixed formatter with two decimals, so the expected texts don't depend on the locale; the symbol
// shows which columns ask for one.
QString Money(double amount, bool withSymbol)
{
    return QString::number(amount, 'f', 2) + (withSymbol ? QStringLiteral(" $") : QString());
}

// Columns 0 .. 29 all visible, so that every member's cells exist.
std::vector<Settings::TColumn> AllColumns()
{
    std::vector<Settings::TColumn> columns;
    for (int type = 0; type < 30; ++type) {
        Settings::TColumn c;
        c.ColumnType = type;
        c.Visible = true;
        c.Width = 50;
        columns.push_back(c);
    }
    return columns;
}

class GroupSumsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.SetColumns(AllColumns(), 0);
        // Rows are found or added within an open fill; a test that wants a second fill has to end
        // this one first.
        tree.BeginRefill();
    }
    // Adds a row and derives its figures from the signed amount: -50 gives Base 50 and Debit 50,
    // while 100 gives Base 100 and Debit 0. Credit, tax and net amount stay untouched, so a test
    // that needs them sets them itself. The key must be unique below the parent, or the existing
    // row is found again and overwritten.
    TRowNode& Entry(TRowNode& parent, uint64_t key, double amount, bool awaiting = false, int32_t kind = rkEntry)
    {
        TRowNode& node = tree.FindOrAddRow(parent, {kind, 0, key});
        node.Row.Amount = amount;
        node.Row.Base = amount < 0 ? -amount : amount;
        node.Row.Awaiting = awaiting;
        node.Row.Debit = amount < 0 ? -amount : 0;
        return node;
    }
    // The type must be one of the columns set up in SetUp, as the cell is dereferenced without a
    // check.
    QString Text(TRowNode& node, int32_t type) { return tree.CellOf(node.Row, type)->Text; }

    // The tests hold references to nodes while adding further rows, so a node has to keep its
    // address as the tree grows.
    TRowTree tree;
};

TEST_F(GroupSumsTest, TransactionsOfMixedSignsShareTheirGroupByOneMeasure)
{
    TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
    TRowNode& mixed = tree.FindOrAddRow(group, {rkSubGroup, gcCategory, 100});
    TRowNode& plus = Entry(mixed, 1, 100);
    TRowNode& minus = Entry(mixed, 2, -50);
    TRowNode& other = tree.FindOrAddRow(group, {rkSubGroup, gcCategory, 101});
    Entry(other, 3, -50);
    TTransactionSums sums(Money);
    SumGroupRows(tree, sums);

    // The amount is signed, 100 - 50 = 50, but the base adds absolute values, 100 + 50 = 150. The
    // shares are taken from the base: 100 / 150 is 67% and 50 / 150 is 33%.
    EXPECT_EQ(mixed.Row.Amount, 50);
    EXPECT_EQ(mixed.Row.Base, 150);
    EXPECT_EQ(Text(plus, 23), QStringLiteral("67%"));
    EXPECT_EQ(Text(minus, 23), QStringLiteral("33%"));
    // In the group both sub-groups weigh by their absolute amounts (50 and 50), not by their own
    // bases (150 and 50): the shares add up to 100 and none is cut.
    EXPECT_EQ(group.Row.Base, 100);
    EXPECT_EQ(Text(mixed, 23), QStringLiteral("50%"));
    EXPECT_EQ(Text(other, 23), QStringLiteral("50%"));
    EXPECT_EQ(tree.CellOf(mixed.Row, 23)->IntValue, 50);
    EXPECT_EQ(Text(group, 23), QString()); // top-level rows get no share
    // The sub-groups' 50 and -50 cancel out; a sum of zero over present rows is still written,
    // unlike the blank of a group without rows.
    EXPECT_EQ(Text(group, 3), QStringLiteral("0.00"));
    // Only the -50 entry has a debit, so the 100 beside it doesn't reduce the figure.
    EXPECT_EQ(Text(mixed, 12), QStringLiteral("50.00 $"));
}

TEST_F(GroupSumsTest, AwaitingRowsCountButAddNothingExceptBelowASplit)
{
    TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    TRowNode& waiting = tree.FindOrAddRow(group, {rkSubGroup, gcCategory, 100});
    TRowNode& entry = Entry(waiting, 1, 40, true);
    TRowNode& split = tree.FindOrAddRow(group, {rkSplit, 0, 50});
    // The same awaiting flag has the opposite effect here: below a split the 30 counts, giving 30
    // + 20 = 50.
    Entry(split, 2, 30, true);
    Entry(split, 3, 20);
    TTransactionSums sums(Money);
    SumGroupRows(tree, sums);

    EXPECT_TRUE(waiting.Row.Present); // its group survives
    EXPECT_EQ(waiting.Row.PresentChildren, 1);
    EXPECT_EQ(waiting.Row.Amount, 0);
    // The only row of its group adds nothing, so there is no total to take a share of; the result
    // is 0% and not a failed division.
    EXPECT_EQ(Text(entry, 23), QStringLiteral("0%"));
    EXPECT_EQ(split.Row.Amount, 50);
    EXPECT_EQ(Text(waiting, 12), QString()); // a zero debit shows nothing
    // The blank cell is still a number cell, so an empty text doesn't mean the cell was left
    // unwritten.
    EXPECT_EQ(tree.CellOf(waiting.Row, 12)->CellKind, TCellKind::Number);
    EXPECT_EQ(Text(split, 15), QStringLiteral("0"));
}

// A group left without a present row (a search, or rows of the last fill that this one left out)
// stays, and reads as a group that never had rows: no figure, where a sum would write 0.00.
TEST_F(GroupSumsTest, EmptySubGroupsLoseTheirMarkAndGroupsStay)
{
    TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
    TRowNode& emptied = tree.FindOrAddRow(group, {rkSubGroup, gcCategory, 100});
    TRowNode& filtered = Entry(emptied, 1, -10);
    filtered.Row.Present = false; // the list's search left it out
    TRowNode& income = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    Entry(income, 2, 10).Row.Present = false; // a row of the last fill, left out by this one
    TRowNode& never = tree.FindOrAddRow(tree.Root(), {rkGroup, gcTransfers, 3});
    TTransactionSums sums(Money);
    SumGroupRows(tree, sums);
    // A sub-group lives only through its present rows, while the top-level groups below keep their
    // mark without any.
    EXPECT_FALSE(emptied.Row.Present);
    for (TRowNode* stays : {&group, &income, &never}) {
        EXPECT_TRUE(stays->Row.Present);
        EXPECT_EQ(Text(*stays, 3), QString());
        EXPECT_EQ(stays->Row.Amount, 0);
    }
    tree.EndRefill(nullptr);
    // EndRefill removed the emptied sub-group along with its filtered entry, leaving the group
    // itself bare.
    EXPECT_TRUE(group.HasChildren() == false);
}

// A group whose rows of the last fill all went reads as one that never had rows in every column of
// figures, the tax and the net amount as much as the amount, not the figures it wrote before.
TEST_F(GroupSumsTest, AGroupWhoseRowsAllWentShowsNoFigureInAnyColumn)
{
    const struct {
        int32_t type;
        const char* name;
    } columns[] = {{3, "amount"}, {12, "debit"}, {13, "credit"}, {17, "tax"}, {18, "net amount"}};
    TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
    TRowNode& bought = Entry(group, 1, -12);
    bought.Row.Tax = 2;
    bought.Row.NetAmount = -10;
    TRowNode& returned = Entry(group, 2, 5);
    returned.Row.Credit = 5;
    returned.Row.NetAmount = 5;
    TTransactionSums sums(Money);
    SumGroupRows(tree, sums);
    // Makes sure the first pass wrote something in every listed column; otherwise the blanks
    // expected after the second pass would prove nothing about clearing.
    for (const auto& c : columns) EXPECT_FALSE(Text(group, c.type).isEmpty()) << c.name << " written first";
    bought.Row.Present = false;
    returned.Row.Present = false;
    // The second pass runs on the same tree with no new fill, so the old figures go only if the
    // sums clear them.
    SumGroupRows(tree, sums);
    EXPECT_TRUE(group.Row.Present);
    for (const auto& c : columns) EXPECT_EQ(Text(group, c.type), QString()) << c.name;
}

TEST_F(GroupSumsTest, WithoutAFormatterNothingIsSummed)
{
    TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
    Entry(group, 1, -10);
    TTransactionSums sums(nullptr);
    SumGroupRows(tree, sums);
    EXPECT_EQ(group.Row.Amount, 0);
    // Even the count of children stays at 0 although the entry is present: without a formatter the
    // whole pass is skipped, not just the texts.
    EXPECT_EQ(group.Row.PresentChildren, 0);
}

TEST_F(GroupSumsTest, BudgetsAndLoansShowProgressAndPassTheOverflowColourDown)
{
    TRowNode& budgets = tree.FindOrAddRow(tree.Root(), {rkGroup, gcById, 1});
    // Set on the top group alone; the entry two levels down must have it after the sums.
    budgets.Row.OverflowRed = true;
    TRowNode& sub = tree.FindOrAddRow(budgets, {rkSubGroup, gcCategory, 10});
    TRowNode& budget = tree.FindOrAddRow(sub, {rkEntry, 0, 11});
    budget.Row.Base = 200;
    budget.Row.Amount = 300;
    budget.Row.Remainder = -100;
    TRowNode& zero = tree.FindOrAddRow(budgets, {rkSubGroup, gcCategory, 12});
    // With base and amount both 0, the progress has to come out as 0 instead of dividing by the
    // target.
    tree.FindOrAddRow(zero, {rkEntry, 0, 13}); // a target of 0
    TBudgetSums sums(Money);
    SumGroupRows(tree, sums);
    EXPECT_TRUE(budget.Row.OverflowRed);
    // Progress is amount over base, 300 / 200 = 1.5; being past the target, it also carries the
    // warning.
    EXPECT_EQ(tree.CellOf(sub.Row, 6)->Value, 1.5);
    EXPECT_TRUE(tree.CellOf(sub.Row, 6)->Warn);
    EXPECT_EQ(tree.CellOf(zero.Row, 6)->Value, 0);
    EXPECT_EQ(Text(budgets, 3), QStringLiteral("200.00 $"));
    EXPECT_EQ(Text(budgets, 5), QStringLiteral("-100.00 $"));

    // Closes the budgets' fill and opens another, so that the loans are summed in a fill of their
    // own on the same tree.
    tree.EndRefill(nullptr);
    tree.BeginRefill();
    TRowNode& loans = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    TRowNode& loan = tree.FindOrAddRow(loans, {rkEntry, 0, 2});
    loan.Row.Base = 1000;
    loan.Row.Amount = -250;
    TLoanSums loanSums(Money);
    SumGroupRows(tree, loanSums);
    // The sign of the paid sum is dropped for the progress, 250 / 1000 = 0.25, and shows up only
    // as the warning.
    EXPECT_EQ(tree.CellOf(loans.Row, 5)->Value, 0.25);
    EXPECT_TRUE(tree.CellOf(loans.Row, 5)->Warn); // a negative paid sum
    EXPECT_EQ(Text(loans, 2), QStringLiteral("1000.00 $"));
}

TEST_F(GroupSumsTest, EventGroupsCountTasksAndLeaveDateAndTopRowsAlone)
{
    TRowNode& top = tree.FindOrAddRow(tree.Root(), {rkGroup, gcCombined, 1});
    TRowNode& date = tree.FindOrAddRow(tree.Root(), {rkGroup, gcDay, 20000});
    TRowNode& project = tree.FindOrAddRow(tree.Root(), {rkSubGroup, gcCategory, 7});
    TRowNode& onlyEvents = tree.FindOrAddRow(tree.Root(), {rkSubGroup, gcCategory, 8});
    for (TRowNode* parent : {&top, &date, &project}) {
        // Keys 1 to 3 repeat under all three parents without clashing, because a row is looked up
        // below its own parent.
        TRowNode& done = tree.FindOrAddRow(*parent, {rkEntry, 0, 1});
        done.Row.TaskCount = done.Row.DoneCount = 1;
        TRowNode& open = tree.FindOrAddRow(*parent, {rkEntry, 0, 2});
        open.Row.TaskCount = 1;
        // Has no task count, so it must not dilute the progress: the parent has one done of two
        // tasks, 0.5, not one of three.
        TRowNode& event = tree.FindOrAddRow(*parent, {rkEntry, 0, 3});
        (void)event;
    }
    tree.FindOrAddRow(onlyEvents, {rkEntry, 0, 4});
    // Written before the sums to show that a sub-group without tasks keeps the text it had.
    tree.SetCellText(onlyEvents.Row, 3, QStringLiteral("kept"));
    TEventSums sums;
    SumGroupRows(tree, sums);
    EXPECT_EQ(tree.CellOf(project.Row, 3)->CellKind, TCellKind::Progress);
    EXPECT_EQ(tree.CellOf(project.Row, 3)->Value, 0.5);
    EXPECT_EQ(tree.CellOf(top.Row, 3)->CellKind, TCellKind::Text);
    EXPECT_EQ(tree.CellOf(date.Row, 3)->CellKind, TCellKind::Text);
    EXPECT_EQ(date.Row.TaskCount, 2u); // summed, but no progress
    EXPECT_EQ(Text(onlyEvents, 3), QStringLiteral("kept"));
}

} // namespace
