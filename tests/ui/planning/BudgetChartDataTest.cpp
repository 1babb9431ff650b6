// What the Budget section charts, as tables: which periods a depth picks, how the periods of several
// budgets add up in both modes, which budgets the selected rows stand for, and the depths read back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/Budget.h"
#include "platform/rowtree/RowTree.h"
#include "ui/planning/BudgetChartData.h"

namespace budgettest {
namespace {

using THistory = vemar::TBudget::TBudgetHistory;
using vemar::ADate;
using vemar::TBudget;

// Periods of ten days from day 0; the positions listed in gaps do not count.
std::vector<THistory> ChartPeriods(size_t n, const std::set<size_t>& gaps = {}, double target = -100, double actual = -10)
{
    std::vector<THistory> out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].start = ADate(static_cast<int32_t>(10 * i));
        out[i].end = ADate(static_cast<int32_t>(10 * i + 9));
        out[i].target = target;
        out[i].actual = actual;
        out[i].remainder = target - actual;
        out[i].inRange = gaps.count(i) == 0;
    }
    return out;
}

TEST(BudgetChartData, PickingByDepth)
{
    struct Case {
        const char* name;
        size_t periods;
        std::set<size_t> gaps;
        int depth;
        bool history;
        std::vector<size_t> picked;
    };
    const std::vector<Case> cases = {
        {"history 7 of 20", 20, {}, 7, true, {12, 13, 14, 15, 16, 17, 18, 19}},
        {"history 7 of 20, two gaps", 20, {12, 15}, 7, true, {13, 14, 16, 17, 18, 19}},
        {"history longer than the list", 3, {}, 7, true, {0, 1, 2}},
        {"forecast 3 of 30", 30, {}, 3, false, {0, 1, 2, 3}},
        {"forecast 3 with a gap", 30, {1}, 3, false, {0, 2, 3}},
        {"depth 0: the current period only", 5, {}, 0, true, {4}},
        {"a negative depth is 0", 5, {}, -5, false, {0}},
        {"a depth beyond 30 is 30", 40, {}, 1000, true,
         {9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
          25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
        {"the largest stored depth does not wrap", 2, {}, 2147483647, false, {0, 1}},
        {"no periods", 0, {}, 7, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::PickShownPeriods(ChartPeriods(c.periods, c.gaps), c.depth, c.history), c.picked);
    }
}

TEST(BudgetChartData, StoredDepthsAreHeldToTheMenusRange)
{
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {4, 4}, {30, 30}, {31, 30}, {-2147483647 - 1, 0}, {2147483647, 30}};
    for (const auto& [stored, used] : cases) EXPECT_EQ(ui::ClampChartDepth(stored), used) << stored;
}

TBudget BudgetWith(uint64_t id, uint64_t currency, std::vector<THistory> past, std::vector<THistory> coming,
                   bool savings = false)
{
    TBudget b;
    b.SetId(id);
    b.currencyId = currency;
    b.incomes = savings ? 1 : 0;
    b.pastPeriods = std::move(past);
    b.comingPeriods = std::move(coming);
    return b;
}

// Merged periods as "start..end target/actual" with "-" for a period that does not count.
std::string PeriodsText(const std::vector<THistory>& periods)
{
    std::string out;
    for (const THistory& p : periods) {
        if (!out.empty()) out += " ";
        if (!p.inRange) {
            out += "-";
            continue;
        }
        out += std::to_string(int32_t{p.start}) + ".." + std::to_string(int32_t{p.end}) + " " +
               std::to_string(static_cast<int>(p.target)) + "/" + std::to_string(static_cast<int>(p.actual));
    }
    return out;
}

TEST(BudgetChartData, MergesUnequalListsAlignedOnTheCurrentPeriod)
{
    // A: four past periods in currency 2 (1 of it is 2 of the main currency 1); B: two in the main
    // currency, its oldest not counting. Forecast: A two coming periods, B three.
    const TBudget a = BudgetWith(10, 2, ChartPeriods(4, {}, -100, -10), ChartPeriods(2, {}, -100, -20));
    std::vector<THistory> bPast = ChartPeriods(2, {0}, -50, -5);
    bPast[1].start = ADate(300), bPast[1].end = ADate(309);
    const TBudget b = BudgetWith(20, 1, bPast, ChartPeriods(3, {}, -50, -1));
    const std::vector<TBudget> budgets = {a, b};
    const ui::TRateOf rate = [](uint64_t from, uint64_t to) { return from == 2 && to == 1 ? 2.0 : 1.0; };
    bool sign = false;
    struct Case {
        const char* name;
        std::set<uint64_t> ids;
        bool history;
        std::string merged;
    };
    const std::vector<Case> cases = {
        {"history, both: the current periods add up, B's dates win", {10, 20}, true,
         "0..9 -200/-20 10..19 -200/-20 20..29 -200/-20 300..309 -250/-25"},
        {"history, the shorter one alone", {20}, true, "- 300..309 -50/-5"},
        {"forecast, both: the longer list's last period is B's alone", {10, 20}, false,
         "0..9 -250/-41 10..19 -250/-41 20..29 -50/-1"},
        {"an id of no budget charts nothing", {99}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeriodsText(ui::MergeBudgetPeriods(budgets, c.ids, c.history, 1, rate, sign)), c.merged);
    }
}

TEST(BudgetChartData, TheLastChosenBudgetDecidesTheSign)
{
    const std::vector<TBudget> budgets = {BudgetWith(1, 1, ChartPeriods(1), ChartPeriods(1), true),
                                          BudgetWith(2, 1, ChartPeriods(1), ChartPeriods(1), false)};
    const ui::TRateOf same = [](uint64_t, uint64_t) { return 1.0; };
    bool sign = false;
    ui::MergeBudgetPeriods(budgets, {1, 2}, true, 1, same, sign);
    EXPECT_TRUE(sign);
    ui::MergeBudgetPeriods(budgets, {1}, true, 1, same, sign);
    EXPECT_FALSE(sign);
}

// The selected rows stand for the budget rows below them as the tree shows them: a category row
// under "Month" charts the monthly budgets of that category only, a budget row selected with its
// group counts once.
TEST(BudgetChartData, SelectedRowsStandForTheBudgetRowsBelowThem)
{
    platform::TRowTree tree;
    tree.BeginRefill();
    platform::TRowNode& month = tree.FindOrAddRow(tree.Root(), {platform::rkGroup, platform::gcById, TBudget::kMonth});
    platform::TRowNode& week = tree.FindOrAddRow(tree.Root(), {platform::rkGroup, platform::gcById, TBudget::kWeek});
    platform::TRowNode& foodInMonth = tree.FindOrAddRow(month, {platform::rkSubGroup, platform::gcCategory, 77});
    platform::TRowNode& foodInWeek = tree.FindOrAddRow(week, {platform::rkSubGroup, platform::gcCategory, 77});
    platform::TRowNode& monthly = tree.FindOrAddRow(foodInMonth, {platform::rkEntry, platform::gcCombined, 1});
    tree.FindOrAddRow(foodInWeek, {platform::rkEntry, platform::gcCombined, 2});
    tree.FindOrAddRow(month, {platform::rkEntry, platform::gcCombined, 3});
    tree.EndRefill(nullptr);
    struct Case {
        const char* name;
        std::vector<platform::TRowNode*> selected;
        std::set<uint64_t> ids;
    };
    const std::vector<Case> cases = {
        {"a category row under Month", {&foodInMonth}, {1}},
        {"the same category under Week", {&foodInWeek}, {2}},
        {"the interval row", {&month}, {1, 3}},
        {"a budget row and its group", {&foodInMonth, &monthly}, {1}},
        {"nothing selected", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::ChartedBudgetIds(c.selected), c.ids);
    }
}

} // namespace
} // namespace budgettest
