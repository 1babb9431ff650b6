// Times the month grid on a generated household (bench/support) with more planning added: 200
// scheduled transactions in all, 100 scheduled events and 5,000 events around today. Builds a
// six-week month and a year of weeks, showing transactions (grouped and not) or events, through the
// grid frame (queries, day cells, layout); then the Calendar section's whole refresh for comparison.
// Runs offscreen; prints best and median of runs.
//
//   calendar_bench [transactions]     (default: 100000)
#include <QCoreApplication>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/planning/CalendarFiltersFrame.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/CalendarViewFrame.h"

using namespace vemar;

namespace {

// Handling one event may post further ones, such as a repaint after a layout; the second and third
// pass take those up.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The name is padded to 56 characters, so the figures of successive lines stand in one column.
void Print(const char* name, const std::vector<double>& runs, const std::string& extra = {})
{
    std::printf("%-56s %s ms  %s\n", name, bench::Format(bench::Summarise(runs), 1).c_str(), extra.c_str());
}

// Adds schedules up to 200 scheduled transactions, 100 scheduled events and 5,000 events.
void AddPlanning(TDataBase& db)
{
    // The fixed seed gives the same sequence of draws on each run; the dates still move, since
    // they are counted from today.
    std::mt19937 rng(7);
    std::vector<TAccount> accounts;
    // There must be at least one account: the draw below takes a remainder by accounts.size(),
    // which is undefined for zero.
    db.GetAccounts(accounts, false);
    std::vector<TScheduledTransaction> existing;
    db.GetScheduledTransactions(existing, false);
    const ADate today = ADate::Today();
    db.BeginUndoStep(ukImport);
    // Counting starts at the schedules the household already has, so 200 is the total and not the
    // number added. With 150 present, 50 are added; with 200 or more, none.
    for (size_t i = existing.size(); i < 200; ++i) {
        TScheduledTransaction s;
        s.fromAccountId = accounts[rng() % accounts.size()].GetId();
        s.amountOut = 10 + rng() % 500;
        s.description = u"Planned " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        // The start lies 1 to 60 days after today, so these schedules have no occurrence in the
        // past month that is measured.
        s.schedule.start = today + 1 + static_cast<int32_t>(rng() % 60);
        switch (i % 3) {
        case 0:
            s.schedule.kind = ScheduleRecord::kMonthly;
            // Days 1 to 28 exist in every month, so no month lacks the chosen day.
            s.schedule.stepOrDay = static_cast<uint16_t>(1 + rng() % 28);
            s.schedule.months.fill(1);
            break;
        case 1:
            s.schedule.kind = ScheduleRecord::kWeekly;
            // Clears whatever weekdays the new record starts with, so that exactly one is set.
            s.schedule.weekdays = {};
            s.schedule.weekdays[rng() % 7] = 1;
            break;
        default:
            s.schedule.kind = ScheduleRecord::kEveryNDays;
            s.schedule.stepOrDay = static_cast<uint16_t>(3 + rng() % 20);
            break;
        }
        db.AddScheduledTransaction(s);
    }
    for (int i = 0; i < 100; ++i) {
        TScheduledEvent s;
        s.name = u"Routine " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        s.task = static_cast<uint8_t>(i % 2);
        s.schedule.kind = ScheduleRecord::kWeekly;
        s.schedule.start = today + 1 + i % 30;
        s.schedule.weekdays = {};
        s.schedule.weekdays[static_cast<size_t>(i % 7)] = 1;
        db.AddScheduledEvent(s);
    }
    for (int i = 0; i < 5000; ++i) {
        TEvent e;
        e.name = u"Event " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        // Spreads the events from 365 days before today to 364 days after it. The cast keeps the
        // offset a signed 32-bit number.
        e.date = today - 365 + static_cast<int32_t>(rng() % 730);
        e.task = static_cast<uint8_t>(rng() % 2);
        e.status = static_cast<uint8_t>(rng() % 3);
        db.AddEvent(e);
    }
}

// Writes the household file through one database object, then measures on a second one opened from
// the same path: first the grid frame by itself, then the whole section for the same past month.
void Run(int transactions, const QString& folder)
{
    const std::u16string path = (folder + QStringLiteral("/household.xqd")).toStdU16String();
    {
        TDataBase maker;
        bench::GenerateHousehold(maker, path, transactions);
        maker.OpenDataBase(path);
        AddPlanning(maker);
        maker.CloseDataBase(false);
    }
    TDataBase db;
    db.OpenDataBase(path);
    // Done ahead of the measurements, so that its cost does not fall into the first timed run.
    db.EnsureTransactionIndex();
    std::printf("\n%d transactions, 200 scheduled transactions, 100 scheduled events, 5000 events\n", transactions);
    const ADate today = ADate::Today();
    // Months that need six weeks in the grid: the last one before today (stored transactions) and the
    // next one after it (projected occurrences of the schedules); and this year.
    const auto sixWeekMonth = [&](int from, int step) {
        for (int m = from;; m += step) {
            // Months are counted through from year 0, so a step across New Year needs no special
            // case: January 2025 with m = -1 gives 24299, which is year 2024, month 11 (December,
            // as months start at 0).
            const int index = ADate::Year(today) * 12 + ADate::Month(today) + m;
            const ADate first = ADate::Encode(static_cast<uint32_t>(index / 12), static_cast<uint32_t>(index % 12), 1);
            // Day 0 of the following month means the last day of this one. For December the month
            // passed is 12, so Encode has to carry it into the next year.
            const ADate last = ADate::Encode(static_cast<uint32_t>(index / 12), static_cast<uint32_t>(index % 12 + 1), 0);
            // Blank cells before the 1st plus the month's days, divided by 7 and rounded up. With
            // 30 days and a first weekday of 6 this is 42 / 7 = 6 rows; with a first weekday of 5
            // it is 41 / 7 = 5, and the month is passed over.
            if ((ADate::DayOfWeek(first) + (last - first + 1) + 6) / 7 == 6)
                return std::pair{first, last};
        }
    };
    const auto [pastStart, pastEnd] = sixWeekMonth(-1, -1);
    const auto [nextStart, nextEnd] = sixWeekMonth(1, 1);
    const ADate monthStart = pastStart;
    const ADate monthEnd = pastEnd;
    const ADate yearStart = ADate::Encode(ADate::Year(today), 0, 1);
    const ADate yearEnd = ADate::Encode(ADate::Year(today), 11, 31);

    ui::TCalendarFrame grid(nullptr);
    // A fixed size keeps the layout work comparable between runs.
    grid.resize(1100, 760);
    grid.Init(nullptr, QStringLiteral("Bench"), false, &db);
    grid.Localize();
    grid.show();
    const uint64_t currency = db.GetViewState().mainCurrencyId;
    // One flag chooses between transactions and events, as the second option is its opposite. The
    // options are set outside the timed part, which holds UpdateData only.
    auto measure = [&](const char* name, bool transactions, bool grouped, ADate start, ADate end, int runs) {
        grid.SetViewOptions(transactions, !transactions, true, true, 80);
        grid.SetGroupOptions(grouped, false, false, false);
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(bench::TimeMs([&] { grid.UpdateData({}, false, start, end, currency, 0, false, 0); }));
        // Counted after the last run; it shows how much the grid held, so an empty grid cannot
        // pass for a fast one.
        size_t items = 0;
        for (const auto& cell : grid.Month().Cells())
            items += cell.transactions.size() + cell.events.size();
        char extra[64];
        std::snprintf(extra, sizeof extra, "(%zu days, %zu items)", grid.Month().Cells().size(), items);
        Print(name, times, extra);
    };
    measure("past six-week month, transactions, all accounts", true, false, pastStart, pastEnd, 9);
    measure("past six-week month, transactions by category", true, true, pastStart, pastEnd, 9);
    measure("past six-week month, events and tasks", false, false, pastStart, pastEnd, 9);
    measure("next six-week month, transactions (projected)", true, false, nextStart, nextEnd, 9);
    measure("next six-week month, events and tasks", false, false, nextStart, nextEnd, 9);
    measure("year grid, transactions, all accounts", true, false, yearStart, yearEnd, 5);
    measure("year grid, transactions by category", true, true, yearStart, yearEnd, 5);
    measure("year grid, events and tasks", false, false, yearStart, yearEnd, 5);
    grid.Deinit();

    // The section's whole refresh (grid and the accounts panel's balances) for the same month.
    ui::TCalendarViewFrame section(nullptr);
    bench::ShowSection(section, db);
    // The period goes into the view state before Activate, because RefreshData takes no dates of
    // its own.
    db.GetViewState().periodStart = monthStart;
    db.GetViewState().periodEnd = monthEnd;
    section.Activate();
    section.CalendarFiltersFrame->BtTransactions->trigger();
    section.AccountsFrame->SelectAccount(0); // every account
    // Events left over from activating and selecting are handled here, so that they don't run into
    // the first timed refresh.
    Settle();
    std::vector<double> refreshes;
    for (int i = 0; i < 7; ++i)
        refreshes.push_back(bench::TimeMs([&] { section.RefreshData(); }));
    // Read from the section's own grid, to be compared with the count of the first grid
    // measurement.
    size_t shown = 0;
    for (const auto& cell : section.CalendarFrame->Month().Cells())
        shown += cell.transactions.size();
    char extra[64];
    std::snprintf(extra, sizeof extra, "(%zu items)", shown);
    Print("section refresh: past month's transactions, accounts panel", refreshes, extra);
    section.Deinit();
}

} // namespace

int main(int argc, char** argv)
{
    // Run is passed as a callback; it takes a transaction count and the folder in which it puts
    // household.xqd.
    return bench::RunWindowBench(argc, argv, "Month grid", {100000}, Run);
}
