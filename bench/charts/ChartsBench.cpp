// Times the chart panel: each drawing followed by painting the panel offscreen (what a person waits for
// after a click): the budget chart over 31 periods (a history of depth 30, as of 50 budgets added up)
// and over 8, and trends with their value labels: a month by day of 8 series of expenses (most days
// nothing) in lines and bars, and a year by day of 65 series, a figure on every other day of each.
// Runs offscreen; prints best and median of runs. With --shots FOLDER it also writes a picture of each
// chart and a printed page (PDF) into that folder.
//
//   charts_bench [--shots FOLDER]
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "foundation/SettingsStorage.h"
#include "model/ADate.h"
#include "store/DataBase.h"
#include "ui/charts/ChartFrame.h"
#include "ui/charts/ReportData.h"

using namespace vemar;

namespace {

constexpr int kRuns = 15;

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Drawing plus painting of the whole panel into a picture.
std::vector<double> Time(ui::TChartFrame& frame, const std::function<void()>& draw)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(bench::TimeMs([&] {
            draw();
            const QPixmap picture = frame.grab();
            (void)picture;
        }));
        Settle();
    }
    return runs;
}

// Months back from this one: what the budget section hands over after adding up its budgets.
std::vector<TBudget::TBudgetHistory> BudgetMonths(int count)
{
    std::mt19937 rng(11);
    std::vector<TBudget::TBudgetHistory> periods;
    const ADate today = ADate::Today();
    const int year = ADate::Year(today), month = ADate::Month(today);
    for (int i = count - 1; i >= 0; --i) {
        TBudget::TBudgetHistory h;
        const int m = year * 12 + month - i;
        h.start = ADate::Encode(static_cast<uint32_t>(m / 12), static_cast<uint32_t>(m % 12), 1);
        h.end = ADate::Encode(static_cast<uint32_t>(m / 12), static_cast<uint32_t>(m % 12) + 1, 0);
        h.target = -50 * 400.0;
        h.actual = -(15000.0 + static_cast<double>(rng() % 10000));
        h.remainder = h.target - h.actual;
        h.inRange = true;
        periods.push_back(h);
    }
    return periods;
}

// A trend by day from first over that many days, of that many series: each day of each series holds
// a figure with the chance given (else nothing), from a few cents to a few hundred, now and then a
// month's rent.
void DayTrend(ui::TReportData& report, ADate first, int days, int series, double chance)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> uniform(0, 1);
    report.ResetReport(0);
    report.SetGrouping(ui::pkDay);
    report.SetDayCursor(first);
    for (int d = 0; d < days; ++d)
        for (int k = 0; k < series; ++k)
            if (uniform(rng) < chance) {
                const double amount = uniform(rng) < 0.02 ? 1450 : std::round(std::exp(uniform(rng) * 6) * 100) / 100;
                report.AddValue(static_cast<uint64_t>(101 + k), ADate(first + d), amount, 1, false);
            }
    const ADate last(first + days - 1);
    report.AdvanceToPeriod(last);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("Month %1").arg(m);
    report.AppendPeriodLabels(first, last, months);
    report.SortSeries();
    for (ui::TTrendData& s : report.Series())
        s.name = QStringLiteral("Series %1").arg(s.key);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString shots;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shots") == 0)
            shots = QString::fromLocal8Bit(argv[i + 1]);
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("bench.ini")));
    TDataBase db;
    const std::u16string path = dir.filePath(QStringLiteral("charts.xqd")).toStdU16String();
    db.CreateDataBase(path);
    db.OpenDataBase(path);
    const uint64_t currency = db.GetViewState().mainCurrencyId;
    std::printf("Chart panel (%s)\n", bench::LoadAverage().c_str());

    ui::TChartFrame frame;
    frame.resize(1200, 450);
    frame.show();
    frame.Init(nullptr, QStringLiteral("Bench"), &db);
    frame.Localize();
    Settle();

    const auto months = BudgetMonths(60);
    bench::PrintFigure("budget chart, depth 30 (31 bars)",
                       Time(frame, [&] {
                           frame.Clear();
                           frame.ShowBudgetChart(true, months, currency, 30, true);
                       }));
    bench::PrintFigure("budget chart, depth 7 (8 bars)", Time(frame, [&] {
                           frame.Clear();
                           frame.ShowBudgetChart(true, months, currency, 7, true);
                       }));
    const ADate firstOfMonth = ADate::Encode(ADate::Year(ADate::Today()), ADate::Month(ADate::Today()), 1);
    ui::TReportData month, year;
    DayTrend(month, firstOfMonth, 31, 8, 0.15);
    DayTrend(year, ADate(firstOfMonth - 365), 365, 65, 0.5);
    const auto trend = [&](const ui::TReportData& report, int kind) {
        return Time(frame, [&] {
            frame.SetChartOptions(0, kind, false, true, true, false, false, 0, true);
            frame.ShowTrendChart(report, currency);
        });
    };
    bench::PrintFigure("a month by day, 8 series, lines, values shown", trend(month, 0));
    bench::PrintFigure("a month by day, 8 series, bars, values shown", trend(month, 1));
    bench::PrintFigure("a year by day, 65 series, lines, values shown", trend(year, 0));
    bench::PrintFigure("a year by day, 65 series, bars, values shown", trend(year, 1));
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        frame.Clear();
        frame.ShowBudgetChart(true, BudgetMonths(13), currency, 12, true);
        Settle();
        frame.grab().save(shots + QStringLiteral("/budget.png"));
        for (const int kind : {0, 1}) {
            frame.SetChartOptions(0, kind, false, true, true, false, false, 0, true);
            frame.ShowTrendChart(month, currency);
            Settle();
            frame.grab().save(shots + (kind == 0 ? QStringLiteral("/month-lines.png") : QStringLiteral("/month-bars.png")));
        }
    }
    Settings::FreeSettings();
    return 0;
}
