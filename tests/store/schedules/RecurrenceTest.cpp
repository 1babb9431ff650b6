// The recurrence engine: which days a schedule record yields, and how collecting moves its start.
#include "store/schedules/Recurrence.h"

#include <gtest/gtest.h>

#include "model/Clock.h"
#include "tests/store/EngineFixture.h"

#include <random>
#include <string>
#include <vector>

namespace vemar {
namespace {

using testing::Day;

// ADate counts months from 0, hence the + 1. The buffer has room for three 32-bit numbers of any
// size, so even a date far outside the calendar is written in full.
std::string Text(ADate d)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", ADate::Year(d), ADate::Month(d) + 1, ADate::Day(d));
    return buf;
}

// Days are compared as text so that a failed test shows dates one can read.
std::vector<std::string> Texts(const std::vector<ADate>& days)
{
    std::vector<std::string> out;
    for (ADate d : days) out.push_back(Text(d));
    return out;
}

// Builds a record with every month allowed, no weekday chosen and no end. The end day is filled in
// but ignored while endOn is 0. A weekly record made this way matches nothing until a weekday is
// set, whereas the other two kinds need only a valid step.
ScheduleRecord Record(uint8_t kind, ADate start, uint16_t step = 0)
{
    ScheduleRecord r;
    r.kind = kind;
    r.start = start;
    r.end = start;
    r.endOn = 0;
    r.stepOrDay = step;
    r.weekdays.fill(0);
    r.weekMode = 0;
    r.months.fill(1);
    r.noEntries = 0;
    return r;
}

// Mode 0 takes every Monday, mode 1 those in odd weeks and mode 2 those in even weeks, with the
// weeks of a year counted from one.
ScheduleRecord Mondays(ADate start, uint8_t mode)
{
    ScheduleRecord r = Record(ScheduleRecord::kWeekly, start);
    r.weekdays[0] = 1;
    r.weekMode = mode;
    return r;
}

// Every day a scan up to the limit yields, all counted as due.
std::vector<std::string> AllDays(ScheduleRecord r, ADate limit)
{
    std::vector<ADate> due, later;
    // The limit is passed as today as well, so no day can be later than today. Collecting moves
    // the start of the record, which is why r is taken by value: the caller's record keeps its
    // start.
    CollectOccurrences(r, limit, limit, due, later);
    EXPECT_TRUE(later.empty());
    return Texts(due);
}

// Steps 1 to 31 name a day of the month, and a month too short for it uses its last day: step 30
// gives 28 February in 2023 and 29 February in 2024. Step 32 is the last day of every month and
// step 33 the day before it, so 33 gives 27 February in 2023.
TEST(Recurrence, MonthlyDaysFallOnTheMonthsTheyFit)
{
    struct Case {
        int year;
        uint16_t step;
        std::vector<std::string> days; // January to April
    };
    const Case cases[] = {
        {2023, 31, {"2023-01-31", "2023-02-28", "2023-03-31", "2023-04-30"}},
        {2024, 31, {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}},
        {2023, 30, {"2023-01-30", "2023-02-28", "2023-03-30", "2023-04-30"}},
        {2024, 30, {"2024-01-30", "2024-02-29", "2024-03-30", "2024-04-30"}},
        {2023, 29, {"2023-01-29", "2023-02-28", "2023-03-29", "2023-04-29"}},
        {2024, 29, {"2024-01-29", "2024-02-29", "2024-03-29", "2024-04-29"}},
        {2023, 32, {"2023-01-31", "2023-02-28", "2023-03-31", "2023-04-30"}},
        {2024, 32, {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}},
        {2023, 33, {"2023-01-30", "2023-02-27", "2023-03-30", "2023-04-29"}},
        {2024, 33, {"2024-01-30", "2024-02-28", "2024-03-30", "2024-04-29"}},
        {2100, 29, {"2100-01-29", "2100-02-28", "2100-03-29", "2100-04-29"}}, // 2100 is no leap year
        {2000, 33, {"2000-01-30", "2000-02-28", "2000-03-30", "2000-04-29"}}, // 2000 is one
        {2023, 1, {"2023-01-01", "2023-02-01", "2023-03-01", "2023-04-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("year " + std::to_string(c.year) + " step " + std::to_string(c.step));
        EXPECT_EQ(AllDays(Record(ScheduleRecord::kMonthly, Day(c.year, 1, 1), c.step), Day(c.year, 4, 30)), c.days);
    }
}

TEST(Recurrence, MonthFlagsChooseTheMonths)
{
    ScheduleRecord r = Record(ScheduleRecord::kMonthly, Day(2023, 3, 1), 31);
    r.months.fill(0);
    // Months are indexed from 0. The start, 1 March 2023, is already past that year's February, so
    // the first match is in 2024; the step of 31 then falls back to the 29th, and to the 28th a
    // year later.
    r.months[1] = 1; // February only: once a year, on its last day
    EXPECT_EQ(AllDays(r, Day(2025, 12, 31)), (std::vector<std::string>{"2024-02-29", "2025-02-28"}));
    EXPECT_EQ(Text(FirstOccurrence(r, Day(2030, 1, 1))), "2024-02-29");
}

TEST(Recurrence, WeekParityCountsWeeksFromTheFirstOfJanuary)
{
    // 1 January 2015 is a Thursday: 1 to 4 January are the first week, Monday 5 January the second.
    EXPECT_EQ(Text(FirstOccurrence(Mondays(Day(2015, 1, 1), 1), Day(2015, 12, 31))), "2015-01-12");
    EXPECT_EQ(Text(FirstOccurrence(Mondays(Day(2015, 1, 1), 2), Day(2015, 12, 31))), "2015-01-05");
    EXPECT_EQ(Text(FirstOccurrence(Mondays(Day(2015, 1, 1), 0), Day(2015, 12, 31))), "2015-01-05");

    // Across a year end the count starts again: odd weeks take two Mondays in a row, even weeks
    // leave a gap of three weeks.
    EXPECT_EQ(AllDays(Mondays(Day(2017, 12, 1), 1), Day(2018, 1, 31)),
              (std::vector<std::string>{"2017-12-11", "2017-12-25", "2018-01-01", "2018-01-15", "2018-01-29"}));
    // In 2017 the only day of week 1 is Sunday 1 January, so 25 December is in week 53, and 1
    // January 2018 is in week 1 again: two odd weeks in a row. The even weeks go from 52, with 18
    // December, to 2, with 8 January, which is 21 days.
    EXPECT_EQ(AllDays(Mondays(Day(2017, 12, 1), 2), Day(2018, 1, 31)),
              (std::vector<std::string>{"2017-12-04", "2017-12-18", "2018-01-08", "2018-01-22"}));
}

TEST(Recurrence, WeekdayFlagsRunMondayToSunday)
{
    ScheduleRecord r = Record(ScheduleRecord::kWeekly, Day(2024, 1, 1)); // a Monday
    // Index 0 is Monday, so 2 is Wednesday and 6 is Sunday.
    r.weekdays[2] = 1; // Wednesday
    r.weekdays[6] = 1; // Sunday
    EXPECT_EQ(AllDays(r, Day(2024, 1, 14)), (std::vector<std::string>{"2024-01-03", "2024-01-07", "2024-01-10", "2024-01-14"}));
}

TEST(Recurrence, EveryNDaysFromTheStart)
{
    const ADate start = Day(2024, 3, 4);
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, start, 7);
    // The start is itself an occurrence, and the second argument is the last day to look at, not a
    // number of days.
    EXPECT_EQ(FirstOccurrence(r, start + kNextOccurrenceHorizon), start);

    std::vector<ADate> due, later;
    // The result is the number of due days. Today is start + 7 here, so start + 14 is later, and
    // start + 21 lies beyond the limit.
    EXPECT_EQ(CollectOccurrences(r, start + 20, start + 7, due, later), 2);
    EXPECT_EQ(due, (std::vector<ADate>{start, start + 7}));
    EXPECT_EQ(later, (std::vector<ADate>{start + 14}));
    // The start moves to the next day in step, not to the day after today; otherwise the 7-day
    // rhythm would shift with each collection.
    EXPECT_EQ(r.start, start + 14);
}

// A stored interval beyond what the editors offer reads as 10000 days, also where the start moves.
TEST(Recurrence, AnIntervalAboveTenThousandDaysReadsAsTenThousand)
{
    const ADate start = Day(1950, 1, 1);
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, start, 65535);
    EXPECT_EQ(EveryNDaysInterval(r), kMaxEveryNDays);
    std::vector<ADate> due, later;
    EXPECT_EQ(CollectOccurrences(r, start + 25000, start + 25000, due, later), 3);
    EXPECT_EQ(due, (std::vector<ADate>{start, start + 10000, start + 20000}));
    // The start must move by the same reduced interval that the scan used: 20000 + 10000. Moving
    // it by the stored 65535 would skip occurrences.
    EXPECT_EQ(r.start, start + 30000);
}

// The scan ends on the earlier of the limit and the end day, and the end day counts only if endOn
// is set. With an occurrence on every day, the last day found shows where the scan stopped.
TEST(Recurrence, TheEndDayBoundsTheScan)
{
    const ADate start = Day(2024, 5, 1);
    struct Case {
        uint8_t endOn;
        ADate end;
        ADate limit;
        ADate lastDay;
    };
    const Case cases[] = {
        {0, start + 3, start + 10, start + 10}, // no end date: up to the limit
        {1, start + 3, start + 10, start + 3},  // the end day itself may occur
        {1, start + 30, start + 10, start + 10}, // an end after the limit: the limit
        {1, start - 1, start + 10, ADate(0)},   // ended before it began: nothing
    };
    for (const Case& c : cases) {
        ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, start, 1);
        r.endOn = c.endOn;
        r.end = c.end;
        std::vector<ADate> due, later;
        CollectOccurrences(r, c.limit, c.limit, due, later);
        // ADate(0) stands for no day at all, as it does in the result of FirstOccurrence.
        EXPECT_EQ(due.empty() ? ADate(0) : due.back(), c.lastDay);
    }
}

// Each record has one thing that rules out a match and would yield days without it, so a case
// fails as soon as its own condition is no longer checked.
TEST(Recurrence, RecordsThatCannotMatchYieldNothing)
{
    const ADate start = Day(2024, 1, 1);
    std::vector<std::pair<std::string, ScheduleRecord>> cases;
    cases.emplace_back("not set", Record(ScheduleRecord::kNotSet, start, 1));
    cases.emplace_back("kind 1", Record(1, start, 1));
    cases.emplace_back("kind 5", Record(5, start, 1));
    // A step of 0 would never get past the start, so it must count as no match rather than be used
    // as a divisor or an increment.
    cases.emplace_back("every 0 days", Record(ScheduleRecord::kEveryNDays, start, 0));
    cases.emplace_back("monthly day 0", Record(ScheduleRecord::kMonthly, start, 0));
    cases.emplace_back("monthly day 34", Record(ScheduleRecord::kMonthly, start, 34));
    ScheduleRecord noMonths = Record(ScheduleRecord::kMonthly, start, 5);
    noMonths.months.fill(0);
    cases.emplace_back("no month", noMonths);
    cases.emplace_back("no weekday", Record(ScheduleRecord::kWeekly, start));
    cases.emplace_back("week mode 3", Mondays(start, 3));
    cases.emplace_back("week mode 255", Mondays(start, 255));
    // The start is 400 days on and the limit below 365, so the scan ends before it begins.
    ScheduleRecord afterBound = Record(ScheduleRecord::kEveryNDays, start + 400, 1);
    cases.emplace_back("start after the limit", afterBound);

    for (auto& [name, r] : cases) {
        SCOPED_TRACE(name);
        const ScheduleRecord before = r;
        EXPECT_EQ(FirstOccurrence(r, start + 365), ADate(0));
        std::vector<ADate> due, later;
        EXPECT_EQ(CollectOccurrences(r, start + 365, start + 100, due, later), 0);
        EXPECT_TRUE(due.empty());
        EXPECT_TRUE(later.empty());
        // With nothing due there is nothing to move past, so the start stays where it was.
        EXPECT_EQ(r.start, before.start);
    }
}

// Days up to and including today are due, and those after it are later. Only due days move the
// start, so later days come back in each scan until their day arrives, and a due day is not given
// twice.
TEST(Recurrence, CollectingSortsDueFromLaterAndMovesTheStart)
{
    const ADate today = Day(2024, 6, 10);
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, today - 2, 1);
    std::vector<ADate> due, later;
    EXPECT_EQ(CollectOccurrences(r, today + 2, today, due, later), 3);
    EXPECT_EQ(due, (std::vector<ADate>{today - 2, today - 1, today})); // today counts as due
    EXPECT_EQ(later, (std::vector<ADate>{today + 1, today + 2}));
    EXPECT_EQ(r.start, today + 1);

    // A second scan on the same day finds nothing due: the start has moved past it.
    due.clear();
    later.clear();
    EXPECT_EQ(CollectOccurrences(r, today + 2, today, due, later), 0);
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(later.size(), 2u);

    // A limit before today: everything is due, nothing is later.
    ScheduleRecord weekly = Mondays(Day(2024, 1, 1), 0);
    due.clear();
    later.clear();
    CollectOccurrences(weekly, Day(2024, 1, 31), today, due, later);
    // The Mondays are 1, 8, 15, 22 and 29 January.
    EXPECT_EQ(due.size(), 5u);
    EXPECT_TRUE(later.empty());
    // For a weekly record the start moves to the day after the last due day, as the weekday flags
    // fix the rhythm and the start has no part in it. An every-N-days record has to move by whole
    // steps instead.
    EXPECT_EQ(weekly.start, Day(2024, 1, 30));
}

TEST(Recurrence, AVirtualScheduleMovesWithoutDueDays)
{
    const ADate today = Day(2024, 6, 10);
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, today - 6, 3);
    // With this flag due days are counted and passed over but not handed out: the result is 3, for
    // today - 6, today - 3 and today, while due stays empty. Later days are still listed.
    r.noEntries = 1;
    std::vector<ADate> due, later;
    EXPECT_EQ(CollectOccurrences(r, today + 6, today, due, later), 3);
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(later, (std::vector<ADate>{today + 3, today + 6}));
    EXPECT_EQ(r.start, today + 3);
}

TEST(Recurrence, AtMostSoManyDueDaysAreTakenAndTheRestStayDue)
{
    const ADate today = Day(2024, 6, 10);
    for (const auto kind : {ScheduleRecord::kEveryNDays, ScheduleRecord::kWeekly}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ScheduleRecord r = kind == ScheduleRecord::kWeekly ? Mondays(Day(1900, 1, 1), 0)
                                                           : Record(ScheduleRecord::kEveryNDays, Day(1900, 1, 1), 1);
        // This copy is collected in one go without a maximum, and gives the days and the final
        // start that the limited passes must reach together.
        ScheduleRecord whole = r;
        std::vector<ADate> allDue, allLater;
        CollectOccurrences(whole, today + 14, today, allDue, allLater);

        std::vector<ADate> taken, later;
        int passes = 0;
        for (bool heldBack = true; heldBack; ++passes) {
            // The flag is cleared before each pass, so the loop ends even if the call does nothing
            // but set it.
            heldBack = false;
            std::vector<ADate> due;
            // Later days are found again in each pass, so they are cleared to hold those of one
            // pass only.
            later.clear();
            CollectOccurrences(r, today + 14, today, due, later, 1000, &heldBack);
            EXPECT_LE(due.size(), 1000u);
            EXPECT_EQ(later, allLater) << "the later days are there whatever is held back";
            if (heldBack) {
                EXPECT_EQ(due.size(), 1000u);
                // The next pass begins at the moved start. If that lay after today, the days held
                // back would be lost.
                EXPECT_LE(r.start, today) << "the first day held back is still due";
            }
            taken.insert(taken.end(), due.begin(), due.end());
        }
        EXPECT_EQ(taken, allDue) << "every due day once, in order, over the passes";
        // The division rounds up: the daily record has 45452 due days and needs 46 passes, the
        // weekly one has 6494 and needs 7.
        EXPECT_EQ(passes, static_cast<int>((allDue.size() + 999) / 1000));
        EXPECT_EQ(r.start, whole.start);
    }

    // A virtual schedule enters nothing: it moves past all its due days at once.
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, Day(1900, 1, 1), 1);
    r.noEntries = 1;
    std::vector<ADate> due, later;
    bool heldBack = false;
    // The maximum of 10 has no effect here, since no day is handed out, so nothing is held back
    // and the start passes today at once.
    CollectOccurrences(r, today, today, due, later, 10, &heldBack);
    EXPECT_FALSE(heldBack);
    EXPECT_EQ(r.start, today + 1);
}

TEST(Recurrence, OccurrenceDatesTakesTodayFromTheClock)
{
    // OccurrenceDates has no parameter for today, so the clock is fixed for the length of the
    // test.
    FixedClock clock({2024, 6, 10});
    ScopedClock pinned(clock);
    const ADate today = Day(2024, 6, 10);
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, today - 1, 1);
    std::vector<ADate> due, later;
    // With true as the last argument only the first occurrence is looked up: the lists stay empty
    // and the start does not move. This call has to come first, because the one with false moves
    // the start past today.
    EXPECT_EQ(OccurrenceDates(r, today + 1, due, later, true), today - 1);
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(r.start, today - 1);
    // With false the days are collected as by CollectOccurrences, and the result is ADate(0).
    EXPECT_EQ(OccurrenceDates(r, today + 1, due, later, false), ADate(0));
    EXPECT_EQ(due, (std::vector<ADate>{today - 1, today}));
    EXPECT_EQ(later, (std::vector<ADate>{today + 1}));
}

TEST(Recurrence, DamagedDaysStayWithinTheCalendar)
{
    // A record from a damaged file: the scan stays within the days a schedule may examine.
    ScheduleRecord r = Record(ScheduleRecord::kEveryNDays, ADate(INT32_MIN), 1);
    // A start before the earliest day a schedule may have is read as that day. Scanning from
    // INT32_MIN itself would run through some two thousand million days.
    EXPECT_EQ(FirstOccurrence(r, ADate(INT32_MAX)), ADate(kEarliestScheduleDay));
    // Adding a step of 10000 to this start would exceed the range of a 32-bit day number, so the
    // record has to be dismissed before any such sum.
    r.start = ADate(INT32_MAX - 3);
    r.stepOrDay = 10000;
    std::vector<ADate> due, later;
    EXPECT_EQ(CollectOccurrences(r, ADate(INT32_MAX), ADate(INT32_MAX), due, later), 0);

    ScheduleRecord monthly = Record(ScheduleRecord::kMonthly, ADate(kLatestScheduleDay - 40), 31);
    due.clear();
    CollectOccurrences(monthly, ADate(INT32_MAX), ADate(INT32_MAX), due, later);
    // The limit is the largest day number there is, yet the scan ends with December 9999. November
    // has no 31st and gives its last day.
    EXPECT_EQ(Texts(due), (std::vector<std::string>{"9999-11-30", "9999-12-31"}));
}

// The days that a day-by-day test of the record gives, written straight from the rules.
std::vector<ADate> Reference(const ScheduleRecord& r, ADate first, ADate last)
{
    std::vector<ADate> out;
    for (int32_t d = first; d <= last; ++d) {
        const ADate day(d);
        bool match = false;
        switch (r.kind) {
        case ScheduleRecord::kEveryNDays:
            // The test for 0 comes first because the remainder of a division by 0 is undefined.
            match = r.stepOrDay != 0 && (d - first) % r.stepOrDay == 0;
            break;
        case ScheduleRecord::kWeekly: {
            // WeekOfYear counts from 0, while the week modes count from one, so the odd weeks of
            // mode 1 are those with an even w.
            const int w = ADate::WeekOfYear(day);
            const bool allowed = r.weekMode == 0 || (r.weekMode == 1 && w % 2 == 0) || (r.weekMode == 2 && w % 2 == 1);
            match = r.weekdays[static_cast<size_t>(ADate::DayOfWeek(day))] != 0 && allowed;
            break;
        }
        case ScheduleRecord::kMonthly: {
            const int len = ADate::DaysInMonth[ADate::IsLeapYear(ADate::Year(day))][ADate::Month(day)];
            const int dom = ADate::Day(day);
            // A step longer than the month falls on the last day. No month has 32 days, so this
            // covers step 32 in every month; 33 is excluded from it and means the day before the
            // last. Steps 0 and 34 match no day.
            match = r.months[static_cast<size_t>(ADate::Month(day))] != 0 &&
                    (dom == r.stepOrDay || (r.stepOrDay < 33 && len < r.stepOrDay && dom == len) || (r.stepOrDay == 33 && dom == len - 1));
            break;
        }
        default:
            break;
        }
        if (match) out.push_back(day);
    }
    return out;
}

// Compares both functions with the plain day-by-day scan for 400 random records. The seed is
// fixed, so a failing case comes up again in the next run, and the trace gives its number and
// kind.
TEST(Recurrence, AgreesWithADayByDayScan)
{
    std::mt19937 rng(20240229);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 400; ++i) {
        // The day stops at 28 so that it exists in every month. Kinds 2 to 4 are the three that
        // can match.
        ScheduleRecord r = Record(static_cast<uint8_t>(pick(2, 4)), Day(pick(1999, 2026), pick(1, 12), pick(1, 28)));
        // The ranges include values that match nothing, such as 0 for each kind that uses a step
        // and 34 for a monthly one.
        r.stepOrDay = static_cast<uint16_t>(r.kind == ScheduleRecord::kMonthly ? pick(0, 34) : pick(0, 40));
        r.weekMode = static_cast<uint8_t>(pick(0, 2));
        for (auto& f : r.weekdays) f = pick(0, 3) == 0;
        for (auto& f : r.months) f = pick(0, 1);
        r.endOn = static_cast<uint8_t>(pick(0, 1));
        // The end may lie up to ten days before the start, so some records with endOn set are over
        // before they begin.
        r.end = r.start + pick(-10, 900);
        const ADate limit = r.start + pick(0, 900);
        // Today may fall before the start, which leaves nothing due, or after the limit, which
        // leaves nothing later.
        const ADate today = r.start + pick(-5, 900);

        // The expected days use the same bound as the scan, so this test is about which days
        // match; the effect of the end day is tested on its own above.
        const std::vector<ADate> expected = Reference(r, r.start, ScheduleBound(r, limit));
        SCOPED_TRACE("case " + std::to_string(i) + " kind " + std::to_string(r.kind));
        EXPECT_EQ(FirstOccurrence(r, limit), expected.empty() ? ADate(0) : expected.front());

        std::vector<ADate> due, later;
        // The work is done on a copy because collecting moves the start, and the expected days
        // were counted from the original one.
        ScheduleRecord moved = r;
        CollectOccurrences(moved, limit, today, due, later);
        std::vector<ADate> all = due;
        all.insert(all.end(), later.begin(), later.end());
        // Due days followed by later days must give the full sequence: today may divide it
        // anywhere, but no day may be lost, repeated or out of order.
        EXPECT_EQ(all, expected);
    }
}

} // namespace
} // namespace vemar
