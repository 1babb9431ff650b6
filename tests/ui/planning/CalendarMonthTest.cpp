// The month grid's days against a real database file: whole weeks around the period, the entries of
// each day with their projected occurrences marked, group sums, and the cash-flow and balance texts.
#include <QLocale>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/planning/CalendarMonth.h"

namespace uitest {
namespace {

using vemar::ADate;
using ui::TCalendarCell;
using ui::TCalendarFilters;
using ui::TCalendarMonth;

// Fills a calendar month from the fixture's database and checks what each day's cell holds. A test
// sets the options or the first weekday it needs, calls Build, then looks cells up by date;
// helpers flatten a cell into names or group strings, so one table row can state a whole day. The
// month object is new for each test but reused between the cases of one test, so view and group
// options stay in force until set again. Months passed to ADate::Encode count from zero: 1 is
// February, 3 is April.
class CalendarMonthTest : public CalendarFixture {
protected:
    // Options and the database's first weekday must be set before this call, since the cells are
    // worked out here. Filters are handed over on each call, so a case without any passes the
    // defaults rather than the previous case's.
    void Build(ADate start, ADate end, const TCalendarFilters& filters = {})
    {
        month.Localize();
        month.Update(*db, {}, start, end, kUsd, filters);
    }
    // The reference points into the month's own cells, so take it again after another Build. A
    // missing day records a failure and yields an empty static cell, which lets the caller's
    // remaining checks run without a dangling reference.
    const TCalendarCell& Cell(ADate day) const
    {
        for (const TCalendarCell& cell : month.Cells())
            if (cell.day == day)
                return cell;
        ADD_FAILURE() << "no cell for day " << day.value;
        static const TCalendarCell none;
        return none;
    }
    // Transactions come before events whatever their order in the day, so expected lists must
    // follow that order when both kinds are shown.
    std::vector<std::u16string> Names(ADate day) const
    {
        std::vector<std::u16string> names;
        for (const auto& t : Cell(day).transactions)
            names.push_back(t.description);
        for (const auto& e : Cell(day).events)
            names.push_back(e.name);
        return names;
    }
    // "name amount count" of each group of the day, in order.
    std::vector<std::string> Groups(ADate day) const
    {
        std::vector<std::string> out;
        // QString::number prints a double without trailing zeros, so expected strings read "50"
        // and "-42.5", not "50.00". The image index follows "#".
        for (const ui::TCategoryEntry& g : Cell(day).groups)
            out.push_back(g.name.toStdString() + " " + QString::number(g.amount).toStdString() + " " +
                          std::to_string(g.count) + " #" + std::to_string(g.imageIndex));
        return out;
    }

    TCalendarMonth month;
};

TEST_F(CalendarMonthTest, PeriodWidensToWholeWeeksFromTheFirstDayOfTheWeek)
{
    struct Case {
        const char* what;
        ADate start, end;
        uint8_t firstDay;
        ADate first, last;
        int inPeriod;
    };
    // firstDay counts from Monday as 0, so 5 is Saturday and 6 is Sunday. 1 March 2024 is a
    // Friday: with Monday first the grid goes back 4 days to 26 February and ends on Sunday 31
    // March, 35 cells. With Sunday first it goes back 5 days and runs on to Saturday 6 April, 42
    // cells.
    const Case cases[] = {
        {"March, Monday first", March(1), March(31), 0, ADate::Encode(2024, 1, 26), March(31), 31},
        {"March, Sunday first", March(1), March(31), 6, ADate::Encode(2024, 1, 25), ADate::Encode(2024, 3, 6), 31},
        {"April starts on a Monday", ADate::Encode(2024, 3, 1), ADate::Encode(2024, 3, 30), 0,
         ADate::Encode(2024, 3, 1), ADate::Encode(2024, 4, 5), 30},
        {"one Wednesday", March(13), March(13), 0, March(11), March(17), 1},
        {"one Saturday, Saturday first", March(16), March(16), 5, March(16), March(22), 1},
        {"start after end is swapped", March(31), March(1), 0, ADate::Encode(2024, 1, 26), March(31), 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->SetFirstDayOfWeek(c.firstDay);
        Build(c.start, c.end);
        const auto& cells = month.Cells();
        // Fatal, because front() and back() below are undefined on an empty vector.
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front().day, c.first);
        EXPECT_EQ(cells.back().day, c.last);
        EXPECT_EQ(cells.size() % 7, 0u);
        // One row more than the weeks, for the weekday captions: 35 cells give 6 rows.
        EXPECT_EQ(month.RowCount(), static_cast<int>(cells.size() / 7) + 1);
        int inPeriod = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Each cell is exactly its index in days after the first, which rules out gaps,
            // repeats and disorder.
            EXPECT_EQ(cells[i].day, c.first + static_cast<int32_t>(i));
            inPeriod += cells[i].inPeriod ? 1 : 0;
        }
        EXPECT_EQ(inPeriod, c.inPeriod);
        EXPECT_EQ(ADate::DayOfWeek(cells.front().day), c.firstDay);
        // The first column carries the first day's weekday name.
        EXPECT_EQ(month.Text(0), QLocale::system().standaloneDayName(c.firstDay + 1, QLocale::LongFormat));
    }
}

TEST_F(CalendarMonthTest, MonthNamesLabelTheFirstCellAndEveryFirstOfAMonth)
{
    Build(March(1), March(31));
    const QLocale system = QLocale::system();
    for (const TCalendarCell& cell : month.Cells()) {
        SCOPED_TRACE(cell.day.value);
        // The grid's first cell is labelled even in mid-month: 26 February carries its month's
        // name, while 27 February has an empty label.
        const bool labelled = cell.day == month.Cells().front().day || ADate::Day(cell.day) == 1;
        EXPECT_EQ(cell.label, labelled ? system.standaloneMonthName(ADate::Month(cell.day) + 1) : QString());
        EXPECT_EQ(cell.dayNumberText, QString::number(ADate::Day(cell.day)));
    }
    EXPECT_EQ(Cell(ADate::Encode(2024, 1, 26)).label, system.standaloneMonthName(2));
    EXPECT_EQ(Cell(March(1)).label, system.standaloneMonthName(3));
    // Compact cells take the short weekday names.
    TCalendarMonth compact;
    compact.SetCompact(true);
    compact.FillWeekdayCaptions();
    // This month object never sees a database, so its week starts on Monday and column 6 is
    // Sunday, day 7 to QLocale.
    EXPECT_EQ(compact.Text(6), system.standaloneDayName(7, QLocale::ShortFormat));
}

TEST_F(CalendarMonthTest, DaysCarryTheirTransactionsWithCashFlowAndBalanceTexts)
{
    month.SetViewOptions(true, false, true, true, 80);
    Build(March(1), March(31));
    struct Row {
        int day;
        std::vector<std::u16string> names;
        const char* cashFlow;
        const char* balance;
        bool hasEntries;
    };
    // 1100 at the start, less 40 and February's rent of 400 entered on the 20th.
    const Row rows[] = {
        {1, {}, "", "$660.00", false},
        {5, {u"Bread", u"Lunch", u"Bonus"}, "+7.50", "$667.50", true},
        {6, {}, "", "$667.50", false},                      // carried from the day before
        {8, {u"Refund", u"Coffee beans"}, "0.00", "$667.50", true}, // a net of zero has no "+"
        {12, {u"Shoes"}, "-80.00", "$582.50", true},
        {20, {u"Rent"}, "-400.00", "$182.50", true},        // projected, counted in the balance
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.day);
        const TCalendarCell& cell = Cell(March(r.day));
        EXPECT_EQ(Names(March(r.day)), r.names);
        EXPECT_EQ(cell.cashFlowText, QString::fromUtf8(r.cashFlow));
        EXPECT_EQ(cell.balanceText, QString::fromUtf8(r.balance));
        EXPECT_EQ(cell.hasEntries, r.hasEntries);
        EXPECT_TRUE(cell.groups.empty() || cell.groups.size() == 1); // ungrouped: one group of key 0 at most
    }
    EXPECT_DOUBLE_EQ(Cell(March(5)).dayNet, 7.5);
    EXPECT_DOUBLE_EQ(Cell(March(20)).closingBalance, 182.5);
    // No events were asked for.
    EXPECT_TRUE(Cell(March(5)).events.empty());
}

TEST_F(CalendarMonthTest, ProjectedOccurrencesAreMarkedAndOnlyThePeriodGetsEntries)
{
    month.SetViewOptions(true, true, true, true, 80);
    db->SetFirstDayOfWeek(6); // the grid runs to Saturday 6 April
    // The period starts on 1 February so that the rent already entered on the 20th lies inside it,
    // next to the projected one of March.
    Build(ADate::Encode(2024, 1, 1), March(31));
    struct Row {
        ADate day;
        std::u16string name;
        bool transaction;
        uint8_t occurrence;
    };
    // The last column is 0 for a stored entry and 1 for a projected one. A projected entry must
    // also name, in sourceId, the schedule it comes from.
    const Row rows[] = {
        {ADate::Encode(2024, 1, 20), u"Rent", true, 0}, // due before today: entered
        {March(20), u"Rent", true, 1},
        {March(18), u"Gym", false, 1},
        {March(25), u"Gym", false, 1},
        {March(5), u"Dentist", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.day.value);
        const TCalendarCell& cell = Cell(r.day);
        // The checks inside the loops run only on a name match, so without this flag a missing
        // entry would pass unnoticed.
        bool found = false;
        if (r.transaction) {
            for (const auto& t : cell.transactions)
                if (t.description == r.name) {
                    found = true;
                    EXPECT_EQ(t.occurrence, r.occurrence);
                    if (r.occurrence) {
                        EXPECT_EQ(t.sourceId, rentSchedule);
                    }
                }
        } else {
            for (const auto& e : cell.events)
                if (e.name == r.name) {
                    found = true;
                    EXPECT_EQ(e.occurrence, r.occurrence);
                    if (r.occurrence) {
                        EXPECT_EQ(e.sourceId, gymSchedule);
                    }
                }
        }
        EXPECT_TRUE(found);
    }
    // Monday 1 April lies in the grid's last week but after the period: no Gym there, balance only.
    const TCalendarCell& april = Cell(ADate::Encode(2024, 3, 1));
    EXPECT_FALSE(april.inPeriod);
    EXPECT_TRUE(april.events.empty());
    EXPECT_EQ(april.balanceText, QStringLiteral("$182.50"));
}

TEST_F(CalendarMonthTest, GroupsSumByTopLevelEntryLargestFirst)
{
    struct Case {
        const char* what;
        bool transactions;
        bool byCategory, byPayee;
        int day;
        std::vector<std::string> groups;
    };
    // Size means absolute value: on the 5th Salary's 50 precedes Food's -42.5. By payee, the same
    // day's bonus of 50 and lunch of -30 share the group without a payee, giving 20, and Bread
    // leaves -12.5 for the shop. Transactions leave the count at 0, events the amount.
    const Case cases[] = {
        // Groceries and Cafe add up in Food; the bonus outweighs them.
        {"categories", true, true, false, 5, {"Salary 50 0 #20", "Food -42.5 0 #12"}},
        // Equal sizes keep key order: no category (0) before Food.
        {"equal sizes", true, true, false, 8, {"<none> 20 0 #0", "Food -20 0 #12"}},
        {"payees", true, false, true, 5, {"<none> 20 0 #0", "Corner shop -12.5 0 #0"}},
        // Events only count: key order, the subcategory's count in its top-level entry.
        {"event categories", false, true, false, 5, {"<none> 0 1 #0", "Health 0 1 #30", "Home 0 1 #32"}},
        {"projected events count too", false, true, false, 18, {"Health 0 1 #30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly one kind is shown per case, so sums and counts never mix in one group.
        month.SetViewOptions(c.transactions, !c.transactions, true, true, 80);
        month.SetGroupOptions(c.byCategory, false, c.byPayee, false);
        Build(March(1), March(31));
        EXPECT_EQ(Groups(March(c.day)), c.groups);
    }
    // Options alone change nothing until the next build.
    month.SetGroupOptions(false, false, false, false);
    month.SetViewOptions(true, false, false, false, 80);
    // Relies on the last case above having built events by category: the cells still hold its
    // groups. A case added after it, or a new order, changes what is expected here.
    EXPECT_EQ(Groups(March(18)), std::vector<std::string>{"Health 0 1 #30"});
    EXPECT_TRUE(Cell(March(18)).transactions.empty());
}

TEST_F(CalendarMonthTest, SearchAndStatusFiltersDecideWhatADayHolds)
{
    struct Case {
        const char* what;
        bool transactions;
        TCalendarFilters filters;
        int day;
        std::vector<std::u16string> names;
    };
    TCalendarFilters abc;
    // Lower-case text has to find "XaBcX", so the match ignores case on both sides.
    abc.searchText = QStringLiteral("abc");
    TCalendarFilters completed;
    completed.eventStatusOn = true;
    completed.eventStatus = 2;
    TCalendarFilters dental;
    // Only the top-level id is given; Dentist is still expected, as a category stands for its
    // subcategories too.
    dental.categoryIds = {kHealth};
    // Without filters the 5th holds three events. The completed filter drops one of them and the
    // Health filter two, so each expected list shows what was removed as well as what stayed.
    const Case cases[] = {
        {"no search keeps all", true, {}, 10, {u"XaBcX"}},
        {"search in upper case", true, abc, 10, {u"XaBcX"}},
        {"search drops others", true, abc, 5, {}},
        // Plain events never fall to a status filter.
        {"completed tasks", false, completed, 5, {u"Dentist", u"Pay school trip"}},
        {"category with children", false, dental, 5, {u"Dentist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        month.SetViewOptions(c.transactions, !c.transactions, true, true, 80);
        Build(March(1), March(31), c.filters);
        EXPECT_EQ(Names(March(c.day)), c.names);
    }
}

} // namespace
} // namespace uitest
