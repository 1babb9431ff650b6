// Times the Today section on a generated household (bench/support): an activation as the person waits
// for it (the sums, the currencies, this month's calendar and this month's transactions list, painted),
// over unchanged data and after a change in the store, then the parts of that refill alone, and the
// events list of the month for comparison. Runs offscreen; prints best and median of runs.
//
//   today_bench [transactions...]     (default: 100000 1000000)
#include <QCoreApplication>
#include <QListWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "model/CurrencyTable.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/reports/TodayFiltersFrame.h"
#include "ui/reports/TodaySummary.h"
#include "ui/reports/TodayViewFrame.h"
#include "ui/transactions/TransactionsFrame.h"

using namespace vemar;

namespace {

size_t CountRows(const platform::TRowNode& node)
{
    size_t n = 0;
    for (const platform::TRowNode* child : node.Children())
        n += 1 + CountRows(*child);
    return n;
}

// The section is shown: activation, the posted refill, and the painting of the whole section.
void ActivateAndPaint(ui::TTodayViewFrame& section)
{
    const int before = section.RefreshCount();
    section.Activate();
    while (section.RefreshCount() == before)
        QCoreApplication::processEvents();
    section.repaint();
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    bench::OpenHousehold(db, transactions, folder);
    const auto [first, last] = ui::MonthOf(ADate::Today());
    db.GetViewState().periodStart = first;
    db.GetViewState().periodEnd = last;

    ui::TTodayViewFrame section(nullptr);
    bench::ShowSection(section, db);
    ActivateAndPaint(section);
    std::vector<double> runs;
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(section); }));
    const size_t rows = CountRows(section.TransactionsFrame1->TransactionsTreeView->Tree().Root());
    bench::PrintFigure("activation: sums, currencies, month, month's list, painted", runs,
                       bench::Counted(rows, "rows"));
    // A change in the store meanwhile (a rate stored) has the calendar and the list filled again.
    runs.clear();
    const uint64_t main = db.GetViewState().mainCurrencyId;
    const uint64_t other = main == kFirstBuiltInCurrencyId ? kFirstBuiltInCurrencyId + 1 : kFirstBuiltInCurrencyId;
    for (int i = 0; i < 9; ++i) {
        if (!db.SetExRate(other, main, 1.0 + i / 100.0))
            std::printf("(no rate stored)\n");
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(section); }));
    }
    bench::PrintFigure("activation after a change, the list filled again", runs);

    runs.clear();
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] { ui::ComputeTodaySums(db, false); }));
    bench::PrintFigure("  sums and currencies", runs);
    runs.clear();
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] { section.CalendarFrame1->UpdateData({}, false, first, last, db.GetViewState().mainCurrencyId, 0, false, 0); }));
    bench::PrintFigure("  month calendar", runs);
    runs.clear();
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
    bench::PrintFigure("  refill without painting", runs);

    section.TodayFiltersFrame1->BtEvents->trigger();
    ActivateAndPaint(section);
    runs.clear();
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(section); }));
    bench::PrintFigure("activation with the events list, painted", runs);
    section.TodayFiltersFrame1->BtTransactions->trigger();
    section.Deinit();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Today section", {100000, 1000000}, Run);
}
