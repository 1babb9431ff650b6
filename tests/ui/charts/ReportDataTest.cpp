// The report accumulator: periods opening as the cursor steps, ordinary and carrying series, late
// series, the sort, and the period labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/charts/ReportData.h"

namespace {

using ui::TReportData;
using vemar::ADate;
using TPairs = std::vector<TReportData::TPair>;

// Drives one report accumulator through the steps a caller takes and compares its periods, series
// and labels with figures worked out by hand. Each test resets a report, sets its grouping and
// first day, and then feeds it values or moves it to a last day, both of which can open periods.
// Sorting, label building and name lookups come after that, since they work on what has been
// accumulated. Most expectations sit in case tables, so a new rule usually means a new row. Dates
// are written with months from 1 to 12 and shifted here to the encoder's months from 0.
ADate Day(int year, int month, int day) { return ADate::Encode(year, month - 1, day); }

const QStringList kMonths = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};

// The reset has to come first, because it puts the grouping back to 0 and would undo a grouping
// set before it. A first day of week of 0 means Monday and 6 means Sunday.
TReportData Report(int grouping, ADate first, int firstDayOfWeek = 0)
{
    TReportData r;
    r.ResetReport(firstDayOfWeek);
    r.SetGrouping(grouping);
    r.SetDayCursor(first);
    return r;
}

// Returns null when no series has the key, which is how a dropped value is recognised. The pointer
// leads into the report's own list, so use it before adding values or sorting again.
const ui::TTrendData* Find(const TReportData& r, uint64_t key)
{
    for (const ui::TTrendData& s : r.Series())
        if (s.key == key) return &s;
    return nullptr;
}

// Keeps the order of the list, so that one comparison checks both which series exist and how they
// are sorted.
std::vector<uint64_t> Keys(const TReportData& r)
{
    std::vector<uint64_t> keys;
    for (const ui::TTrendData& s : r.Series()) keys.push_back(s.key);
    return keys;
}

TEST(ReportDataTest, AReportWithoutValuesOpensOnePeriodPerDayOfTheMonth)
{
    struct Case {
        ADate first;
        // Counts both ends of the range: from 1 April with 30 days the last day is first + 29,
        // which is 30 April.
        int days;
    } cases[] = {{Day(2025, 1, 1), 31}, {Day(2025, 4, 1), 30}, {Day(2023, 2, 1), 28}, {Day(2024, 2, 1), 29}};
    for (const Case& c : cases) {
        TReportData r = Report(ui::pkDay, c.first);
        r.AdvanceToPeriod(c.first + c.days - 1);
        EXPECT_EQ(r.PeriodCount(), c.days);
        EXPECT_TRUE(r.Series().empty());
        // The cursor rests on the last day asked for, not on the day after it.
        EXPECT_EQ(r.DayCursor(), c.first + c.days - 1);
    }
}

TEST(ReportDataTest, PeriodsOpenWhereTheKeyOfTheNextDayChanges)
{
    struct Case {
        const char* what;
        int grouping;
        int firstDayOfWeek;
        ADate first, last;
        // Periods cut short at either end count as whole ones. For 28 December 2024 to 5 January
        // 2025 by week these are 28-29 December, 30-31 December and 1-5 January, because a new
        // year also starts a new week.
        int periods;
    } cases[] = {
        {"months from 15 January to 10 March", ui::pkMonth, 0, Day(2025, 1, 15), Day(2025, 3, 10), 3},
        {"the same range by quarter", ui::pkQuarter, 0, Day(2025, 1, 15), Day(2025, 3, 10), 1},
        {"a week across a 1 January on a Wednesday", ui::pkWeek, 0, Day(2024, 12, 28), Day(2025, 1, 5), 3},
        {"two years by year", ui::pkYear, 0, Day(2024, 6, 1), Day(2025, 2, 1), 2},
        {"quarters across the year", ui::pkQuarter, 0, Day(2024, 11, 1), Day(2025, 4, 1), 3},
        {"weeks starting on Sunday", ui::pkWeek, 6, Day(2025, 3, 2), Day(2025, 3, 15), 2},
        {"the same days with Monday first", ui::pkWeek, 0, Day(2025, 3, 2), Day(2025, 3, 15), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData r = Report(c.grouping, c.first, c.firstDayOfWeek);
        // No values are added here, so the count comes from the steps of the cursor alone. With
        // Sunday first, 2-15 March 2025 is two full weeks; with Monday first, Sunday 2 March is a
        // period of its own, which makes three.
        r.AdvanceToPeriod(c.last);
        EXPECT_EQ(r.PeriodCount(), c.periods);
    }
}

TEST(ReportDataTest, OrdinaryAndCarryingSeriesByPeriod)
{
    struct Value {
        uint64_t key;
        ADate day;
        double amount, quantity;
        // A carrying series holds a running balance: each period starts from the pair of the one
        // before. An ordinary series starts each period at zero.
        bool carry;
    };
    struct Case {
        const char* what;
        std::vector<Value> values;
        uint64_t key;
        // Each pair is the quantity, then the amount: 10 and 5 in January with quantities 1 and 2
        // give {3, 15}.
        TPairs pairs; // of the series; empty: no such series
        // For a carrying series this is the closing balance, not the sum of its periods: 100 and
        // then -30 give 70, although the pairs read 100, 70, 70.
        double total;
    } cases[] = {
        {"values sum per period",
         {{100, Day(2025, 1, 5), 10, 1, false}, {100, Day(2025, 1, 20), 5, 2, false}, {100, Day(2025, 3, 1), 7, 1, false}},
         100, {{3, 15}, {0, 0}, {1, 7}}, 22},
        {"a value before the cursor without carry is dropped",
         {{100, Day(2024, 12, 31), 10, 1, false}}, 100, {}, 0},
        {"a carried value before the cursor, before any period, starts the first period",
         {{3, Day(2024, 12, 31), 100, 1, true}, {3, Day(2025, 2, 3), -30, 1, true}}, 3, {{1, 100}, {2, 70}, {2, 70}}, 70},
        {"a series first touched in the third period starts with two empty pairs",
         {{1, Day(2025, 1, 2), 1, 1, false}, {200, Day(2025, 3, 9), 4, 1, false}}, 200, {{0, 0}, {0, 0}, {1, 4}}, 4},
        {"a carrying series first touched in the second period carries from there",
         {{1, Day(2025, 1, 2), 1, 1, false}, {300, Day(2025, 2, 28), 50, 1, true}, {300, Day(2025, 3, 9), 5, 1, true}},
         300, {{0, 0}, {1, 50}, {2, 55}}, 55},
        {"a carried value dated before the cursor changes the open period's total",
         {{1, Day(2025, 2, 10), 1, 1, false}, {300, Day(2025, 1, 1), 20, 1, true}}, 300, {{0, 0}, {1, 20}, {1, 20}}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData r = Report(ui::pkMonth, Day(2025, 1, 1));
        // Values go in by order of the row, and a later date opens the periods up to it. A carried
        // value dated 1 January that arrives when February is open therefore counts in February,
        // and January stays {0, 0}.
        for (const Value& v : c.values) r.AddValue(v.key, v.day, v.amount, v.quantity, v.carry);
        // Opens the periods that no value reached, so that each row ends with January, February
        // and March and a balance is carried to the end.
        r.AdvanceToPeriod(Day(2025, 3, 31));
        ASSERT_EQ(r.PeriodCount(), 3);
        const ui::TTrendData* s = Find(r, c.key);
        if (c.pairs.empty()) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(r.Pairs(*s), c.pairs);
        // Reading one period at a time must agree with reading the whole series, including periods
        // before the series was first touched.
        for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(r.Pair(*s, p), c.pairs[static_cast<size_t>(p)]);
        EXPECT_DOUBLE_EQ(s->amountTotal, c.total);
    }
}

TEST(ReportDataTest, SortPutsFixedSeriesFirstByKeyAndTheOthersByDescendingTotal)
{
    struct Series {
        uint64_t key;
        double total;
        bool fixed;
    };
    struct Case {
        const char* what;
        // The order matters for equal totals: new series go to the front, so 700, 800, 900 with
        // the same total come out as 900, 800, 700.
        std::vector<Series> created; // in order of creation
        std::vector<uint64_t> sorted;
    } cases[] = {
        {"fixed keys in ascending order", {{4, 1, true}, {1, 9, true}, {3, 5, true}, {2, 0, true}}, {1, 2, 3, 4}},
        {"larger totals first, after the fixed series", {{300, 10, false}, {0, 1, true}, {400, 50, false}}, {0, 400, 300}},
        {"a negative total after a zero one", {{500, -5, false}, {600, 0, false}}, {600, 500}},
        {"equal totals: the later created first", {{700, 8, false}, {800, 8, false}, {900, 8, false}}, {900, 800, 700}},
        // Description indexes are small numbers but not fixed: only "Other" (0) comes first.
        {"small keys that are not fixed sort by total", {{1, 10, false}, {0, 3, true}, {2, 90, false}, {3, 40, false}},
         {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData r = Report(ui::pkMonth, Day(2025, 1, 1));
        // One value per series, so its amount is the series' total. The last argument marks the
        // series as fixed; a small key alone does not, as the row with keys 1, 2 and 3 shows.
        for (const Series& s : c.created) r.AddValue(s.key, Day(2025, 1, 1), s.total, 1, false, s.fixed);
        r.SortSeries();
        EXPECT_EQ(Keys(r), c.sorted);
    }
}

TEST(ReportDataTest, NewSeriesGoToTheFrontAndAreFoundAgainAfterSorting)
{
    // Keys found by the hash (ids far apart), and small keys numbered as met found by the plain table.
    struct Case {
        const char* what;
        bool dense;
        uint64_t first, step;
    } cases[] = {{"ids", false, 1000, 4096}, {"numbered as met", true, 1, 1}};
    constexpr uint64_t kSeries = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData r = Report(ui::pkDay, Day(2025, 1, 1));
        // Chosen before the first value is added, so that all keys of the report go through the
        // same lookup.
        if (c.dense) r.SetDenseKeys();
        const auto key = [&c](uint64_t k) { return c.first + k * c.step; };
        for (uint64_t k = 0; k < kSeries; ++k) r.AddValue(key(k), Day(2025, 1, 1), static_cast<double>(k), 1, false);
        EXPECT_EQ(r.Series().front().key, key(kSeries - 1));
        // Opens the second day and must find each of the 5000 existing series, although each new
        // one was put in front of the earlier ones.
        for (uint64_t k = 0; k < kSeries; ++k) r.AddValue(key(k), Day(2025, 1, 2), 1, 1, false);
        r.SortSeries();
        // Once more after the sort moved every series.
        for (uint64_t k = 0; k < kSeries; ++k) r.AddValue(key(k), Day(2025, 1, 2), 1, 1, false);
        // A lookup left stale by the sort would create second copies of series, which this count
        // shows, or add to the wrong series, which the pairs below show.
        ASSERT_EQ(r.Series().size(), kSeries);
        for (size_t i = 0; i < kSeries; ++i) {
            const ui::TTrendData& s = r.Series()[i];
            // Series k has a total of k + 1 + 1, so no two are equal and the descending order is
            // the reverse of creation: position 0 holds k = 4999 with a total of 5001.
            const double k = static_cast<double>(kSeries - 1 - i);
            EXPECT_EQ(s.key, key(kSeries - 1 - i));
            EXPECT_EQ(r.Pairs(s), (TPairs{{1, k}, {2, 2}}));
        }
    }
}

TEST(ReportDataTest, ResetForgetsEverythingAndTakesAFirstDayOfWeekWithinRange)
{
    TReportData r = Report(ui::pkWeek, Day(2025, 1, 1), 6);
    r.AddValue(100, Day(2025, 1, 3), 5, 1, false);
    r.AdvanceToPeriod(Day(2025, 1, 31));
    r.AppendPeriodLabels(Day(2025, 1, 1), Day(2025, 1, 31), kMonths);
    // Only the first round clears a filled report; the others check the day on an empty one. Here
    // -1 and 7 are out of range and fall back to 0, while 3 is kept.
    for (int day : {-1, 7, 3}) {
        r.ResetReport(day);
        EXPECT_EQ(r.FirstDayOfWeek(), day == 3 ? 3 : 0);
        EXPECT_EQ(r.PeriodCount(), 0);
        // -1 stands for no open period, so the next report cannot continue the last period of this
        // one.
        EXPECT_EQ(r.CurrentKey(), -1);
        EXPECT_EQ(r.Grouping(), 0);
        EXPECT_TRUE(r.Series().empty());
        EXPECT_TRUE(r.Labels().empty());
    }
}

TEST(ReportDataTest, PeriodLabelsNameEachPeriodAndNumberAsManyAsThePeriods)
{
    struct Case {
        const char* what;
        int grouping;
        int firstDayOfWeek;
        ADate first, last;
        // The first label starts at the report's first day and the last one ends at its last day,
        // even where the week goes on: 3 to 5 March gives "3.03 - 5.03".
        QStringList labels;
    } cases[] = {
        {"days of a month", ui::pkDay, 0, Day(2025, 3, 1), Day(2025, 3, 4), {"1", "2", "3", "4"}},
        // Days of more than one month say which month they are of.
        {"days of two months", ui::pkDay, 0, Day(2025, 3, 30), Day(2025, 4, 2), {"30.03", "31.03", "1.04", "2.04"}},
        {"days across the year's end", ui::pkDay, 0, Day(2024, 12, 31), Day(2025, 1, 1), {"31.12", "1.01"}},
        {"weeks, Monday first", ui::pkWeek, 0, Day(2025, 3, 3), Day(2025, 3, 16), {"3.03 - 9.03", "10.03 - 16.03"}},
        {"weeks, Sunday first", ui::pkWeek, 6, Day(2025, 3, 2), Day(2025, 3, 15), {"2.03 - 8.03", "9.03 - 15.03"}},
        // A Sunday-first week holds Sunday 2 to Saturday 8 March: a report from Monday 3 March has a
        // first period of Monday to Saturday, and its label says so (not the Monday-first week).
        {"weeks, Sunday first, from a Monday", ui::pkWeek, 6, Day(2025, 3, 3), Day(2025, 3, 9), {"3.03 - 8.03", "9.03 - 9.03"}},
        {"a week cut at 1 January", ui::pkWeek, 0, Day(2024, 12, 28), Day(2025, 1, 5),
         {"28.12 - 29.12", "30.12 - 31.12", "1.01 - 5.01"}},
        {"a week ending at the report's last day", ui::pkWeek, 0, Day(2025, 3, 3), Day(2025, 3, 5), {"3.03 - 5.03"}},
        {"months", ui::pkMonth, 0, Day(2025, 8, 10), Day(2025, 9, 30), {"August 2025", "September 2025"}},
        {"quarters", ui::pkQuarter, 0, Day(2025, 9, 15), Day(2025, 12, 31), {"Q3 2025", "Q4 2025"}},
        {"years", ui::pkYear, 0, Day(2024, 6, 1), Day(2025, 2, 1), {"2024", "2025"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TReportData r = Report(c.grouping, c.first, c.firstDayOfWeek);
        r.AdvanceToPeriod(c.last);
        // Takes the same first and last day as the cursor's run. With another range the labels
        // would no longer match the periods one to one.
        r.AppendPeriodLabels(c.first, c.last, kMonths);
        EXPECT_EQ(r.Labels(), c.labels);
        EXPECT_EQ(r.PeriodCount(), r.Labels().size());
    }
}

} // namespace

TEST(ReportDataTest, KeptNamesNameTheSeriesOfTheirNumbers)
{
    TReportData r = Report(ui::pkMonth, Day(2025, 1, 1));
    r.SetDenseKeys();
    // Enough names for several blocks, one of them longer than a block.
    std::vector<std::u16string> texts;
    for (int i = 1; i <= 20000; ++i) texts.push_back(QStringLiteral("Description %1").arg(i).toStdU16String());
    // This is the name numbered 5000, as numbers start at 1. Names kept before and after it must
    // still read back whole.
    texts[4999] = std::u16string(70000, u'L');
    for (size_t i = 0; i < texts.size(); ++i) {
        // The number returned serves as the series' key below, which ties a name to its series.
        // Numbering from 1 leaves 0 free for the fixed series.
        ASSERT_EQ(r.KeepName(texts[i]), i + 1);
        // Amounts run only from 0 to 12, so the sort moves the series far from the order of their
        // names, and a name looked up by position would fail.
        r.AddValue(i + 1, Day(2025, 1, 1), static_cast<double>(i % 13), 1, false);
    }
    r.AddValue(0, Day(2025, 1, 1), 1, 1, false, true);
    r.SortSeries();
    ASSERT_EQ(r.Series().size(), texts.size() + 1);
    for (const ui::TTrendData& s : r.Series()) {
        // Key 0 has no kept name, and texts[s.key - 1] would wrap around to an index far outside
        // the list.
        if (s.key == 0)
            EXPECT_TRUE(r.Name(s).isEmpty()); // a fixed series is named by the computation
        else
            ASSERT_EQ(r.Name(s), QString::fromStdU16String(texts[s.key - 1])) << s.key;
    }
    // A name of its own comes first; a reset forgets the kept ones.
    r.Series().back().name = QStringLiteral("Own");
    // The last series after the sort is not the fixed one, so it has a kept name that its own name
    // has to override.
    EXPECT_EQ(r.Name(r.Series().back()), "Own");
    r.ResetReport(0);
    // After the reset even number 1, which was in use, has to give an empty name.
    EXPECT_EQ(r.KeptNameCount(), 0u);
    EXPECT_TRUE(r.KeptName(1).empty());
}
