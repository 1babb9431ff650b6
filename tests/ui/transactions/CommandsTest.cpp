// What Add, Copy and Edit open for each focused row, as a table, and the call point of the editors.
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionCommands.h"

namespace uitest {

using namespace ui;
using platform::TRowNode;

// The commands are planned from a hand-built context and compared as data, so no list widget or
// editor window takes part. To the household it adds split 500 with a single part, transaction
// 1010, paid from Cash yesterday.
class CommandsTest : public ListFixture {
protected:
    void SetUp() override
    {
        // The base creates the database and the fill, which everything below writes to or reads.
        ListFixture::SetUp();
        AddHousehold();
        Split(500, -1, u"Weekly shop");
        Transaction(1010, {.from = kCash, .out = 20, .day = -1, .category = kGroceries, .name = u"Veg", .split = 500});
        // Columns must be in place before a test calls Show, which sorts by the tree's sort
        // column.
        LoadColumns();
    }

    // Searches depth first, a row before its children, and returns the first match or null. Kind
    // and key are compared together because a key alone does not say whether a row is a group or a
    // transaction.
    const TRowNode* Find(const TRowNode& node, int32_t kind, uint64_t key) const
    {
        for (const TRowNode* child : node.Children()) {
            if (child->Row.RowKind == kind && child->Row.Key == key)
                return child;
            if (const TRowNode* found = Find(*child, kind, key))
                return found;
        }
        return nullptr;
    }
    const TRowNode* Find(int32_t kind, uint64_t key) const { return Find(tree.Root(), kind, key); }

    // Call it after Show: the income and expenses rows come from the fill as it stands, and the
    // focused row must outlive the plan because only its address is kept. A selected count of 2
    // changes the number alone; the focused row stays the same.
    TCommandContext Context(const TRowNode* focused, int selected = 1)
    {
        TCommandContext c;
        c.DefaultAccountId = kCash;
        c.PeriodStart = today - 31;
        c.PeriodEnd = today;
        c.ShowIncomeExpense = fill->Options.ShowIncomeExpense;
        // 10 March lies inside the period but is neither of its ends nor yesterday, so a planned
        // date shows which source it was taken from.
        c.LastEnteredDate = today - 5;
        c.SelectedCount = selected;
        c.Focused = focused;
        c.IncomeRow = fill->IncomeRow();
        c.ExpensesRow = fill->ExpensesRow();
        return c;
    }
};

// Whole requests are compared, so a field filled in by mistake fails a case too. Copy takes the
// last entered date instead of the row's: Bread of 6 March is copied to 10 March. Expense rows put
// the default account on the paying side, income rows on the receiving side, and Total on neither.
TEST_F(CommandsTest, CopyAndEditByTheFocusedRow)
{
    // Options are set before Show because the fill reads them while building; these create the
    // Income, Expenses, Total and category rows looked up below.
    fill->Options.ShowIncomeExpense = fill->Options.ShowTotal = true;
    fill->Options.GroupByCategory = true;
    Show({kCash, kBank}, -31, 0);
    const TRowNode* expenses = fill->ExpensesRow();
    const TRowNode* income = fill->IncomeRow();
    const TRowNode* total = fill->TotalRow();
    const TRowNode* groceries = Find(platform::rkSubGroup, kGroceries);
    const TRowNode* salary = Find(platform::rkSubGroup, kSalary);
    const TRowNode* bread = Find(platform::rkEntry, 1001);
    const TRowNode* part = Find(platform::rkEntry, 1010);
    // Checked before the table is built, since its cases keep these pointers.
    ASSERT_TRUE(expenses && income && total && groceries && salary && bread && part);
    // Must match LastEnteredDate in Context.
    const vemar::ADate last = today - 5;

    struct Case {
        const char* what;
        const TRowNode* focused;
        TEditorRequest copy;
        TEditorRequest edit;
    };
    // Starts from a default request, so a case names only the fields it expects to differ. An edit
    // given as {} therefore expects an untouched request.
    auto with = [](TEditorCall call, auto set) {
        TEditorRequest r;
        r.Call = call;
        set(r);
        return r;
    };
    const Case cases[] = {
        {"transaction", bread,
         with(TEditorCall::WithValues, [&](TEditorRequest& r) { r.Date = last; r.SourceId = 1001; }),
         with(TEditorCall::Edit, [&](TEditorRequest& r) { r.Id = 1001; })},
        {"part of a split", part,
         with(TEditorCall::WithValues, [&](TEditorRequest& r) { r.Date = last; r.SourceId = 1010; }),
         with(TEditorCall::Split, [&](TEditorRequest& r) { r.SplitId = 500; r.PartId = 1010; r.Date = last; })},
        {"expense category", groceries,
         with(TEditorCall::WithValues,
              [&](TEditorRequest& r) { r.Date = last; r.FromAccountId = kCash; r.CategoryId = kGroceries; }),
         {}},
        {"income category", salary,
         with(TEditorCall::WithValues,
              [&](TEditorRequest& r) { r.Date = last; r.ToAccountId = kCash; r.CategoryId = kSalary; }),
         {}},
        {"Expenses", expenses,
         with(TEditorCall::WithValues, [&](TEditorRequest& r) { r.Date = last; r.FromAccountId = kCash; }), {}},
        {"Income", income,
         with(TEditorCall::WithValues, [&](TEditorRequest& r) { r.Date = last; r.ToAccountId = kCash; }), {}},
        {"Total", total, with(TEditorCall::WithValues, [&](TEditorRequest& r) { r.Date = last; }), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanCopy(Context(c.focused)), c.copy);
        EXPECT_EQ(PlanEdit(Context(c.focused), *db), c.edit);
        // Two rows selected: neither.
        EXPECT_EQ(PlanCopy(Context(c.focused, 2)).Call, TEditorCall::None);
        EXPECT_EQ(PlanEdit(Context(c.focused, 2), *db).Call, TEditorCall::None);
    }
}

// Covers the rows the table leaves out: a split's own row, an occurrence of a schedule and a day
// row.
TEST_F(CommandsTest, SplitsOccurrencesAndDayRows)
{
    fill->Options.GroupBySplit = true;
    fill->Options.DayGrouping = fill->Options.ShowFutureTransactions = true;
    Show({kCash}, -31, 0);
    const TRowNode* split = Find(platform::rkSplit, 500);
    ASSERT_NE(split, nullptr);
    TEditorRequest copy = PlanCopy(Context(split));
    EXPECT_EQ(copy.Call, TEditorCall::Split);
    EXPECT_TRUE(copy.Copy);
    EXPECT_EQ(copy.SplitId, 500u);
    EXPECT_EQ(copy.Date, today - 5); // the last entered date, not the period's
    EXPECT_EQ(PlanEdit(Context(split), *db).SplitId, 500u);
    // Double click departs from Edit here: Edit plans split 500 for the same row, double click
    // plans nothing.
    EXPECT_EQ(PlanDoubleClick(Context(split), *db).Call, TEditorCall::None);

    // An occurrence: Copy makes a transaction of its schedule, Edit edits the schedule.
    TRowNode occurrence;
    occurrence.Row.RowKind = platform::rkEntry;
    occurrence.Row.IsOccurrence = true;
    occurrence.Row.ScheduleId = 77;
    // Differs from the schedule's 77 on purpose, so the ids expected below prove that the schedule
    // is used and not the row's key.
    occurrence.Row.Key = 123456;
    const TEditorRequest copyOccurrence = PlanCopy(Context(&occurrence));
    EXPECT_EQ(copyOccurrence.Call, TEditorCall::WithValues);
    EXPECT_TRUE(copyOccurrence.FromScheduled);
    EXPECT_EQ(copyOccurrence.SourceId, 77u);
    const TEditorRequest editOccurrence = PlanEdit(Context(&occurrence), *db);
    EXPECT_EQ(editOccurrence.Call, TEditorCall::Edit);
    EXPECT_TRUE(editOccurrence.Scheduled);
    EXPECT_EQ(editOccurrence.Id, 77u);

    // Only the root's direct children are searched. The day wanted is 14 March, that of split 500.
    TRowNode* dayRow = nullptr;
    for (TRowNode* n : tree.Root().Children())
        if (n->Row.GroupCode == platform::gcDay && n->Row.Date == today - 1)
            dayRow = n;
    ASSERT_NE(dayRow, nullptr);
    // This one context is changed step by step, so the expectations below depend on their order.
    TCommandContext c = Context(dayRow);
    EXPECT_EQ(PlanAddSplit(c).Date, today - 1);     // the day row's day
    EXPECT_EQ(PlanMenuAdd(c).Date, today - 1);
    EXPECT_EQ(PlanAddTransaction(c).Date, today - 5); // the Add button looks at no row
    // A period of a single day wins over the last entered date: 13 March is planned, not 10 March.
    c.PeriodStart = c.PeriodEnd = today - 2;          // a one-day period
    EXPECT_EQ(PlanAddTransaction(c).Date, today - 2);
    EXPECT_EQ(PlanAddTransaction(c).AccountId, kCash);
    c.SchedulerMode = true;
    EXPECT_TRUE(PlanAddTransaction(c).Scheduled);
}

// Installed editors are shared state outside the fixture, so the test clears them at both ends.
// The first callback serves single transactions, new or edited, and the second serves splits; each
// may be left empty, and CanRunEditor answers for each call separately.
TEST_F(CommandsTest, EditorsAreCalledOnlyOnceInstalled)
{
    SetTransactionEditors({});
    TEditorRequest request;
    request.Call = TEditorCall::Edit;
    request.Id = 1001;
    EXPECT_FALSE(CanRunEditor(TEditorCall::Edit));
    // With no callback installed the run reports false instead of calling an empty function.
    EXPECT_FALSE(RunEditor(nullptr, request));
    std::vector<TEditorRequest> seen;
    SetTransactionEditors({[&](QWidget*, const TEditorRequest& r) {
                               seen.push_back(r);
                               return true;
                           },
                           {}});
    EXPECT_TRUE(CanRunEditor(TEditorCall::NewTransaction));
    EXPECT_FALSE(CanRunEditor(TEditorCall::Split));
    EXPECT_TRUE(RunEditor(nullptr, request));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], request);
    // The callback refers to the local vector, so it must not stay installed once the test
    // returns.
    SetTransactionEditors({});
}

} // namespace uitest
