// Probe: the Transactions section shown in a window, each step timed from the input to the last
// painted change with the program idle after it.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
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
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

using namespace vemar;

namespace {

class PaintClock : public QObject {
public:
    QElapsedTimer clock;
    qint64 lastPaint = -1;
    bool painting = false;
    PaintClock() { clock.start(); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && qobject_cast<QLineEdit*>(o) == nullptr)
            painting = true;
        return false;
    }
    // Runs events until nothing was painted for 300 ms; the time of the end of the last paint.
    double Wait(qint64 start)
    {
        lastPaint = -1;
        QTimer wake;
        wake.start(20);
        for (;;) {
            painting = false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const qint64 now = clock.nsecsElapsed();
            if (painting)
                lastPaint = now;
            if (lastPaint >= 0 && now - lastPaint > 300'000'000)
                break;
            if (now - start > 20'000'000'000LL)
                break;
        }
        return (lastPaint - start) / 1e6;
    }
};

// perf record --control fifo:CTL: profile only the steps.
void Perf(const char* what)
{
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
    if (kept.isEmpty() || !QFile::exists(path)) {
        TDataBase maker;
        bench::GenerateHousehold(maker, path.toStdU16String(), transactions);
    }
    db.OpenDataBase(path.toStdU16String());
    db.EnsureTransactionIndex();
    const ADate today = ADate::Today();
    const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1);
    PaintClock paints;
    qApp->installEventFilter(&paints);

    ui::TTransactionsViewFrame section(nullptr);
    section.resize(1400, 900);
    section.SetDatabase(&db);
    section.Init();
    section.Localize();
    section.show();
    db.GetViewState().periodStart = monthStart;
    db.GetViewState().periodEnd = today;
    section.Activate();
    paints.Wait(paints.clock.nsecsElapsed());
    section.AccountsFrame->SelectAccount(0);
    paints.Wait(paints.clock.nsecsElapsed());

    const char* only = getenv("ONLY");
    auto want = [&](const char* s) { return only == nullptr || strstr(only, s) != nullptr; };
    Perf("enable");
    std::vector<double> year, month;
    for (int i = 0; i < 3 && want("year"); ++i) {
        qint64 t0 = paints.clock.nsecsElapsed();
        section.FrameTransactionsFilters->PeriodChanged(today - 365, today);
        year.push_back(paints.Wait(t0));
        t0 = paints.clock.nsecsElapsed();
        section.FrameTransactionsFilters->PeriodChanged(monthStart, today);
        month.push_back(paints.Wait(t0));
    }
    if (!year.empty()) {
        bench::PrintFigure("year of all accounts by category, painted", year);
        bench::PrintFigure("back to this month, painted", month);
    }
    if (want("search")) {
        section.FrameTransactionsFilters->PeriodChanged(today - 365, today);
        paints.Wait(paints.clock.nsecsElapsed());
        section.FrameTransactionsFilters->ExecuteCommand(7);
        paints.Wait(paints.clock.nsecsElapsed());
        ui::TFrameFilters* bar = section.TransactionsFrame->FrameFilters1;
        qint64 fired = 0;
        QObject::connect(bar->SearchTimer, &QTimer::timeout, [&] { fired = paints.clock.nsecsElapsed(); });
        std::vector<double> first, second, clear;
        for (int i = 0; i < 3; ++i) {
            qint64 t0 = paints.clock.nsecsElapsed();
            QTest::keyClick(bar->EdSearch, 'g');
            paints.Wait(t0);
            first.push_back((paints.lastPaint - fired) / 1e6);
            t0 = paints.clock.nsecsElapsed();
            QTest::keyClick(bar->EdSearch, 'r');
            paints.Wait(t0);
            second.push_back((paints.lastPaint - fired) / 1e6);
            t0 = paints.clock.nsecsElapsed();
            bar->EdSearchClear->trigger();
            clear.push_back(paints.Wait(t0));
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
