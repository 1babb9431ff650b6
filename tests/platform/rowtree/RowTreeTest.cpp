#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include "TreeFixture.h"

namespace {

using namespace platformtest;

class RowTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.SetColumns(ListColumns(), 2);
        categories.Add(100, 3, QStringLiteral("Food"));
        categories.Add(101, 100, QStringLiteral("Groceries"));
        categories.Add(103, 100, QStringLiteral("Cafe"));
        categories.Add(102, 2, QStringLiteral("Salary"));
    }

    std::vector<Tx> Fixture() const
    {
        return {
            {1, 10, 101, -30}, {2, 11, 103, -20}, {3, 10, 102, 100}, {4, 12, 101, -50, true}, {5, 11, 102, 20},
        };
    }

    TRowTree tree;
    FakeCategories categories;
};

TEST_F(RowTreeTest, FindOrAddRowFillsOnceWithTheExistedFlagAndAgainWithout)
{
    tree.BeginRefill();
    bool existed = true;
    TRowNode& first = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 7}, &existed);
    EXPECT_FALSE(existed);
    tree.SetCellText(first.Row, 0, QStringLiteral("kept"));

    TRowNode& again = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 7}, &existed);
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(existed); // already filled in this refill: untouched
    EXPECT_EQ(first.Row.Cells[0].Text, QStringLiteral("kept"));

    tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 7}); // without the flag: fresh cells
    EXPECT_TRUE(first.Row.Cells[0].Text.isEmpty());
    tree.EndRefill(nullptr);

    // A row kept from the refill before counts as new for the flag: its caller fills it again.
    tree.BeginRefill();
    TRowNode& kept = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 7}, &existed);
    EXPECT_EQ(&kept, &first);
    EXPECT_FALSE(existed);
    tree.EndRefill(nullptr);
}

TEST_F(RowTreeTest, CellsBelongToVisibleColumnsOnly)
{
    std::vector<Settings::TColumn> columns = ListColumns(false);
    Settings::TColumn high;
    high.ColumnType = 45; // past the lookup table
    high.Visible = true;
    high.Width = 60;
    columns.push_back(high);
    Settings::TColumn twin = columns[3]; // a second visible column of type 3
    twin.Caption = QStringLiteral("twin");
    columns.push_back(twin);
    tree.SetColumns(columns, 0);

    tree.BeginRefill();
    VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
    EXPECT_EQ(row.Cells.size(), static_cast<size_t>(tree.VisibleColumnCount()));
    EXPECT_FALSE(tree.HasCell(row, 1)); // hidden comment column: no cell, setters do nothing
    tree.SetCellText(row, 1, QStringLiteral("ignored"));
    EXPECT_FALSE(tree.HasCell(row, 45));
    tree.SetCellText(row, 3, QStringLiteral("last wins"));
    EXPECT_EQ(row.Cells.back().Text, QStringLiteral("last wins"));
    EXPECT_TRUE(row.Cells[2].Text.isEmpty());
    tree.SetRowCaption(row, nullptr, 4, QStringLiteral("caption"));
    tree.SetRowCaption(row, nullptr, 5, QStringLiteral("caption"));
    EXPECT_EQ(row.Cells[0].ImageIndexes, (std::vector<int32_t>{4, 5}));
    tree.EndRefill(nullptr);

    // The hidden column comes after the visible ones, hidden, with the small minimum width.
    const auto& built = tree.Columns();
    EXPECT_FALSE(built.back().Visible);
    EXPECT_EQ(built.back().Type, 1);
    EXPECT_EQ(built.back().MinWidth, 24);
    EXPECT_EQ(built.front().MinWidth, 150);
}

// A cell keeps two picture indexes in itself and more beside it: every length reads back as
// written, through copies, moves and a list assigned its own pictures, and a refill that changes
// only a picture past the second still tells the view that the row changed.
TEST_F(RowTreeTest, CellPicturesOfAnyLengthReadBackAndCountAsContent)
{
    const std::vector<int32_t> lists[] = {{}, {7}, {7, 8}, {7, 8, 9}, {1, 2, 3, 4, 5}, {-1, 1001}};
    for (const auto& written : lists) {
        SCOPED_TRACE(written.size());
        VTColumn cell;
        cell.ImageIndexes.assign(written.data(), written.data() + written.size());
        EXPECT_EQ(cell.ImageIndexes, written);
        VTColumn copy = cell;
        EXPECT_EQ(copy.ImageIndexes, written);
        copy.ImageIndexes.assign(copy.ImageIndexes.begin(), copy.ImageIndexes.end()); // its own pictures
        EXPECT_EQ(copy.ImageIndexes, written);
        copy.ImageIndexes.push_back(42);
        std::vector<int32_t> longer = written;
        longer.push_back(42);
        EXPECT_EQ(copy.ImageIndexes, longer);
        EXPECT_EQ(cell.ImageIndexes, written) << "a copy shares nothing";
        VTColumn moved = std::move(copy);
        EXPECT_EQ(moved.ImageIndexes, longer);
        cell = moved;
        EXPECT_EQ(cell.ImageIndexes, longer);
        cell = VTColumn();
        EXPECT_TRUE(cell.ImageIndexes.empty());
    }

    RecordingListener listener;
    const auto fill = [&](std::vector<int32_t> pictures) {
        tree.BeginRefill();
        VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
        tree.SetCellImages(row, 4, nullptr, pictures);
        tree.SetRowCaption(row, nullptr, 5, QStringLiteral("caption"));
        tree.SetRowCaption(row, nullptr, 6, QStringLiteral("caption"));
        tree.SetRowCaption(row, nullptr, 7, QStringLiteral("caption")); // a third in the caption cell
        tree.EndRefill(nullptr);
        return tree.Root().Children()[0]->Row.Cells;
    };
    fill({1, 2, 3});
    tree.SetListener(&listener);
    const auto cells = fill({1, 2, 4});
    EXPECT_EQ(cells[static_cast<size_t>(tree.ColumnOfType(4))].ImageIndexes, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(cells[0].ImageIndexes, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"changed root 0..0"}));
    listener.events.clear();
    EXPECT_EQ(fill({1, 2, 4})[0].ImageIndexes, (std::vector<int32_t>{5, 6, 7})) << "fresh cells at every fill";
    EXPECT_TRUE(listener.events.empty());
    tree.SetListener(nullptr);
}

// A text hashed once for many rows counts as the same content as the text written plainly: a
// refill that writes it the other way tells the view nothing, another text tells it the row changed.
TEST_F(RowTreeTest, ATextHashedOnceIsTheSameContentAsTheTextWrittenPlainly)
{
    RecordingListener listener;
    const auto fill = [&](const auto& text) {
        tree.BeginRefill();
        VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
        tree.SetCellText(row, 4, text);
        tree.EndRefill(nullptr);
        return tree.Root().Children()[0]->Row.Cells[static_cast<size_t>(tree.ColumnOfType(4))].Text;
    };
    fill(QStringLiteral("Rent"));
    tree.SetListener(&listener);
    EXPECT_EQ(fill(TRowTree::Hashed(QStringLiteral("Rent"))), QStringLiteral("Rent"));
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(fill(TRowTree::Hashed(QStringLiteral("Rent!"))), QStringLiteral("Rent!"));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"changed root 0..0"}));
    listener.events.clear();
    fill(QStringLiteral("Rent!"));
    EXPECT_TRUE(listener.events.empty());
    tree.SetListener(nullptr);
}

TEST_F(RowTreeTest, SortColumnIsTheVisibleColumnOfTheSortType)
{
    tree.SetColumns(ListColumns(false), 3);
    EXPECT_EQ(tree.SortColumn(), 2);
    tree.SetColumns(ListColumns(false), 1); // only a hidden column has it
    EXPECT_EQ(tree.SortColumn(), 0);
}

// A row left for later holds only its sort column's cell until the list writes it: when somebody
// needs it (EnsureCells), all at once when asked and before a refill marks the rows again, or never
// once the rows go. Written, it is as any fresh row, and the refill after it tells the view nothing.
TEST_F(RowTreeTest, RowsLeftForLaterAreWrittenWhenNeeded)
{
    struct TWriter : ILaterCells {
        explicit TWriter(TRowTree& t) : tree(t) {}
        void Write(TRowNode& node)
        {
            tree.FreshCells(node.Row);
            tree.SetCellText(node.Row, 0, QStringLiteral("Name %1").arg(node.Row.Key));
            tree.SetCellInteger(node.Row, 2, static_cast<int32_t>(20 - node.Row.Key));
            tree.SetCellNumber(node.Row, 3, 1.5);
            tree.CellsWritten(node);
        }
        void WriteLaterRow(TRowNode& node, uint32_t number) override
        {
            calls.push_back("row " + std::to_string(number));
            Write(node);
        }
        void WriteLaterRows() override
        {
            calls.push_back("all");
            for (TRowNode* node : rows)
                if (TRowTree::CellsWait(node->Row))
                    Write(*node);
            rows.clear();
        }
        void DropLaterRows() override
        {
            calls.push_back("drop");
            rows.clear();
        }
        TRowTree& tree;
        std::vector<TRowNode*> rows;
        std::vector<std::string> calls;
    };
    TWriter writer(tree);
    tree.SetLaterCells(&writer);
    RecordingListener listener;
    tree.SetListener(&listener);
    TStandardRowComparator comparator(tree.SortColumn(), true, false);
    // Three rows left for later: the setters write the date (the sort column) and nothing else.
    const auto leave = [&] {
        tree.BeginRefill();
        for (uint64_t key = 1; key <= 3; ++key) {
            TRowNode& node = tree.FindOrAddRowCellsLater(tree.Root(), {rkEntry, gcCombined, key});
            tree.FreshCells(node.Row);
            TRowTree::LeaveCellsLater(node.Row, static_cast<uint32_t>(key - 1));
            writer.rows.push_back(&node);
            tree.SetRowCaption(node.Row, nullptr, 1, QStringLiteral("caption"));
            tree.SetCellText(node.Row, 0, QStringLiteral("Name"));
            tree.SetCellNumber(node.Row, 3, 1.5);
            tree.SetCellInteger(node.Row, 2, static_cast<int32_t>(20 - key));
        }
        tree.EndRefill(&comparator);
    };
    leave();
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"all"})); // the refill's start: nothing waited
    writer.calls.clear();
    ASSERT_EQ(tree.Root().Children().size(), 3u);
    TRowNode& first = *tree.Root().Children()[0];
    EXPECT_EQ(first.Row.Key, 3u); // sorted by the date written
    EXPECT_TRUE(TRowTree::CellsWait(first.Row));
    EXPECT_TRUE(first.Row.Cells[0].Text.isEmpty());
    EXPECT_TRUE(first.Row.Cells[0].ImageIndexes.empty());
    EXPECT_FALSE(tree.HasCell(first.Row, 3));
    EXPECT_TRUE(tree.HasCell(first.Row, 2));
    EXPECT_TRUE(writer.calls.empty());

    tree.EnsureCells(first);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"row 2"}));
    EXPECT_FALSE(TRowTree::CellsWait(first.Row));
    EXPECT_EQ(first.Row.Cells[0].Text, QStringLiteral("Name 3"));
    tree.EnsureCells(first); // written already: nothing asked
    EXPECT_EQ(writer.calls.size(), 1u);

    // A refill writes what still waits before it marks the rows again (unless the list keeps them
    // waiting); the rows kept as they are then are not told as changed.
    listener.events.clear();
    tree.BeginRefill();
    EXPECT_EQ(writer.calls.back(), "all");
    for (TRowNode* node : tree.Root().Children()) {
        EXPECT_FALSE(TRowTree::CellsWait(node->Row));
        tree.KeepRow(*node);
    }
    tree.EndRefill(&comparator);
    EXPECT_TRUE(listener.events.empty()) << listener.events.front();

    // Rows that go are not written.
    leave();
    writer.calls.clear();
    tree.Clear();
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"drop"}));
    leave();
    writer.calls.clear();
    tree.SetColumns(ListColumns(), 2);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"drop"}));
    tree.SetListener(nullptr);
    tree.SetLaterCells(nullptr);
}

TEST_F(RowTreeTest, GoldenOutlines)
{
    FillList(tree, categories, Fixture(), Grouping::IncomeExpenses, 1);
    EXPECT_EQ(Outline(tree),
              "k0 g1 #1 Income amount 120 base 120 n1 [120.00|]\n"
              "  k1 g5 #102 Salary amount 120 base 120 n2 [120.00|100%] s\n"
              "    k4 g0 #3 T3 amount 100 base 100 n0 [100.00|83%]\n"
              "    k4 g0 #5 T5 amount 20 base 20 n0 [20.00|17%] s\n"
              "k0 g2 #2 Expenses amount -50 base 50 n1 [-50.00|] s\n"
              "  k1 g5 #100 Food amount -50 base 50 n2 [-50.00|100%]\n"
              "    k1 g5 #101 Groceries amount -30 base 30 n2 [-30.00|60%] s\n"
              "      k4 g0 #1 T1 amount -30 base 30 n0 [-30.00|100%]\n"
              "      k4 g0 #4 T4 amount -50 base 50 n0 [-50.00|0%] s\n"
              "    k1 g5 #103 Cafe amount -20 base 20 n1 [-20.00|40%]\n"
              "      k4 g0 #2 T2 amount -20 base 20 n0 [-20.00|100%] s\n"
              "k0 g10 #5 Total amount 0 base 0 n0 [|]\n");

    FillList(tree, categories, Fixture(), Grouping::Days, 1);
    EXPECT_EQ(Outline(tree),
              "k0 g10 #5 Total amount 0 base 0 n0 [|]\n"
              "k0 g11 #10 Day 10 amount 70 base 130 n2 [70.00|] s\n"
              "  k4 g0 #1 T1 amount -30 base 30 n0 [-30.00|23%]\n"
              "  k4 g0 #3 T3 amount 100 base 100 n0 [100.00|77%] s\n"
              "k0 g11 #11 Day 11 amount 0 base 40 n2 [0.00|]\n"
              "  k4 g0 #2 T2 amount -20 base 20 n0 [-20.00|50%] s\n"
              "  k4 g0 #5 T5 amount 20 base 20 n0 [20.00|50%]\n"
              "k0 g11 #12 Day 12 amount 0 base 0 n1 [0.00|] s\n"
              "  k4 g0 #4 T4 amount -50 base 50 n0 [-50.00|0%]\n");

    // Flat and sorted by amount, descending: the Total row stays after the entries.
    FillList(tree, categories, Fixture(), Grouping::Flat, 2, false);
    EXPECT_EQ(Outline(tree),
              "k4 g0 #3 T3 amount 100 base 100 n0 [100.00|]\n"
              "k4 g0 #5 T5 amount 20 base 20 n0 [20.00|] s\n"
              "k4 g0 #2 T2 amount -20 base 20 n0 [-20.00|]\n"
              "k4 g0 #1 T1 amount -30 base 30 n0 [-30.00|] s\n"
              "k4 g0 #4 T4 amount -50 base 50 n0 [-50.00|]\n"
              "k0 g10 #5 Total amount 0 base 0 n0 [|] s\n");
}

TEST_F(RowTreeTest, RowsOfDifferentKindOrGroupNeverShareANode)
{
    // A day row and the Income row both have key 1, and an entry row too.
    tree.BeginRefill();
    TRowNode& day = tree.FindOrAddRow(tree.Root(), {rkGroup, gcDay, 1});
    TRowNode& income = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    TRowNode& entry = tree.FindOrAddRow(tree.Root(), {rkEntry, gcCombined, 1});
    tree.EndRefill(nullptr);
    EXPECT_NE(&day, &income);
    EXPECT_NE(&day, &entry);
    EXPECT_EQ(tree.Root().Children().size(), 3u);
    EXPECT_EQ(day.Row.GroupCode, gcDay);
    EXPECT_EQ(income.Row.GroupCode, gcIncome);
}

TEST_F(RowTreeTest, CategoryChainsEndAtCyclesAndDepth)
{
    categories.Add(200, 200, QStringLiteral("Own parent"));
    categories.Add(300, 301, QStringLiteral("A"));
    categories.Add(301, 302, QStringLiteral("B"));
    categories.Add(302, 300, QStringLiteral("C")); // A -> B -> C -> A
    for (uint64_t id = 400; id < 400 + 200; ++id)
        categories.Add(id, id + 1, QStringLiteral("Deep"));

    struct Case {
        const char* what;
        uint64_t id;
        size_t depth; // rows from the start node down to the category's row
    } cases[] = {
        {"grandchild under a fixed root", 101, 2},
        {"its own parent", 200, 1},
        {"a cycle of three", 300, 3},
        {"a chain longer than the bound", 400, kMaxCategoryDepth},
        {"no such category", 999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.BeginRefill();
        TRowNode& node = FindOrAddCategoryRow(tree, tree.Root(), categories, c.id, nullptr, gcCategory);
        size_t depth = 0;
        for (const TRowNode* n = &node; n->Parent() != nullptr; n = n->Parent())
            ++depth;
        EXPECT_EQ(depth, c.depth);
        if (c.depth > 0) {
            EXPECT_EQ(node.Row.Key, c.id);
            EXPECT_EQ(node.Row.RowKind, rkSubGroup);
            EXPECT_EQ(node.Row.Rank, 1);
        }
        tree.EndRefill(nullptr);
    }
}

TEST_F(RowTreeTest, SiblingCategoriesShareTheirParentRowsAndCaptions)
{
    tree.SetColumns(ListColumns(true), 0);
    tree.BeginRefill();
    TRowNode& groceries = FindOrAddCategoryRow(tree, tree.Root(), categories, 101, nullptr, gcCategory);
    const int lookups = categories.lookups;
    TRowNode& cafe = FindOrAddCategoryRow(tree, tree.Root(), categories, 103, nullptr, gcCategory);
    tree.EndRefill(nullptr);
    EXPECT_EQ(groceries.Parent(), cafe.Parent());
    EXPECT_EQ(groceries.Parent()->Row.Cells[0].Text, QStringLiteral("Food"));
    EXPECT_EQ(groceries.Parent()->Row.Cells[0].ImageIndexes.size(), 1u); // captioned once
    EXPECT_EQ(tree.CellOf(cafe.Row, 1)->Text, QStringLiteral("Cafe comment"));
    // The parent's texts were not read again: three steps up the chain (the last one finds the
    // fixed root, no stored category) and the new row's texts.
    EXPECT_EQ(categories.lookups - lookups, 4);
}

// The cache of a refill's category rows: within a refill each (parent, category, group code) reads
// its chain once; the next refill, and a Clear, start afresh, as a row found before may be gone.
TEST_F(RowTreeTest, CategoryRowsAreLookedUpOncePerRefill)
{
    TCategoryRowCache cache;
    tree.BeginRefill();
    TRowNode& income = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    TRowNode& groceries = cache.FindOrAdd(tree, tree.Root(), categories, 101, nullptr, gcCategory);
    const int lookups = categories.lookups;
    EXPECT_EQ(&cache.FindOrAdd(tree, tree.Root(), categories, 101, nullptr, gcCategory), &groceries);
    EXPECT_EQ(categories.lookups, lookups);
    // Another parent, group code or category is a row of its own.
    TRowNode& underIncome = cache.FindOrAdd(tree, income, categories, 101, nullptr, gcCategory);
    EXPECT_EQ(underIncome.Parent()->Parent(), &income);
    EXPECT_NE(&cache.FindOrAdd(tree, tree.Root(), categories, 101, nullptr, gcPayee), &groceries);
    EXPECT_EQ(&cache.FindOrAdd(tree, tree.Root(), categories, 999, nullptr, gcCategory), &tree.Root());
    tree.EndRefill(nullptr);

    // The next refill keeps only Groceries under the root, read anew; the rest is swept away.
    tree.BeginRefill();
    EXPECT_EQ(&cache.FindOrAdd(tree, tree.Root(), categories, 101, nullptr, gcCategory), &groceries);
    EXPECT_GT(categories.lookups, lookups);
    tree.EndRefill(nullptr);
    EXPECT_EQ(tree.RowCount(), 2u); // Food and Groceries

    tree.Clear();
    tree.BeginRefill();
    TRowNode& again = cache.FindOrAdd(tree, tree.Root(), categories, 101, nullptr, gcCategory);
    EXPECT_EQ(again.Row.Key, 101u);
    EXPECT_EQ(again.Parent()->Parent(), &tree.Root());
    tree.EndRefill(nullptr);
}

TEST_F(RowTreeTest, StripesAlternateAmongSiblingsAndStartOppositeTheParent)
{
    tree.BeginRefill();
    TRowNode& a = tree.FindOrAddRow(tree.Root(), {rkGroup, gcById, 1});
    TRowNode& b = tree.FindOrAddRow(tree.Root(), {rkGroup, gcById, 2});
    TRowNode& c = tree.FindOrAddRow(tree.Root(), {rkGroup, gcById, 3});
    TRowNode& b1 = tree.FindOrAddRow(b, {rkEntry, 0, 10});
    TRowNode& b2 = tree.FindOrAddRow(b, {rkEntry, 0, 11});
    tree.EndRefill(nullptr);
    EXPECT_EQ(std::vector<bool>({a.Row.Stripe, b.Row.Stripe, c.Row.Stripe, b1.Row.Stripe, b2.Row.Stripe}),
              std::vector<bool>({false, true, false, false, true}));
}

TEST_F(RowTreeTest, RowContainsTextLooksAtValueTextsAndUpperCaseTexts)
{
    tree.BeginRefill();
    VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
    tree.SetCellText(row, 0, QStringLiteral("Bakery"));
    tree.SetCellNumber(row, 3, 12.5);
    tree.SetCellText(row, 3, QStringLiteral("twelve"));
    tree.SetCellInteger(row, 2, 20345); // a date: its day number is not what the cell shows
    tree.SetCellText(row, 2, QStringLiteral("14.09.2025"));
    tree.EndRefill(nullptr);
    EXPECT_FALSE(tree.RowContainsText(row, QStringLiteral("2034")));
    EXPECT_TRUE(tree.RowContainsText(row, QStringLiteral("09.2025")));
    EXPECT_TRUE(tree.RowContainsText(row, QStringLiteral("BAKE")));
    EXPECT_TRUE(tree.RowContainsText(row, QStringLiteral("12")));
    EXPECT_FALSE(tree.RowContainsText(row, QStringLiteral("bake"))); // the caller passes upper case
    EXPECT_FALSE(tree.RowContainsText(row, QString()));
}

TEST_F(RowTreeTest, RowContainsTextUpperCasesEveryLetterAndWritesFiguresOnlyWhenTheyCanMatch)
{
    struct Case {
        QString text;
        double figure;
        QString search;
        bool found;
    };
    const Case cases[] = {
        {QStringLiteral("groceries"), 1, QStringLiteral("CERI"), true},
        {QStringLiteral("Corner [shop]"), 1, QStringLiteral("R [S"), true},
        {QStringLiteral("café crème"), 1, QStringLiteral("CRÈME"), true},
        {QStringLiteral("cafe"), 1, QStringLiteral("CAFÉ"), false},
        {QStringLiteral("tea"), 1, QStringLiteral("TEAS"), false},
        {QStringLiteral("tea"), 1.5e-7, QStringLiteral("5E-7"), true},
        {QStringLiteral("tea"), -1234.5, QStringLiteral("-1234.5"), true},
        {QStringLiteral("tea"), 1234.5, QStringLiteral("1234.5X"), false},
    };
    for (const Case& c : cases) {
        tree.BeginRefill();
        VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
        tree.SetCellText(row, 0, c.text);
        tree.SetCellNumber(row, 3, c.figure);
        tree.EndRefill(nullptr);
        EXPECT_EQ(tree.RowContainsText(row, c.search), c.found) << c.text.toStdString() << " / " << c.search.toStdString();
    }
}

TEST_F(RowTreeTest, SetCellNumberKeepsNaNWithoutWarning)
{
    tree.BeginRefill();
    VTRow& row = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, 1}).Row;
    tree.SetCellNumber(row, 3, std::nan(""));
    EXPECT_TRUE(std::isnan(tree.CellOf(row, 3)->Value));
    EXPECT_FALSE(tree.CellOf(row, 3)->Warn);
    tree.SetCellNumber(row, 3, -1);
    EXPECT_TRUE(tree.CellOf(row, 3)->Warn);
    tree.EndRefill(nullptr);
}

TEST_F(RowTreeTest, RefillsReportOnlyWhatChanged)
{
    RecordingListener listener;
    tree.SetListener(&listener);
    std::vector<Tx> list = Fixture();

    FillList(tree, categories, list, Grouping::IncomeExpenses, 1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"insert root 0..2"})); // added in order
    const TRowNode* salary = tree.Root().Children()[0]->Children()[0];

    listener.events.clear();
    FillList(tree, categories, list, Grouping::IncomeExpenses, 1);
    EXPECT_TRUE(listener.events.empty()) << listener.events.front();
    EXPECT_EQ(tree.Root().Children()[0]->Children()[0], salary); // the same node

    // One amount changes: that row, its sub-group, its group and their shares are told, nothing moves.
    listener.events.clear();
    list[2].amount = 90;
    FillList(tree, categories, list, Grouping::IncomeExpenses, 1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"changed root 0..0", "changed #1 0..0", "changed #102 0..1"}));

    // One transaction goes, one comes: a removal, an insertion at the end, then the order.
    listener.events.clear();
    list.erase(list.begin()); // Groceries keeps T4
    list.push_back({6, 9, 102, 5});
    FillList(tree, categories, list, Grouping::IncomeExpenses, 1);
    ASSERT_GE(listener.events.size(), 3u);
    std::vector<std::string> structure(listener.events.begin(), listener.events.begin() + 2);
    std::sort(structure.begin(), structure.end());
    EXPECT_EQ(structure, (std::vector<std::string>{"insert #102 2..2", "remove #101 0..0"}));
    EXPECT_EQ(listener.events[2], "reorder");

    // An emptied sub-group is swept with its rows.
    listener.events.clear();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Tx& t) { return t.category == 103; }), list.end());
    FillList(tree, categories, list, Grouping::IncomeExpenses, 1);
    EXPECT_EQ(listener.events.front(), "remove #100 1..1");
    tree.SetListener(nullptr);
}

TEST_F(RowTreeTest, RowsAddedInARefillStayUnseenUntilItEnds)
{
    tree.BeginRefill();
    TRowNode& group = tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
    tree.FindOrAddRow(group, {rkEntry, 0, 2});
    EXPECT_EQ(tree.Root().ShownCount(), 0);
    EXPECT_EQ(group.ShownCount(), 0);
    tree.EndRefill(nullptr);
    EXPECT_EQ(tree.Root().ShownCount(), 1);
    EXPECT_EQ(group.ShownCount(), 1);
    EXPECT_EQ(tree.RowCount(), 2u);
}

TEST_F(RowTreeTest, ManyRowsAreFoundAgainAndSweptAway)
{
    // Enough rows to grow the index several times and to remove rows from the middle of probe runs.
    // Reading ahead (of rows there and not there, in an empty index too) changes nothing.
    for (int step = 0; step < 3; ++step)
        tree.ReadAheadRow(tree.Root(), {rkEntry, 0, 1}, step);
    tree.BeginRefill();
    for (uint64_t key = 0; key < 5000; ++key)
        tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key});
    tree.EndRefill(nullptr);
    std::vector<const TRowNode*> before(tree.Root().Children().begin(), tree.Root().Children().end());

    tree.BeginRefill();
    for (uint64_t key = 0; key < 5000; key += 3)
        tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key});
    tree.EndRefill(nullptr);
    ASSERT_EQ(tree.RowCount(), 1667u);
    tree.PrepareRows(40000); // the index made larger around the rows it holds
    tree.BeginRefill();
    for (uint64_t key = 0; key < 5000; ++key) {
        for (int step = 0; step < 3; ++step)
            tree.ReadAheadRow(tree.Root(), {rkEntry, 0, key + 4 * static_cast<uint64_t>(3 - step)}, step);
        const TRowNode& found = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key});
        if (key % 3 == 0) {
            ASSERT_EQ(&found, before[key]) << key;
        }
    }
    tree.EndRefill(nullptr);
    EXPECT_EQ(tree.RowCount(), 5000u);
}

TEST_F(RowTreeTest, ATreeThatDropsMostOfItsRowsKeepsFewFreeNodes)
{
#ifdef HOLLOWMERE_PLAIN_ALLOCATION
    GTEST_SKIP() << "every node comes from the heap in this build";
#endif
    // A year's rows, then a month's: the nodes of the rows gone are given back for other lists,
    // whether the refill removed them at once, in a reorder (freed by ReleaseRemoved), by a
    // remark's rows set aside and freed later, or by Clear.
    RecordingListener listener;
    tree.SetListener(&listener);
    const auto fill = [this](uint64_t rows, uint64_t step) {
        tree.BeginRefill();
        for (uint64_t key = 0; key < rows; key += step)
            tree.SetCellText(tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key}).Row, 0, QStringLiteral("row"));
        tree.EndRefill(nullptr);
        tree.ReleaseRemoved();
    };
    constexpr size_t kKept = 1024;
    fill(20000, 1);
    fill(20000, 1000); // the rows kept lie far apart
    EXPECT_EQ(tree.RowCount(), 20u);
    EXPECT_LE(tree.KeptFreeNodes(), kKept);
    fill(20000, 1);
    tree.BeginRemark(false);
    for (uint64_t key = 0; key < 20; ++key)
        tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key});
    tree.EndRefill(nullptr);
    fill(20, 1); // the rows set aside are freed by the next refill
    EXPECT_LE(tree.KeptFreeNodes(), kKept);
    fill(20000, 1);
    tree.Clear();
    EXPECT_LE(tree.KeptFreeNodes(), kKept);
    // Nodes taken back from the row memory make rows as fresh ones do.
    fill(20000, 1);
    EXPECT_EQ(tree.RowCount(), 20000u);
    for (const TRowNode* row : tree.Root().Children())
        ASSERT_EQ(row->Row.Cells[0].Text, QStringLiteral("row"));
}

TEST_F(RowTreeTest, RowsMadeAfterRowsWereDroppedLieInAddressOrder)
{
#ifdef HOLLOWMERE_PLAIN_ALLOCATION
    GTEST_SKIP() << "every row comes from the heap in this build";
#endif
    // Rows sorted by an amount of no order of its own go, each way a tree drops rows; the next rows
    // take their memory (nodes and cells) lowest address first, so that a fill walks it forward.
    std::mt19937 random(5);
    uint64_t next = 0;
    const auto fill = [&](TRowTree& into, size_t rows) {
        into.BeginRefill();
        std::vector<const TRowNode*> made;
        for (size_t i = 0; i < rows; ++i) {
            TRowNode& node = into.FindOrAddRow(into.Root(), {rkEntry, 0, next++});
            into.SetCellNumber(node.Row, 3, static_cast<double>(random() % 100000));
            made.push_back(&node);
        }
        TStandardRowComparator byAmount(into.ColumnOfType(3), true, true);
        into.EndRefill(&byAmount);
        return made;
    };
    // How often a row lies below the one made before it, for nodes and for cells.
    const auto descents = [](const std::vector<const TRowNode*>& made) {
        std::pair<int, int> count{0, 0};
        for (size_t i = 1; i < made.size(); ++i) {
            count.first += made[i] < made[i - 1] ? 1 : 0;
            count.second += made[i]->Row.Cells.data() < made[i - 1]->Row.Cells.data() ? 1 : 0;
        }
        return count;
    };
    constexpr size_t kRows = 6000;
    const std::function<void()> drops[] = {
        [&] { // a refill that reaches none of them, then the view has painted
            tree.BeginRefill();
            tree.EndRefill(nullptr);
            tree.ReleaseRemoved();
        },
        [&] { tree.Clear(); },
        [&] { tree.SetColumns(ListColumns(), 2); },
    };
    for (size_t way = 0; way < std::size(drops); ++way) {
        fill(tree, kRows);
        drops[way]();
        ASSERT_EQ(tree.RowCount(), 0u);
        EXPECT_EQ(descents(fill(tree, kRows)), std::make_pair(0, 0)) << "dropped by way " << way;
        drops[way]();
    }
    // A tree that goes gives its rows' memory to the next one.
    {
        TRowTree gone;
        gone.SetColumns(ListColumns(), 2);
        fill(gone, kRows);
    }
    EXPECT_EQ(descents(fill(tree, kRows)), std::make_pair(0, 0)) << "after a tree went";
}

TEST_F(RowTreeTest, ARemarkSetsRowsAsideAndALaterOneBringsThemBackAsAFillWould)
{
    RecordingListener listener;
    tree.SetListener(&listener);
    // Two groups of rows reached in this order (those kept only, when given); no sort, so the order
    // shows where rows come back. The other tree gets fills of the rows kept, for comparison.
    TRowTree other;
    other.SetColumns(ListColumns(), 2);
    const auto fill = [](TRowTree& into, const std::set<uint64_t>* kept) {
        into.BeginRefill();
        for (uint64_t g : {1u, 2u}) {
            for (uint64_t key : {5u, 3u, 9u, 1u}) {
                if (kept != nullptr && kept->count(g * 10 + key) == 0)
                    continue;
                TRowNode& group = into.FindOrAddRow(into.Root(), {rkGroup, gcCategory, g});
                into.SetCellText(group.Row, 0, QStringLiteral("G%1").arg(g));
                TRowNode& row = into.FindOrAddRow(group, {rkEntry, gcCombined, g * 10 + key});
                into.SetCellText(row.Row, 0, QStringLiteral("T%1").arg(g * 10 + key));
            }
        }
        into.EndRefill(nullptr);
    };
    // Marks again the entries kept and the groups holding one of them (without bringing rows back,
    // those set aside stay aside).
    const auto remark = [&](const std::set<uint64_t>& kept, bool bringBack = true) {
        tree.BeginRemark(bringBack);
        for (TRowNode* group : tree.Root().Children()) {
            group->Row.Present = false;
            for (TRowNode* row : group->Children()) {
                row->Row.Present = kept.count(row->Row.Key) != 0;
                group->Row.Present = group->Row.Present || row->Row.Present;
            }
        }
        tree.EndRefill(nullptr);
        fill(other, &kept);
        EXPECT_EQ(Outline(tree), Outline(other));
        EXPECT_EQ(tree.RowCount(), other.RowCount());
    };
    fill(tree, nullptr);
    fill(other, nullptr);
    const size_t rows = tree.RowCount();
    std::vector<const TRowNode*> nodes;
    for (const TRowNode* group : tree.Root().Children())
        nodes.insert(nodes.end(), group->Children().begin(), group->Children().end());
    const TRowNode* secondGroup = tree.Root().Children()[1];

    // Narrower and narrower: rows of the first group in two steps, the second group whole.
    remark({13, 11, 23});
    remark({11}, false);
    for (const TRowNode* n : nodes)
        EXPECT_EQ(n->IsDead(), n->Row.Key != 11) << n->Row.Key;
    EXPECT_TRUE(secondGroup->IsDead());

    // Every row again: the same nodes, alive, after the row that stayed in the order the fill
    // reached them; the listener hears them added.
    listener.events.clear();
    remark({15, 13, 19, 11, 25, 23, 29, 21});
    EXPECT_EQ(tree.RowCount(), rows);
    EXPECT_EQ(tree.Root().Children()[1], secondGroup);
    std::set<const TRowNode*> back;
    for (const TRowNode* group : tree.Root().Children())
        back.insert(group->Children().begin(), group->Children().end());
    EXPECT_EQ(back, std::set<const TRowNode*>(nodes.begin(), nodes.end()));
    for (const TRowNode* n : nodes)
        EXPECT_FALSE(n->IsDead()) << n->Row.Key;
    EXPECT_EQ(listener.events, (std::vector<std::string>{"insert #1 1..3", "insert root 1..1"}));

    // Set aside again, then a fill: the rows aside are let go and the fill makes them anew.
    remark({});
    fill(tree, nullptr);
    fill(other, nullptr);
    EXPECT_EQ(Outline(tree), Outline(other));
    EXPECT_EQ(tree.RowCount(), rows);
    remark({21});
    tree.Clear();
    EXPECT_EQ(tree.RowCount(), 0u);
    tree.SetListener(nullptr);
}

TEST(CaptionCache, ReadsEachCategoryOnce)
{
    FakeCategories categories;
    categories.Add(7, 3, QStringLiteral("Rent"), 12);
    TCaptionCache cache;
    EXPECT_EQ(cache.Get(7, categories).Name, QStringLiteral("Rent"));
    EXPECT_EQ(cache.Get(7, categories).Icon, 12);
    EXPECT_EQ(cache.Get(8, categories).Name, QString());
    EXPECT_EQ(cache.Get(8, categories).Icon, 0);
    EXPECT_EQ(categories.lookups, 2);
    cache.Clear();
    cache.Get(7, categories);
    EXPECT_EQ(categories.lookups, 3);
}

} // namespace

namespace {

// The standard order, but sorted in full at every refill.
class AlwaysFullSort : public TStandardRowComparator {
public:
    using TStandardRowComparator::TStandardRowComparator;
    uint64_t Signature() const override { return 0; }
};

std::vector<uint64_t> Keys(const TRowNode& node)
{
    std::vector<uint64_t> keys;
    for (const TRowNode* child : node.Children()) {
        keys.push_back(child->Row.Key);
        for (uint64_t key : Keys(*child))
            keys.push_back(key);
    }
    return keys;
}

TEST(RowTreeSort, ARefillSortsOnlyWhatMovedAndEndsAsAFullSortWould)
{
    std::mt19937 random(99);
    std::map<uint64_t, std::pair<QString, double>> rows;
    uint64_t next = 1;
    for (; next <= 300; ++next)
        rows[next] = {QStringLiteral("n%1").arg(random() % 40), static_cast<double>(random() % 50)};
    TRowTree incremental;
    TRowTree full;
    incremental.SetColumns(ListColumns(), 0);
    full.SetColumns(ListColumns(), 0);
    for (int round = 0; round < 40; ++round) {
        // A few names and amounts change, a few rows go and come.
        for (int i = 0; i < 5; ++i) {
            auto it = rows.begin();
            std::advance(it, static_cast<long>(random() % rows.size()));
            if (random() % 3 == 0)
                rows.erase(it);
            else
                it->second = {QStringLiteral("n%1").arg(random() % 40), static_cast<double>(random() % 50)};
            rows[next++] = {QStringLiteral("n%1").arg(random() % 40), static_cast<double>(random() % 50)};
        }
        const int column = round < 20 ? 0 : 2; // by name, then by amount
        for (TRowTree* tree : {&incremental, &full}) {
            tree->BeginRefill();
            for (const auto& [key, row] : rows) {
                TRowNode& group = tree->FindOrAddRow(tree->Root(), {rkGroup, gcById, key % 4});
                VTRow& r = tree->FindOrAddRow(group, {rkEntry, 0, key}).Row;
                tree->SetCellText(r, 0, row.first);
                tree->SetCellNumber(r, 3, row.second);
            }
            if (tree == &incremental) {
                TStandardRowComparator comparator(column, round / 10 % 2 == 0, true);
                tree->EndRefill(&comparator);
            } else {
                AlwaysFullSort comparator(column, round / 10 % 2 == 0, true);
                tree->EndRefill(&comparator);
            }
        }
        ASSERT_EQ(Keys(incremental.Root()), Keys(full.Root())) << "round " << round;
    }
}

// The standard order, counting the levels it prepares for a whole sort.
class CountingSort : public TStandardRowComparator {
public:
    using TStandardRowComparator::TStandardRowComparator;
    void PrepareLevel(const std::vector<TRowNode*>& siblings) override
    {
        ++prepared;
        TStandardRowComparator::PrepareLevel(siblings);
    }
    mutable int prepared = 0;
};

// Rows kept from the last refill with some cells written again (as a list writes new figures into
// rows that show otherwise the same): a row moves when its sort cell changed, and only then; the
// list ends as a full sort would order it, by a text column and by a number column.
TEST(RowTreeSort, KeptRowsWithNewCellsEndAsAFullSortWould)
{
    std::mt19937 random(7);
    std::map<uint64_t, std::pair<QString, double>> rows;
    for (uint64_t key = 1; key <= 400; ++key)
        rows[key] = {QStringLiteral("n%1").arg(random() % 60), static_cast<double>(random() % 80)};
    for (const int column : {0, 2}) { // by name, then by amount
        SCOPED_TRACE(column);
        TRowTree kept;
        TRowTree full;
        for (TRowTree* tree : {&kept, &full}) {
            tree->SetColumns(ListColumns(), column == 0 ? 0 : 3);
            ASSERT_EQ(tree->SortColumn(), column);
        }
        const auto fillFull = [&rows](TRowTree& tree) {
            tree.BeginRefill();
            for (const auto& [key, row] : rows) {
                VTRow& r = tree.FindOrAddRow(tree.Root(), {rkEntry, 0, key}).Row;
                tree.SetCellText(r, 0, row.first);
                tree.SetCellNumber(r, 3, row.second);
            }
        };
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(round);
            // The first round fills; then the names (rounds 1-3), the amounts (4-7) or both change
            // in a third of the rows, which are kept and written again; in the last rounds nothing
            // of the sort column changes.
            const bool names = round % 8 < 4 || round % 8 == 0, amounts = round % 8 >= 4 || round % 8 == 0;
            std::vector<uint64_t> changed;
            if (round > 0) {
                for (auto& [key, row] : rows) {
                    if (random() % 3 != 0)
                        continue;
                    if (names && round < 10)
                        row.first = QStringLiteral("n%1").arg(random() % 60);
                    if (amounts || round >= 10)
                        row.second = static_cast<double>(random() % 80);
                    changed.push_back(key);
                }
            }
            if (round == 0) {
                fillFull(kept);
            } else {
                kept.BeginRefill();
                for (const auto& [key, row] : rows) {
                    TRowNode* node = kept.KeepRow(kept.Root(), {rkEntry, 0, key});
                    ASSERT_NE(node, nullptr);
                    if (std::binary_search(changed.begin(), changed.end(), key)) {
                        kept.SetCellText(node->Row, 0, row.first);
                        kept.SetCellNumber(node->Row, 3, row.second);
                    }
                }
            }
            fillFull(full);
            const bool ascending = round < 6;
            CountingSort comparator(column, ascending, true);
            kept.EndRefill(&comparator);
            AlwaysFullSort fullComparator(column, ascending, true);
            full.EndRefill(&fullComparator);
            ASSERT_EQ(Keys(kept.Root()), Keys(full.Root()));
            if (round >= 10 && column == 0) {
                EXPECT_EQ(comparator.prepared, 0) << "a third of the rows changed, none of their names";
            }
        }
    }
}

} // namespace

namespace {

// A year of transactions with few names and amounts, so that many rows tie in the sort column.
// Their ids are not in date order (rows are entered late), and some are splits.
struct YearRow {
    uint64_t key;
    int32_t kind;
    int32_t day;
    QString name;
    double amount;
};

std::vector<YearRow> MakeYear(std::mt19937& random)
{
    const QString names[] = {QStringLiteral("Northwind"), QStringLiteral("Rent"), QStringLiteral("Bakery"),
                             QStringLiteral("bakery"), QString()};
    std::vector<YearRow> rows;
    for (uint64_t key = 1; key <= 700; ++key) {
        const int32_t kind = random() % 10 == 0 ? rkSplit : rkEntry;
        rows.push_back({key, kind, static_cast<int32_t>(random() % 365), names[random() % std::size(names)],
                        static_cast<double>(random() % 4) * 12.5});
    }
    // As the store answers: date, splits after the other rows, id.
    std::sort(rows.begin(), rows.end(), [](const YearRow& a, const YearRow& b) {
        return std::tuple(a.day, a.kind == rkSplit, a.key) < std::tuple(b.day, b.kind == rkSplit, b.key);
    });
    return rows;
}

// Fills the rows of days first .. last, sorted by header column `column` (0 name, 1 date,
// 2 amount, 3 category).
void FillDays(TRowTree& tree, const std::vector<YearRow>& rows, int32_t first, int32_t last, int column, bool ascending)
{
    tree.SetSortColumn(column);
    tree.BeginRefill();
    for (const YearRow& y : rows) {
        if (y.day < first || y.day > last)
            continue;
        VTRow& r = tree.FindOrAddRow(tree.Root(), {y.kind, gcCombined, y.key}).Row;
        r.Date = y.day;
        tree.SetCellText(r, 0, y.name);
        tree.SetCellInteger(r, 2, y.day);
        tree.SetCellNumber(r, 3, y.amount);
        tree.SetCellText(r, 4, y.name.isEmpty() ? QString() : QStringLiteral("Food"));
    }
    TStandardRowComparator comparator(column, ascending, true);
    tree.EndRefill(&comparator);
}

// The year from its last month (the month on screen kept, the others added) and the year reached
// from another year list alike: rows equal in the sort column stand in date order, and every list
// stands as a list filled afresh, whatever stood on screen before, period after period.
TEST(RowTreeSort, RowsEqualInTheSortColumnStandInDateOrderWhateverStoodBefore)
{
    std::mt19937 random(1231);
    const std::vector<YearRow> year = MakeYear(random);
    TRowTree shown;
    shown.SetColumns(ListColumns(), 0);
    struct Step {
        int32_t first, last;
        int column;
        bool ascending;
    };
    // December, then the year by name (the case that went wrong); then periods picked at random.
    std::vector<Step> steps{{334, 364, 0, true}, {0, 364, 0, true}, {334, 364, 0, false}, {0, 364, 0, false}};
    for (int i = 0; i < 60; ++i) {
        const int32_t first = static_cast<int32_t>(random() % 365);
        const int32_t last = std::min<int32_t>(364, first + static_cast<int32_t>(random() % 200));
        steps.push_back({first, last, static_cast<int>(random() % 4), random() % 2 == 0});
    }
    for (size_t s = 0; s < steps.size(); ++s) {
        const Step& step = steps[s];
        SCOPED_TRACE(testing::Message() << "step " << s << ": days " << step.first << ".." << step.last << " column "
                                        << step.column << (step.ascending ? " ascending" : " descending"));
        FillDays(shown, year, step.first, step.last, step.column, step.ascending);
        TRowTree fresh;
        fresh.SetColumns(ListColumns(), 0);
        FillDays(fresh, year, step.first, step.last, step.column, step.ascending);
        ASSERT_EQ(Keys(shown.Root()), Keys(fresh.Root()));
        if (step.column == 1)
            continue; // the date column orders by its own day, splits and ids (RowOrder tests)
        const auto& rows = shown.Root().Children();
        for (size_t i = 1; i < rows.size(); ++i) {
            const VTRow& a = rows[i - 1]->Row;
            const VTRow& b = rows[i]->Row;
            const VTColumn& ca = a.Cells[static_cast<size_t>(step.column)];
            const VTColumn& cb = b.Cells[static_cast<size_t>(step.column)];
            if (ca.Text != cb.Text || ca.Value != cb.Value)
                continue;
            ASSERT_LE(std::tuple(a.Date, a.RowKind == rkSplit, a.Key), std::tuple(b.Date, b.RowKind == rkSplit, b.Key))
                << "rows " << i - 1 << " and " << i << " tie in the sort column";
        }
    }
}

} // namespace
