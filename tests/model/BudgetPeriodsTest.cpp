/*
 * Checks how a budget cuts time into periods. GetPeriod answers for a single day, while
 * BuildPeriods fills two lists around today: past periods run from the oldest to the current one,
 * coming periods from the current one onward, so the current period stands in both. The interval,
 * the first weekday, the optional limits and the history depth decide where periods begin and how
 * many are built, and firstDayCovered and lastDayCovered record the reach. These fields must be
 * set before BuildPeriods runs; LoadStrings runs it with the day of the current clock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/Budget.h"
#include "model/Clock.h"
#include "support/MemoryEntryStore.h"

using namespace vemar;
using Period = std::pair<ADate, ADate>;

namespace {

// Takes months from 1 as people write them, where Encode counts from 0, so D(2024, 3, 13) is 13
// March.
ADate D(int y, int m1, int d) { return ADate::Encode(y, m1 - 1, d); }

TBudget Budget(uint32_t interval, uint16_t weekStart = 0)
{
    TBudget b;
    b.interval = interval;
    b.weekStart = weekStart;
    return b;
}

// Consecutive periods follow each other without gap or overlap, and the lists meet in the period
// that holds today.
void ExpectTiling(const TBudget& b, ADate today, const std::string& what)
{
    // front() and back() on an empty list are undefined, so these two must stop the check. An
    // ASSERT leaves only this helper, not the test that called it, so a caller in a loop has to
    // look for failures itself.
    ASSERT_FALSE(b.pastPeriods.empty()) << what;
    ASSERT_FALSE(b.comingPeriods.empty()) << what;
    const auto& now = b.pastPeriods.back();
    EXPECT_LE(now.start, today) << what;
    EXPECT_GE(now.end, today) << what;
    EXPECT_EQ(now.start, b.comingPeriods.front().start) << what;
    EXPECT_EQ(now.end, b.comingPeriods.front().end) << what;
    for (const auto* list : {&b.pastPeriods, &b.comingPeriods}) {
        for (size_t i = 1; i < list->size(); ++i) {
            EXPECT_EQ((*list)[i - 1].end + 1, (*list)[i].start) << what << " period " << i;
            // The first gap ends the whole check, the second list included; otherwise one
            // misplaced period could repeat the message for those after it.
            if ((*list)[i - 1].end + 1 != (*list)[i].start) return;
        }
    }
}

} // namespace

TEST(BudgetPeriod, OneDayPerInterval)
{
    struct Case {
        uint32_t interval;
        uint16_t weekStart;
        ADate day;
        Period expected;
    };
    const ADate jan10 = D(2024, 1, 10); // a Wednesday in week 1
    ASSERT_EQ(19732, jan10.value);
    // A week begins on the nearest day at or before the given one that has the wanted weekday, 0
    // being Monday and 6 Sunday. From Wednesday 10 January that is two days back to the 8th for 0
    // and three days back to the 7th for 6. The odd two-week kind takes week 1 as the second half
    // of its period and goes back a further week to 1 January, while the even kind begins in week
    // 1 itself.
    const Case cases[] = {
        {TBudget::kDay, 0, jan10, {jan10, jan10}},
        {TBudget::kWeek, 0, jan10, {D(2024, 1, 8), D(2024, 1, 14)}},
        {TBudget::kWeek, 6, jan10, {D(2024, 1, 7), D(2024, 1, 13)}},
        {TBudget::kWeek, 2, jan10, {jan10, D(2024, 1, 16)}}, // a day with the wanted weekday stays
        {TBudget::kTwoWeeksOdd, 0, jan10, {D(2024, 1, 1), D(2024, 1, 14)}},
        {TBudget::kTwoWeeksOddToo, 0, jan10, {D(2024, 1, 1), D(2024, 1, 14)}},
        {TBudget::kTwoWeeksEven, 0, jan10, {D(2024, 1, 8), D(2024, 1, 21)}},
        {TBudget::kMonth, 0, D(2024, 2, 10), {D(2024, 2, 1), D(2024, 2, 29)}},
        {TBudget::kMonth, 0, D(2100, 2, 10), {D(2100, 2, 1), D(2100, 2, 28)}},
        {TBudget::kQuarter, 0, D(2024, 5, 15), {D(2024, 4, 1), D(2024, 6, 30)}},
        {TBudget::kQuarter, 0, D(2023, 12, 31), {D(2023, 10, 1), D(2023, 12, 31)}},
        {TBudget::kYear, 0, D(2024, 5, 15), {D(2024, 1, 1), D(2024, 12, 31)}},
        // Around New Year two weeks of one parity meet: the rule for one day still gives these.
        {TBudget::kTwoWeeksOdd, 0, D(2023, 12, 28), {D(2023, 12, 25), D(2024, 1, 7)}},
        {TBudget::kTwoWeeksOdd, 0, D(2024, 1, 2), {D(2024, 1, 1), D(2024, 1, 14)}},
    };
    for (const auto& c : cases) {
        const TBudget b = Budget(c.interval, c.weekStart);
        // The second argument is today. It is the same day here; the next test passes a different
        // one to show where it closes an open period.
        const Period p = b.GetPeriod(c.day, c.day);
        EXPECT_EQ(c.expected.first, p.first) << "interval " << c.interval << " week start " << c.weekStart;
        EXPECT_EQ(c.expected.second, p.second) << "interval " << c.interval << " week start " << c.weekStart;
    }
}

TEST(BudgetPeriod, NoIntervalUsesLimitsOrTheFirstDayOfYearOneToToday)
{
    const ADate today = D(2024, 3, 1);
    TBudget b = Budget(TBudget::kNone);
    EXPECT_EQ(Period(ADate::kFirstDay, today), b.GetPeriod(D(2020, 1, 1), today));
    EXPECT_EQ(Period(ADate::kFirstDay, today), b.GetPeriod(D(1900, 1, 1), today)) << "not from 1970";
    // With both limits on, the period is exactly the limits, even though today lies far outside
    // days 100 to 200.
    b.startLimitOn = 1;
    b.startLimit = 100;
    b.endLimitOn = 1;
    b.endLimit = 200;
    EXPECT_EQ(Period(100, 200), b.GetPeriod(today, today));
    b.interval = 99; // unknown intervals behave as none
    EXPECT_EQ(Period(100, 200), b.GetPeriod(today, today));
}

TEST(BudgetPeriods, ListsAroundToday)
{
    const ADate today = D(2024, 3, 13);
    struct Case {
        uint32_t interval;
        uint8_t accumulate;
        int32_t depth;
        size_t past, coming;
        ADate firstCovered;
    };
    // The current period counts toward both sizes. Accumulation replaces the usual past count by
    // the history depth plus the current period: depth 5 in March 2024 gives six months from
    // October 2023, and depth 0 leaves the current period alone.
    const Case cases[] = {
        {TBudget::kMonth, 0, 0, 30, 30, D(2021, 10, 1)}, // 29 months back
        {TBudget::kMonth, 1, 5, 6, 30, D(2023, 10, 1)},
        {TBudget::kYear, 0, 0, 7, 7, D(2018, 1, 1)},
        {TBudget::kYear, 1, 0, 1, 7, D(2024, 1, 1)},
        {TBudget::kDay, 0, 0, 30, 30, today - 29},
        {TBudget::kNone, 1, 5, 1, 1, ADate::kFirstDay}, // accumulation needs an interval
    };
    for (const auto& c : cases) {
        TBudget b = Budget(c.interval);
        b.accumulate = c.accumulate;
        b.historyDepth = c.depth;
        b.BuildPeriods(today);
        EXPECT_EQ(c.past, b.pastPeriods.size()) << c.interval;
        EXPECT_EQ(c.coming, b.comingPeriods.size()) << c.interval;
        EXPECT_EQ(c.firstCovered, b.firstDayCovered) << c.interval;
        EXPECT_EQ(b.comingPeriods.back().end, b.lastDayCovered) << c.interval;
        if (c.interval != TBudget::kNone) ExpectTiling(b, today, "interval " + std::to_string(c.interval));
    }
}

TEST(BudgetPeriods, NoIntervalMakesOnePeriodEachSide)
{
    const ADate today = D(2024, 3, 13);
    TBudget b = Budget(TBudget::kNone);
    b.BuildPeriods(today);
    ASSERT_EQ(1u, b.pastPeriods.size());
    ASSERT_EQ(1u, b.comingPeriods.size());
    EXPECT_EQ(ADate::kFirstDay, b.pastPeriods[0].start) << "without a start, from the first day of year 1";
    EXPECT_EQ(today, b.pastPeriods[0].end);
    EXPECT_EQ(ADate::kFirstDay, b.firstDayCovered);
    EXPECT_EQ(today, b.lastDayCovered);

    // The second pair has its start after its end. The limits are kept as given and not swapped,
    // but the period is marked out of range.
    for (const auto& [start, end, inRange] : {std::tuple{D(2024, 1, 1), D(2024, 12, 31), true},
                                              std::tuple{D(2024, 12, 31), D(2024, 1, 1), false}}) {
        b.startLimitOn = b.endLimitOn = 1;
        b.startLimit = start;
        b.endLimit = end;
        // The same budget is built again on each pass, so the sizes of 1 also show that
        // BuildPeriods empties its lists before filling them.
        b.BuildPeriods(today);
        ASSERT_EQ(1u, b.pastPeriods.size());
        ASSERT_EQ(1u, b.comingPeriods.size());
        EXPECT_EQ(start, b.pastPeriods[0].start);
        EXPECT_EQ(end, b.comingPeriods[0].end);
        EXPECT_EQ(inRange, b.pastPeriods[0].inRange);
        EXPECT_EQ(start, b.firstDayCovered);
        EXPECT_EQ(end, b.lastDayCovered);
    }
}

TEST(BudgetPeriods, LimitsDecideHowFarTheListsReach)
{
    const ADate today = D(2024, 3, 13);
    TBudget daily = Budget(TBudget::kDay);
    daily.startLimitOn = 1;
    // The start limit shortens the past list to ten days back plus today, 11 periods instead of
    // 30, and leaves the coming list at its usual length.
    daily.startLimit = today - 10;
    daily.BuildPeriods(today);
    EXPECT_EQ(11u, daily.pastPeriods.size());
    EXPECT_EQ(today - 10, daily.firstDayCovered);
    EXPECT_EQ(30u, daily.comingPeriods.size());

    TBudget monthly = Budget(TBudget::kMonth);
    monthly.endLimitOn = 1;
    monthly.endLimit = D(2024, 5, 10);
    monthly.BuildPeriods(today);
    // The month that holds the end limit is still built whole, to 31 May, and counts as in range.
    // Only lastDayCovered stops at the limit itself, 10 May.
    ASSERT_EQ(3u, monthly.comingPeriods.size()); // March, April, May
    EXPECT_EQ(D(2024, 5, 31), monthly.comingPeriods.back().end);
    EXPECT_TRUE(monthly.comingPeriods.back().inRange);
    EXPECT_EQ(D(2024, 5, 10), monthly.lastDayCovered);

    // A start limit after the current period: today's period is out of range.
    TBudget later = Budget(TBudget::kMonth);
    later.startLimitOn = 1;
    later.startLimit = D(2024, 4, 15);
    later.BuildPeriods(today);
    EXPECT_FALSE(later.pastPeriods.back().inRange);
    EXPECT_FALSE(later.comingPeriods.front().inRange);
    // April holds the limit of the 15th, so it is in range although it begins before it.
    EXPECT_TRUE(later.comingPeriods[1].inRange);
    EXPECT_EQ(D(2024, 4, 15), later.firstDayCovered);
}

TEST(BudgetPeriods, TargetIsNegatedForExpenseBudgets)
{
    struct Case {
        uint8_t incomes, expenses;
        double target;
    };
    // Only a budget of expenses without incomes has its target negated; with both flags or neither
    // the amount keeps its sign. Nothing but the sign changes, so the doubles can be compared
    // exactly.
    for (const auto& c : {Case{0, 1, -100.0}, Case{1, 1, 100.0}, Case{1, 0, 100.0}, Case{0, 0, 100.0}}) {
        TBudget b = Budget(TBudget::kMonth);
        b.amount = 100.0;
        b.incomes = c.incomes;
        b.expenses = c.expenses;
        b.BuildPeriods(D(2024, 3, 13));
        for (const auto& p : b.pastPeriods) EXPECT_EQ(c.target, p.target);
        for (const auto& p : b.comingPeriods) EXPECT_EQ(c.target, p.target);
        EXPECT_EQ(0.0, b.comingPeriods[0].actual);
    }
}

// Two-week periods used to be worked out from each day's week parity, so they overlapped around
// New Year and all year whenever the week began on another day than Monday.
TEST(BudgetPeriods, TwoWeekPeriodsTileWithSundayFirst)
{
    const ADate today = D(2024, 3, 11); // a Monday
    // Weeks of the year turn on Monday, so Sunday 10 March is in week 9 and Monday 11 March in
    // week 10, though one Sunday-first period holds both. Neighbouring periods must therefore lie
    // 14 days from the current start, at 25 February and 24 March, whatever the parity of their
    // own days.
    TBudget b = Budget(TBudget::kTwoWeeksOdd, 6);
    b.BuildPeriods(today);
    EXPECT_EQ(D(2024, 3, 10), b.comingPeriods[0].start);
    EXPECT_EQ(D(2024, 3, 23), b.comingPeriods[0].end);
    EXPECT_EQ(D(2024, 3, 24), b.comingPeriods[1].start);
    // The last past period is the current one, so the one before it is second from the end.
    EXPECT_EQ(D(2024, 2, 25), b.pastPeriods[b.pastPeriods.size() - 2].start);
    ExpectTiling(b, today, "Sunday first");
}

TEST(BudgetPeriods, EveryIntervalTilesOnEveryDayAndWeekStart)
{
    for (uint32_t interval = 1; interval <= 8; ++interval) {
        for (uint16_t weekStart = 0; weekStart < 7; ++weekStart) {
            // These 62 days span New Year, where week numbers restart at 0 and two weeks of the
            // same parity can follow each other.
            for (ADate today = D(2023, 12, 1); today <= D(2024, 1, 31); today = today + 1) {
                TBudget b = Budget(interval, weekStart);
                b.BuildPeriods(today);
                ExpectTiling(b, today,
                             "interval " + std::to_string(interval) + " week start " + std::to_string(weekStart) +
                                 " day " + std::to_string(today.value));
                // Ends the test at the first bad combination, since the loops make 3472 of them
                // and ExpectTiling can only return from itself.
                if (HasFailure()) return;
                // Intervals 6 to 8 are the two-week kinds. The end day belongs to the period, so
                // 14 days give a difference of 13.
                if (interval >= 6) {
                    for (const auto& p : b.comingPeriods) ASSERT_EQ(13, p.end - p.start);
                }
            }
        }
    }
}

// A far limit used to build one period per step all the way to it, on every load.
TEST(BudgetPeriods, FarLimitsBuildABoundedNumberOfPeriods)
{
    const ADate today = D(2024, 3, 13);
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (uint32_t interval : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 99u}) {
        TBudget b = Budget(interval, 3);
        // Limits at the ends of int32_t leave no room to step past them: adding to the largest or
        // subtracting from the smallest value would overflow, which is undefined for signed
        // integers.
        b.startLimitOn = b.endLimitOn = 1;
        b.startLimit = kMin;
        b.endLimit = kMax;
        b.BuildPeriods(today);
        EXPECT_LE(b.pastPeriods.size(), size_t{TBudget::kMaxPeriods}) << interval;
        EXPECT_LE(b.comingPeriods.size(), size_t{TBudget::kMaxPeriods}) << interval;
        // 0 and 99 stand for no interval, so there is no row of periods to check for them beyond
        // its size.
        if (interval != 0 && interval != 99) {
            ExpectTiling(b, today, "interval " + std::to_string(interval));
            // The covered days end with the periods that exist.
            EXPECT_EQ(b.pastPeriods.front().start, b.firstDayCovered) << interval;
            EXPECT_EQ(b.comingPeriods.back().end, b.lastDayCovered) << interval;
        }
    }

    // A daily budget limited twenty years back keeps the most recent periods.
    TBudget daily = Budget(TBudget::kDay);
    daily.startLimitOn = 1;
    // The limit lies 7305 days back, more than kMaxPeriods allows. The cap drops the oldest days
    // and counts today, hence the -1 in the first day covered.
    daily.startLimit = D(2004, 3, 13);
    daily.BuildPeriods(today);
    ASSERT_EQ(size_t{TBudget::kMaxPeriods}, daily.pastPeriods.size());
    EXPECT_EQ(today, daily.pastPeriods.back().start);
    EXPECT_EQ(today - (TBudget::kMaxPeriods - 1), daily.firstDayCovered);
    // Within reach the limit still decides the covered days.
    daily.startLimit = today - 1000;
    daily.BuildPeriods(today);
    EXPECT_EQ(1001u, daily.pastPeriods.size());
    EXPECT_EQ(today - 1000, daily.firstDayCovered);
}

TEST(BudgetPeriods, LoadStringsBuildsThemForTodayOfTheClock)
{
    // The clock must be pinned before LoadStrings, which takes today from it, and declared before
    // the pin so that it outlives it.
    FixedClock clock{CivilDay{2024, 1, 10}, 0};
    ScopedClock pin{clock};
    test::MemoryEntryStore db;
    db.SetFirstDayOfWeek(6);
    TBudget b = Budget(TBudget::kWeek);
    // LoadStrings overwrites the week start of 0 with the store's 6 before it builds the periods;
    // that is why the current week runs from Sunday 7 January and not from Monday the 8th.
    b.LoadStrings(db);
    EXPECT_EQ(6, b.weekStart);
    ASSERT_EQ(30u, b.comingPeriods.size());
    EXPECT_EQ(D(2024, 1, 7), b.comingPeriods[0].start);
    EXPECT_EQ(D(2024, 1, 13), b.comingPeriods[0].end);
    b.ClearStrings();
    EXPECT_TRUE(b.pastPeriods.empty());
    EXPECT_TRUE(b.comingPeriods.empty());
}
