// Probe: the Transactions section shown in a window, each step timed from the input to the last
// painted change with the program idle after it.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "bench/support/WindowProbes.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

using namespace vemar;

namespace {

using bench::PaintClock;
using bench::SteadyNow;

// Handles events from start on until a widget painted and the window was idle after it; the ms from
// start to the end of the last paint.
double Painted(PaintClock& paints, int64_t start)
{
    return paints.Settle(start, [&paints, start] { return paints.PaintedSince(start); });
}

// perf record --control fifo:CTL: profile only the steps.
void Perf(const char* what)
{
    // Does nothing unless PERF_CTL is set. Opening a FIFO for writing waits until someone reads
    // it, so perf has to be running first; closing the file sends the buffered command at once.
    if (const char* fifo = getenv("PERF_CTL")) {
        FILE* f = fopen(fifo, "w");
        if (f) {
            fputs(what, f);
            fputs("\n", f);
            fclose(f);
        }
    }
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    const QString kept = qEnvironmentVariable("HOUSEHOLD_DIR");
    const QString path = (kept.isEmpty() ? folder : kept) + QStringLiteral("/household%1.xqd").arg(transactions);
    // With HOUSEHOLD_DIR set, a household of this size is generated once and used again by later
    // launches; without it one is made in the given folder each time.
    if (kept.isEmpty() || !QFile::exists(path)) {
        TDataBase maker;
        bench::GenerateHousehold(maker, path.toStdU16String(), transactions);
    }
    db.OpenDataBase(path.toStdU16String());
    db.EnsureTransactionIndex();
    const ADate today = ADate::Today();
    const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1);
    PaintClock paints;

    ui::TTransactionsViewFrame section(nullptr);
    bench::ShowSection(section, db);
    // Set before Activate so that the section opens on the current month, the period to which the
    // year steps return.
    db.GetViewState().periodStart = monthStart;
    db.GetViewState().periodEnd = today;
    section.Activate();
    // Only the waiting matters here: work left over from showing the section must not count in the
    // next step.
    Painted(paints, SteadyNow());
    section.AccountsFrame->SelectAccount(0);
    Painted(paints, SteadyNow());

    const char* only = getenv("ONLY");
    // ONLY is searched for the step's name, so year runs one, search the other and year,search
    // both; unset, both run.
    auto want = [&](const char* s) { return only == nullptr || strstr(only, s) != nullptr; };
    Perf("enable");
    std::vector<double> year, month;
    // Going back to the month in each pass means each year figure starts from the same short
    // period.
    for (int i = 0; i < 3 && want("year"); ++i) {
        int64_t t0 = SteadyNow();
        section.FrameTransactionsFilters->PeriodChanged(today - 365, today);
        year.push_back(Painted(paints, t0));
        t0 = SteadyNow();
        section.FrameTransactionsFilters->PeriodChanged(monthStart, today);
        month.push_back(Painted(paints, t0));
    }
    if (!year.empty()) {
        bench::PrintFigure("year of all accounts by category, painted", year);
        bench::PrintFigure("back to this month, painted", month);
    }
    if (want("search")) {
        section.FrameTransactionsFilters->PeriodChanged(today - 365, today);
        Painted(paints, SteadyNow());
        section.FrameTransactionsFilters->ExecuteCommand(7);
        Painted(paints, SteadyNow());
        ui::TFrameFilters* bar = section.TransactionsFrame->FrameFilters1;
        int64_t fired = 0;
        // Notes when the pause after typing ends. The two typing figures run from here to the last
        // paint, in nanoseconds divided by 1e6: a timeout at 2,000,000,000 and a paint at
        // 2,045,000,000 give 45 ms.
        QObject::connect(bar->SearchTimer, &QTimer::timeout, [&] { fired = SteadyNow(); });
        std::vector<double> first, second, clear;
        for (int i = 0; i < 3; ++i) {
            int64_t t0 = SteadyNow();
            QTest::keyClick(bar->EdSearch, 'g');
            Painted(paints, t0);
            first.push_back((paints.LastPaint() - fired) / 1e6);
            t0 = SteadyNow();
            // Typed after the g still in the box, so this searches for gr.
            QTest::keyClick(bar->EdSearch, 'r');
            Painted(paints, t0);
            second.push_back((paints.LastPaint() - fired) / 1e6);
            t0 = SteadyNow();
            // Empties the box for the next pass. No typing pause is taken off here, so the time
            // counts from the trigger.
            bar->EdSearchClear->trigger();
            clear.push_back(Painted(paints, t0));
        }
        bench::PrintFigure("search: first character, after the pause", first);
        bench::PrintFigure("search: second character, after the pause", second);
        bench::PrintFigure("search: cleared", clear);
    }
    Perf("disable");
    section.Deinit();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Transactions section, painted", {100000, 1000000}, Run);
}
