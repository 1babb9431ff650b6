// Times the chart panel: each drawing followed by painting the panel offscreen (what a person waits for
// after a click): the budget chart over 31 periods (a history of depth 30, as of 50 budgets added up)
// and over 8. Runs offscreen; prints best and median of runs. With --shots FOLDER it also writes a
// picture of each chart and a printed page (PDF) into that folder.
//
//   charts_bench [--shots FOLDER]
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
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
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        frame.Clear();
        frame.ShowBudgetChart(true, BudgetMonths(13), currency, 12, true);
        Settle();
        frame.grab().save(shots + QStringLiteral("/budget.png"));
    }
    Settings::FreeSettings();
    return 0;
}
