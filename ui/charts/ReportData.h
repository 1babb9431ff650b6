#pragma once
// The result of one report: its series (TTrendData), each with a total over the report and one
// (quantity, amount) pair per period, and the bookkeeping that cuts a run of days into periods of a
// day, a week, a month, a quarter or a year. The report computation resets it, feeds it one value per
// transaction and side in date order, closes the periods up to the report's last day, appends the
// period labels and sorts the series; the chart panel and the legend of the Reports section read it.
//
// Values are fed day by day. A day cursor moves forward; stepping over a day whose period key differs
// from the current one opens a new period. An ordinary series sums its values per period; a carrying
// series (balances) shows in every period its running total at the end of that period, and also takes
// values dated before the cursor, which build its opening total.
//
// Weeks start on the database's first day of the week and are cut at 1 January, so a week across the
// new year is two periods; a week's label names the days its period really holds.
//
// Series are found by key through a hash table, and a series keeps only the periods it has values in
// (a carrying series the periods where its total changed): a report of a million series over a
// hundred periods costs what its values cost, not a pair for every series and period. Read the pairs
// through Pair or Pairs. Plain values, user interface thread.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ADate.h"

namespace ui {

// Keys of the fixed series (the computation marks them fixed when it adds them).
enum TFixedSeriesKey : uint64_t {
    fsOther = 0, // "Other", or "Overall balance" under accounts
    fsExpenses = 1,
    fsIncome = 2,
    fsRunningBalance = 3,
    fsCashFlow = 4,
};

// Period kinds (how the report is graphed).
enum TPeriodKind : int { pkDay = 0, pkWeek = 1, pkMonth = 2, pkQuarter = 3, pkYear = 4 };

// One series of a report.
// (Members lie widest first: a report can hold a million series.)
struct TTrendData {
    explicit TTrendData(uint64_t key) : key(key) {}

    double amountTotal = 0;  // sum of every amount added
    double quantityTotal = 0;
    QString name;            // filled by the report computation (see TReportData::Name)
    uint64_t key = 0;        // a fixed code, an account or list entry id, or a description index
    uint32_t colour = 0;     // 0x00BBGGRR
    uint8_t carry = 0;       // a carrying series (set when created, never changed)
    uint8_t shown = 1;       // the legend's check box; the chart draws only shown series
    uint8_t ownColour = 0;   // colour is meaningful
    uint8_t fixed = 0;       // a fixed series: sorted first, by key

private:
    friend class TReportData;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t firstEntry_ = kNone; // the series' entries in the report's pool, in period order
    uint32_t lastEntry_ = kNone;
};

class TReportData {
public:
    using TPair = std::pair<double, double>; // (quantity, amount)

    TReportData() = default;

    // Empties the report for a new computation; the first day of the week from the open database
    // (0 Monday .. 6 Sunday; any other value counts as Monday), or as given.
    void ResetReport();
    void ResetReport(int firstDayOfWeek);

    // Room for that many values (memory is taken only as they come).
    void Reserve(size_t values) { entries_.reserve(values); }
    // Room for that many kept names (see KeepName).
    void ReserveNames(size_t names) { keptNames_.reserve(names); }
    // The keys of this report are small numbers, each new one at most one above the largest so far
    // (descriptions numbered as they are met): series are then found by a plain table of keys
    // instead of the hash. Set after ResetReport, before the first value.
    void SetDenseKeys() { dense_ = true; }

    // Names the report keeps itself, numbered from 1 in the order kept: with dense keys, a series
    // that is not fixed and has no name of its own is named by the kept name of its key. A million
    // descriptions then cost their characters in a few large blocks, not a string each.
    uint32_t KeepName(std::u16string_view text);
    uint32_t KeptNameCount() const { return static_cast<uint32_t>(keptNames_.size()); }
    std::u16string_view KeptName(uint32_t number) const;
    // The series' name as the legend and the chart show it.
    QString Name(const TTrendData& series) const;

    int FirstDayOfWeek() const { return firstDayOfWeek_; }
    int Grouping() const { return grouping_; }
    void SetGrouping(int periodKind) { grouping_ = periodKind; }
    vemar::ADate DayCursor() const { return dayCursor_; }
    void SetDayCursor(vemar::ADate day) { dayCursor_ = day; }
    int32_t CurrentKey() const { return currentKey_; }
    int32_t PeriodCount() const { return periodCount_; }

    // The period key of a day under the grouping: the day number; the week of its year (weeks
    // starting on the first day of the week, counted from 0 at each 1 January); the month 0..11;
    // the quarter 0..3; the year. A new period starts where the key of the next day differs.
    int32_t PeriodKey(vemar::ADate day) const;

    // Steps the cursor to the day (opening periods) unless the day lies before it, then adds the
    // amount and quantity to the series with the key, creating it (carrying when carry is set,
    // fixed when fixed is set) when missing. A value dated before the cursor counts only for a
    // carrying series.
    void AddValue(uint64_t key, vemar::ADate day, double amount, double quantity, bool carry, bool fixed = false);
    // Steps the cursor to the day (opening periods) and leaves it there, also when it lies before.
    void AdvanceToPeriod(vemar::ADate lastDay);
    // Fixed series first in ascending key order, then the others by descending amount total; equal
    // totals keep their order (the later created first).
    void SortSeries();

    // The series in list order: new series go to the front until SortSeries orders them.
    const std::deque<TTrendData>& Series() const { return series_; }
    std::deque<TTrendData>& Series() { return series_; }
    // The pair of a period (0 .. PeriodCount - 1) of a series; (0, 0) outside.
    TPair Pair(const TTrendData& series, int32_t period) const;
    // Every pair of a series, one per period.
    std::vector<TPair> Pairs(const TTrendData& series) const;

    // One X-axis label per period (trend reports).
    const QStringList& Labels() const { return labels_; }
    // Appends the label of every period from first to last (the report's days), as the periods
    // were opened; month names January first. Days of more than one month are labelled "d.MM".
    void AppendPeriodLabels(vemar::ADate first, vemar::ADate last, const QStringList& monthNames);
    // The label of the period that begins on the day and ends at the latest on lastDay: the day of
    // the month; "d.MM - d.MM" naming the week's first and last day in the report; the month's name
    // and the year; "Q" with the quarter and the year; the year.
    QString PeriodLabel(vemar::ADate day, vemar::ADate lastDay, const QStringList& monthNames) const;

private:
    struct TEntry {
        uint32_t next = TTrendData::kNone;
        int32_t period = 0;
        TPair value;
    };
    // Opens the periods of the days from the cursor up to the day.
    void StepTo(vemar::ADate day);
    TTrendData& FindOrAdd(uint64_t key, bool carry, bool fixed);
    void Rehash(size_t capacity);
    size_t Slot(uint64_t key) const;
    void Place(uint64_t key, uint64_t stamp);

    int firstDayOfWeek_ = 0;
    int grouping_ = 0;
    int32_t currentKey_ = -1;
    bool open_ = false; // a period is open (a day key may be -1 too)
    vemar::ADate dayCursor_ = 0;
    int32_t periodCount_ = 0;
    std::deque<TTrendData> series_;
    std::vector<TEntry> entries_;
    QStringList labels_;

    // Key -> stamp of the series; its place in the list is front pushes - 1 - stamp.
    struct TSlot {
        uint64_t key = 0;
        uint64_t stamp = 0; // 0: empty; else the stamp + 1
    };
    std::vector<TSlot> slots_;
    bool dense_ = false;
    std::vector<uint32_t> denseStamps_; // by key: the stamp + 1; 0 none
    struct TKeptName {
        uint32_t block = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    std::vector<TKeptName> keptNames_;        // by number - 1
    std::vector<std::u16string> nameBlocks_; // filled up to their first capacity, never moved
    size_t used_ = 0;
    uint64_t pushes_ = 0;
};

} // namespace ui
