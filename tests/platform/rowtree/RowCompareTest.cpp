/*
 * Checks the order that the standard row comparator gives to rows under one parent. Rows are added
 * to a tree within one refill, which ends without sorting, so the tests know the order they stood
 * in before a sort. One test compares pairs directly and checks the mathematical laws a sort
 * relies on; the fixture tests sort small hand-made lists and compare the resulting keys; the last
 * compares the tree's own sort with std::stable_sort. Sorting changes the tree in place, so a
 * second sort starts from the result of the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "TreeFixture.h"

namespace {

using namespace platformtest;

// Reduces a comparison result to -1, 0 or 1, so that two ways of comparing can be checked for
// equality and a result can be negated without regard to its size.
int Sign(int v) { return (v > 0) - (v < 0); }

// Rows made under one parent, so that the comparator can prepare them as one sibling list.
class Rows {
public:
    Rows() { tree.SetColumns(ListColumns(), 0); }
    // The first call opens the refill and later calls join it. The same kind, code and key give
    // back the same node with fresh cells, not a second row. Call Done before reading or sorting
    // the rows; adding after Done would open a new refill, which sweeps away rows it does not
    // reach.
    TRowNode& Add(int32_t kind, int32_t code, uint64_t key)
    {
        if (!tree.Refilling())
            tree.BeginRefill();
        return tree.FindOrAddRow(tree.Root(), {kind, code, key});
    }
    void Done() { tree.EndRefill(nullptr); }
    std::vector<TRowNode*> Nodes() const { return tree.Root().Children(); }
    TRowTree tree;
};

TEST(RowCompare, IsAStrictWeakOrderOverRandomRows)
{
    std::mt19937 random(20240611);
    const int32_t codes[] = {0, 1, 2, 3, 4, 5, 8, 10, 11, 12};
    const QString texts[] = {QString(), QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("banana"),
                             QStringLiteral("\u00e9clair"), QStringLiteral("Zebra"),
                             // two texts that may collate equal (the soft hyphen is ignorable)
                             QStringLiteral("coop"), QStringLiteral("co\u00adop")};
    // NaN is the dangerous value: if it compared equal to everything, 2 <= NaN and NaN <= -1.5
    // would both hold while 2 <= -1.5 does not, and transitivity would fail. Zero stands twice to
    // make ties likelier.
    const double numbers[] = {-1.5, 0, 0, 2, 1e300, std::nan(""), -std::nan("")};
    Rows rows;
    for (uint64_t key = 1; key <= 70; ++key) {
        const int32_t kind = static_cast<int32_t>(random() % 5);
        const int32_t code = kind == rkGroup ? codes[random() % 10] : (kind == rkSubGroup ? 5 : 0);
        // Keys run from 0 to 8, so a repeated kind, code and key refills an earlier node and the
        // list can end with fewer than 70 rows.
        TRowNode& node = rows.Add(kind, code, key % 9); // repeated keys across kinds and codes
        node.Row.Date = static_cast<int32_t>(random() % 4);
        for (size_t column = 0; column < node.Row.Cells.size(); ++column) {
            VTColumn& cell = node.Row.Cells[column];
            // The kind is drawn per cell, so one column mixes numbers, integers, progress and
            // texts, and the order must hold between different kinds too.
            switch (random() % 4) {
            case 0:
                cell.CellKind = TCellKind::Number;
                cell.Value = numbers[random() % 7];
                break;
            case 1:
                cell.CellKind = TCellKind::Integer;
                cell.IntValue = static_cast<int32_t>(random() % 3);
                break;
            case 2:
                cell.CellKind = TCellKind::Progress;
                cell.Value = numbers[random() % 7];
                break;
            default:
                cell.Text = texts[random() % std::size(texts)];
                for (int i = static_cast<int>(random() % 3); i > 0; --i)
                    cell.ImageIndexes.push_back(static_cast<int32_t>(random() % 3));
            }
        }
    }
    rows.Done();
    const std::vector<TRowNode*> nodes = rows.Nodes();

    for (int column : {0, 1, 2, 7}) {
        for (bool ascending : {true, false}) {
            for (bool oldestFirst : {true, false}) {
                SCOPED_TRACE(testing::Message() << "column " << column << " ascending " << ascending);
                TStandardRowComparator prepared(column, ascending, oldestFirst);
                // ComparePrepared takes positions in this list, so i and j below must index the
                // same unchanged vector.
                prepared.PrepareLevel(nodes);
                TStandardRowComparator plain(column, ascending, oldestFirst);
                const size_t n = nodes.size();
                // c[i * n + j] holds the sign of row i against row j. Filling it first means the
                // triple loop below only looks results up instead of comparing again.
                std::vector<int> c(n * n);
                for (size_t i = 0; i < n; ++i)
                    for (size_t j = 0; j < n; ++j) {
                        c[i * n + j] = Sign(prepared.ComparePrepared(i, j));
                        ASSERT_EQ(c[i * n + j], Sign(plain.Compare(*nodes[i], *nodes[j]))) << "collation keys agree";
                    }
                for (size_t i = 0; i < n; ++i) {
                    ASSERT_EQ(c[i * n + i], 0) << "a row against itself";
                    for (size_t j = 0; j < n; ++j) {
                        ASSERT_EQ(c[i * n + j], -c[j * n + i]) << "antisymmetry " << i << " " << j;
                        for (size_t k = 0; k < n; ++k) {
                            // Using <= rather than < covers ties as well: if i ties with j and j
                            // with k, this gives i <= k, the mirrored triple gives k <= i, and
                            // antisymmetry leaves only a tie.
                            if (c[i * n + j] <= 0 && c[j * n + k] <= 0) {
                                ASSERT_LE(c[i * n + k], 0) << "transitivity " << i << " " << j << " " << k;
                            }
                        }
                    }
                }
            }
        }
    }
}

class RowOrder : public ::testing::Test {
protected:
    // The keys of the rows after sorting them with the comparator.
    std::vector<uint64_t> Sorted(int column, bool ascending, bool oldestFirst = true)
    {
        TStandardRowComparator comparator(column, ascending, oldestFirst);
        // Reorders the root's children themselves, so a later call in the same test begins from
        // this order, which matters where rows tie.
        rows.tree.Sort(comparator);
        std::vector<uint64_t> keys;
        for (const TRowNode* node : rows.Nodes())
            keys.push_back(node->Row.Key);
        return keys;
    }
    Rows rows;
};

TEST_F(RowOrder, GroupRowsKeepTheirCodeOrderInBothDirections)
{
    // Keys: the code's rows. Added out of order, with texts that would sort them otherwise.
    const int32_t codes[] = {10, 3, 1, 4, 2};
    for (int32_t code : codes) {
        TRowNode& node = rows.Add(rkGroup, code, static_cast<uint64_t>(code));
        // The texts run against the codes: code 10 gets "a" and code 1 gets "j", so sorting by
        // text would give 10, 4, 3, 2, 1.
        node.Row.Cells[0].Text = QString(QChar('a' + 10 - code));
    }
    rows.Done();
    const std::vector<uint64_t> groups{1, 2, 3, 4, 10};
    EXPECT_EQ(Sorted(0, true), groups);
    EXPECT_EQ(Sorted(0, false), groups);
}

TEST_F(RowOrder, DayRowsFollowTheDayFlagAlone)
{
    for (int32_t day : {5, 3, 9}) {
        TRowNode& node = rows.Add(rkGroup, gcDay, static_cast<uint64_t>(day));
        node.Row.Date = day;
    }
    rows.Done();
    EXPECT_EQ(Sorted(0, true, true), (std::vector<uint64_t>{3, 5, 9}));
    // Turning the column's direction changes nothing here; the next check shows that only the
    // oldest-first flag reverses the days.
    EXPECT_EQ(Sorted(0, false, true), (std::vector<uint64_t>{3, 5, 9}));
    EXPECT_EQ(Sorted(0, true, false), (std::vector<uint64_t>{9, 5, 3}));
}

TEST_F(RowOrder, SubGroupsComeBeforeEntriesWhateverTheColumn)
{
    TRowNode& entry = rows.Add(rkEntry, 0, 1);
    // Ascending by text would put "a" before "z", so the first check below fails if the text is
    // looked at before the row kind.
    entry.Row.Cells[0].Text = QStringLiteral("a");
    TRowNode& group = rows.Add(rkSubGroup, gcCategory, 2);
    group.Row.Cells[0].Text = QStringLiteral("z");
    rows.Done();
    EXPECT_EQ(Sorted(0, true), (std::vector<uint64_t>{2, 1}));
    EXPECT_EQ(Sorted(0, false), (std::vector<uint64_t>{2, 1}));
}

TEST_F(RowOrder, EqualIntegersPutSplitsSecondThenKeys)
{
    for (auto [kind, key] : {std::pair{rkSplit, 1}, std::pair{rkEntry, 3}, std::pair{rkEntry, 2}}) {
        TRowNode& node = rows.Add(kind, 0, static_cast<uint64_t>(key));
        node.Row.Cells[1].CellKind = TCellKind::Integer;
        node.Row.Cells[1].IntValue = 7;
    }
    rows.Done();
    // The split has the lowest key, so key order alone would put it first. Descending is the exact
    // mirror, with splits and keys reversed too, unlike group and sub-group rows, which hold their
    // place.
    EXPECT_EQ(Sorted(1, true), (std::vector<uint64_t>{2, 3, 1}));
    EXPECT_EQ(Sorted(1, false), (std::vector<uint64_t>{1, 3, 2}));
}

TEST_F(RowOrder, EmptyTextsSortByTheirPictures)
{
    // Keys 1 to 4 in this order. The row without pictures comes first, then the single pictures 2
    // and 3, then the pair {1, 2}: a shorter list precedes a longer one even though the pair
    // starts with the lowest index.
    const std::vector<int32_t> pictures[] = {{3}, {1, 2}, {2}, {}};
    uint64_t key = 1;
    for (const auto& list : pictures)
        rows.Add(rkEntry, 0, key++).Row.Cells[0].ImageIndexes.assign(list.data(), list.data() + list.size());
    rows.Done();
    EXPECT_EQ(Sorted(0, true), (std::vector<uint64_t>{4, 3, 1, 2}));
}

TEST_F(RowOrder, NumbersPutNaNLastAndKeepTiesInPlace)
{
    const double values[] = {2, std::nan(""), -1, 2};
    uint64_t key = 1;
    for (double value : values) {
        VTColumn& cell = rows.Add(rkEntry, 0, key++).Row.Cells[2];
        cell.CellKind = TCellKind::Number;
        cell.Value = value;
    }
    rows.Done();
    EXPECT_EQ(Sorted(2, true), (std::vector<uint64_t>{3, 1, 4, 2}));
    // NaN ranks above the numbers, so it leads when descending. The second sort starts from 3, 1,
    // 4, 2, and the tied rows are not mirrored as tied integers are.
    EXPECT_EQ(Sorted(2, false), (std::vector<uint64_t>{2, 1, 4, 3})); // the tie 1, 4 stays as it stood
}

// Sorting a level takes shortcuts: a level of text cells is ordered by counting their ranks, and a
// level already in order (or in strictly reverse order) is taken as it stands. Each gives exactly
// what a stable sort by the comparator gives, from whatever order the rows stood in.
TEST_F(RowOrder, EveryLevelEndsInTheStableOrderOfTheComparator)
{
    // The order of the names matters: the tests for >= Cells::Dates below treat Dates and those
    // after it as date levels.
    enum class Cells { Texts, TextsAndAGroupRow, TextsAndANumber, Dates, DatesReversed, DatesTied, DatesOneOff };
    const QString texts[] = {QString(), QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("banana"),
                             QStringLiteral("\u00e9clair"), QStringLiteral("coop"), QStringLiteral("co\u00adop"),
                             QStringLiteral("Zebra")};
    const int32_t kinds[] = {rkSubGroup, rkDescription, rkSplit, rkEntry, rkEntry};
    for (Cells cells : {Cells::Texts, Cells::TextsAndAGroupRow, Cells::TextsAndANumber, Cells::Dates,
                        Cells::DatesReversed, Cells::DatesTied, Cells::DatesOneOff}) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << "cells " << static_cast<int>(cells) << " ascending " << ascending);
            // The seed depends on the case but not on the direction, so both directions sort the
            // same rows.
            std::mt19937 random(7 + static_cast<unsigned>(cells));
            Rows level;
            const uint64_t count = 300;
            for (uint64_t key = 1; key <= count; ++key) {
                const bool dates = cells >= Cells::Dates;
                // A tie: a description row of the same key and date as the entry before it.
                const bool tie = cells == Cells::DatesTied && key == 150;
                const int32_t kind = tie ? rkDescription : dates ? rkEntry : kinds[random() % std::size(kinds)];
                // The tied row takes key 149 again; its different kind keeps it a separate node.
                TRowNode& node = level.Add(kind, kind == rkSubGroup ? gcCategory : gcCombined, tie ? key - 1 : key);
                VTColumn& name = node.Row.Cells[0];
                name.Text = texts[random() % std::size(texts)];
                for (int i = static_cast<int>(random() % 3); i > 0; --i)
                    name.ImageIndexes.push_back(static_cast<int32_t>(random() % 3) - 1);
                VTColumn& date = node.Row.Cells[1];
                date.CellKind = TCellKind::Integer;
                // Days are twice the key, 2 to 600, so they rise strictly, except that the tied
                // row repeats 298 from key 149.
                const int32_t day = static_cast<int32_t>(tie ? key - 1 : key) * 2;
                date.IntValue = cells == Cells::DatesReversed ? -day : day;
                // Key 150 would have had day 300; 1000 lies above the highest day, 600, so a
                // single row in the middle breaks an otherwise ordered level.
                if (cells == Cells::DatesOneOff && key == 150)
                    date.IntValue = 1000;
            }
            // One row of another kind, or below one number among the texts, makes the level mixed,
            // so ordering by text ranks alone would not do.
            if (cells == Cells::TextsAndAGroupRow)
                level.Add(rkGroup, gcTotal, count + 1);
            if (cells == Cells::TextsAndANumber) {
                VTColumn& cell = level.Add(rkEntry, gcCombined, count + 1).Row.Cells[0];
                cell.CellKind = TCellKind::Number;
                cell.Value = 3;
            }
            level.Done();
            const int column = cells >= Cells::Dates ? 1 : 0;
            // Dates as added stand in order the one way and strictly reversed the other (but for
            // the tie); the random texts stand in no order.
            std::vector<TRowNode*> expected = level.Nodes();
            TStandardRowComparator plain(column, ascending, true);
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const TRowNode* a, const TRowNode* b) { return plain.Compare(*a, *b) < 0; });
            TStandardRowComparator comparator(column, ascending, true);
            level.tree.Sort(comparator);
            // Compares node pointers, not keys or texts, so rows that tie must also stand in the
            // same places.
            ASSERT_EQ(level.Nodes(), expected);
        }
    }
}

} // namespace
