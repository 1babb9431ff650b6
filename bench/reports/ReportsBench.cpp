// Times the Reports section on generated households (bench/support): each report computed
// (TReportComputation alone) and shown in the running section (computed, its legend filled, its chart
// drawn and the section painted), for the expenses of the last year by category and by description
// per month, the balance by accounts and by income and expenses of the last year per day (the
// opening balance from the engine's balances, and from the full pass for comparison, with a check
// that both give the same figures), the whole database by payee per month, a redraw after a legend
// check and after a chart option, and year steps (by the arrows and by Edit > Previous and Next
// period) until the period box named the new year and until that year's chart was painted. A
// household with a description of its own on every transaction then gives the whole database by
// description per month, in a child process whose added peak memory is printed, computed alone and
// in the running section. Runs offscreen; prints best and median of runs.
//
//   reports_bench [--distinct | --plain] [transactions...]     (default: 100000 1000000)
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "bench/support/WindowProbes.h"
#include "model/ADate.h"
#include "store/DataBase.h"
#include "ui/charts/ChartFrame.h"
#include "ui/charts/ReportData.h"
#include "ui/common/DateFrame.h"
#include "ui/reports/ReportComputation.h"
#include "ui/reports/ReportFiltersFrame.h"
#include "ui/reports/ReportsViewFrame.h"

using namespace vemar;
using namespace ui;

namespace {

constexpr int kRuns = 5;

void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The process's resident memory now and its peak since ResetPeak, in MB (Linux).
double StatusMegabytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct TReport {
    const char* name;
    int kind, grouping, graphBy;
    bool wholeDatabase;
};

TReportParameters Parameters(const TReport& r, TDataBase& db)
{
    TReportParameters p;
    p.kind = r.kind;
    p.grouping = r.grouping;
    p.graphBy = r.graphBy;
    p.last = ADate::Today();
    p.first = r.wholeDatabase ? db.FirstTransactionDate() : ADate(p.last - 364);
    return p;
}

bool SameFigures(const TReportData& a, const TReportData& b)
{
    if (a.Series().size() != b.Series().size()) return false;
    for (size_t i = 0; i < a.Series().size(); ++i) {
        const TTrendData& x = a.Series()[i];
        const TTrendData& y = b.Series()[i];
        if (x.key != y.key || std::fabs(x.amountTotal - y.amountTotal) > 1e-6 * (1 + std::fabs(x.amountTotal)))
            return false;
        const auto px = a.Pairs(x), py = b.Pairs(y);
        for (size_t k = 0; k < px.size(); ++k)
            if (std::fabs(px[k].second - py[k].second) > 1e-6 * (1 + std::fabs(px[k].second))) return false;
    }
    return true;
}

// The paints of a window (one per update request it handles), and in which of them a widget first
// painted while ready() held.
class TWindowPaints : public QObject {
public:
    explicit TWindowPaints(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~TWindowPaints() override { window_->removeEventFilter(this); }
    // Watches the widget from now on; forgets what was seen of it before.
    void Watch(QWidget* widget, std::function<bool()> ready)
    {
        widget->installEventFilter(this);
        watched_[widget] = {std::move(ready), 0, 0};
    }
    bool Painted(QWidget* widget) const { return watched_.at(widget).paint != 0; }
    int64_t At(QWidget* widget) const { return watched_.at(widget).at; }
    int Paint(QWidget* widget) const { return watched_.at(widget).paint; }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == window_ && event->type() == QEvent::UpdateRequest)
            ++paints_;
        const auto it = watched_.find(object);
        if (it != watched_.end() && event->type() == QEvent::Paint && it->second.paint == 0 && it->second.ready()) {
            it->second.paint = paints_;
            it->second.at = bench::SteadyNow();
        }
        return false;
    }

private:
    struct TWatched {
        std::function<bool()> ready;
        int paint;
        int64_t at;
    };
    QWidget* window_;
    int paints_ = 1;
    std::map<QObject*, TWatched> watched_;
};

// The running section: each report computed, its legend filled, its chart drawn and the section
// painted; then a redraw after a legend check and after a chart option, and year steps.
template <size_t N>
void RunSection(TDataBase& db, const TReport (&reports)[N])
{
    TFrameReportsView section(nullptr);
    bench::ShowSection(section, db);
    db.GetViewState().periodStart = ADate::Today() - 364;
    db.GetViewState().periodEnd = ADate::Today();
    section.Activate();
    Settle();
    TReportFiltersFrame& bar = *section.ReportFiltersFrame1;
    QAction* const kinds[] = {bar.BtSummaryIncome, bar.BtSummaryExpense, bar.BtIncome, bar.BtExpense, bar.BtCashFlow,
                              bar.BtBalance};
    QAction* const groups[] = {bar.BtIncomeExpense, bar.BtCategories, bar.BtFamily, bar.BtPayee, bar.BtProjects,
                               bar.BtAccounts, bar.BtDescription};
    QAction* const lengths[] = {bar.BtDay, bar.BtWeek, bar.BtMonth, bar.BtQuarter, bar.BtYear};
    for (const TReport& r : reports) {
        const TReportParameters p = Parameters(r, db);
        db.GetViewState().periodStart = p.first;
        db.GetViewState().periodEnd = p.last;
        bar.Refresh();
        kinds[r.kind]->setChecked(true);
        groups[r.grouping]->setChecked(true);
        lengths[r.graphBy]->setChecked(true);
        Settle();
        std::vector<double> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(bench::TimeMs([&] {
                section.BuildReport(false);
                section.repaint();
            }));
        bench::PrintFigure((std::string("section: ") + r.name).c_str(), runs,
                           bench::Counted(section.Report().Series().size(), "series") + ", " +
                               bench::Counted(static_cast<size_t>(section.Report().PeriodCount()), "periods"));
    }
    // Redraws of the last report.
    std::vector<double> check, option;
    QAbstractItemModel* legend = section.CBLegend->model();
    for (int i = 0; i < kRuns; ++i) {
        check.push_back(bench::TimeMs([&] {
            legend->setData(legend->index(0, 0), i % 2 == 0 ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            section.repaint();
        }));
        option.push_back(bench::TimeMs([&] {
            bar.BtShowValues->trigger();
            Settle();
            section.repaint();
        }));
    }
    bench::PrintFigure("redraw: a legend check", check);
    bench::PrintFigure("redraw: a chart option", option);

    // Year steps of the expenses by category per month, by the arrows and by Edit > Previous and Next
    // period: from the click or command to the paint that names the new year, and to the paint of
    // that year's chart.
    kinds[rkTrendExpenses]->setChecked(true);
    groups[rgCategories]->setChecked(true);
    lengths[pkMonth]->setChecked(true);
    bar.DateFrame1->BtYear->trigger();
    const auto chartYear = [&] {
        const QStringList& labels = section.ChartFrame1->Plan().panes.at(0).axisLabels;
        return labels.isEmpty() ? QString() : labels.front().right(4);
    };
    const QString thisYear = QString::number(ADate::Year(ADate::Today()));
    bench::WaitFor([&] { return chartYear() == thisYear && bar.DateFrame1->BtRange->text() == thisYear; }, 60000);
    Settle();
    TWindowPaints paints(section.window());
    QWidget* box = bar.DateFrame1->BtRange;
    QWidget* chart = section.ChartFrame1->PaneView(0)->viewport();
    for (const bool arrows : {true, false}) {
        std::vector<double> named, drawn;
        int together = 0;
        for (int i = 0; i < 2 * kRuns; ++i) {
            const bool back = i % 2 == 0;
            const QString year = QString::number(ADate::Year(bar.PeriodStart()) + (back ? -1 : 1));
            paints.Watch(box, [&] { return bar.DateFrame1->BtRange->text() == year; });
            paints.Watch(chart, [&] { return chartYear() == year; });
            const int64_t start = bench::SteadyNow();
            if (arrows)
                (back ? bar.DateFrame1->BtPrev : bar.DateFrame1->BtNext)->click();
            else
                section.ExecuteCommand(back ? 5 : 6);
            bench::WaitFor([&] { return paints.Painted(box) && paints.Painted(chart); }, 60000);
            Settle();
            named.push_back(static_cast<double>(paints.At(box) - start) / 1e6);
            drawn.push_back(static_cast<double>(paints.At(chart) - start) / 1e6);
            together += paints.Paint(box) == paints.Paint(chart) ? 1 : 0;
        }
        const std::string how = arrows ? "year step by the arrow" : "year step by Edit > Previous/Next period";
        bench::PrintFigure((how + ": the period box names the year").c_str(), named);
        bench::PrintFigure((how + ": the chart of that year painted").c_str(), drawn,
                           std::to_string(together) + " of " + std::to_string(named.size()) + " in the same paint");
    }
    section.Deinit();
}

void Run(int size, const QString& folder)
{
    TDataBase db;
    bench::OpenHousehold(db, size, folder);
    db.LoginUser(0);

    const TReport reports[] = {
        {"expenses by category, a year per month", rkTrendExpenses, rgCategories, pkMonth, false},
        {"expenses by description, a year per month", rkTrendExpenses, rgDescription, pkMonth, false},
        {"balance by accounts, a year per day", rkBalance, rgAccounts, pkDay, false},
        {"balance by income and expenses, a year per day", rkBalance, rgIncomeExpenses, pkDay, false},
        {"the whole database by payee per month", rkTrendExpenses, rgPayee, pkMonth, true},
    };
    TReportTexts texts;
    for (const TReport& r : reports) {
        TReportParameters p = Parameters(r, db);
        TReportComputation computation(db);
        TLegendStates states;
        TReportData report;
        std::vector<double> compute;
        for (int i = 0; i < kRuns; ++i)
            compute.push_back(bench::TimeMs([&] { computation.Compute(p, texts, states, report); }));
        const bool engine = computation.UsedEngineBalances();
        bench::PrintFigure((std::string("computed: ") + r.name).c_str(), compute,
                           bench::Counted(computation.TransactionCount(), "rows") + " " +
                               bench::Counted(report.Series().size(), "series") + (engine ? " engine balances" : ""));
        if (engine) {
            TReportData full;
            p.engineBalances = false;
            std::vector<double> pass;
            for (int i = 0; i < 2; ++i) pass.push_back(bench::TimeMs([&] { computation.Compute(p, texts, states, full); }));
            bench::PrintFigure("  the same from the full pass", pass, SameFigures(report, full) ? "same figures" : "DIFFERENT FIGURES");
        }
    }
    RunSection(db, reports);

}

// The whole database by description per month when every transaction has a description of its own.
void RunDistinct(int size, const QString& folder)
{
    const std::u16string path = (folder + QStringLiteral("/distinct.xqd")).toStdU16String();
    // Generated in the child too: the entry pool keeps what it once held, and a child writing into
    // memory its parent left there would copy every page it touches.
    const std::vector<double> figures = bench::InChild([&] {
        {
            TDataBase maker;
            const auto start = bench::Clock::now();
            bench::GenerateHousehold(maker, path, size, bench::HouseholdOptions{true});
            std::printf("\n%d transactions, each with a description of its own (generated in %.0f ms)\n", size,
                        bench::MsSince(start));
        }
        TDataBase db;
        db.OpenDataBase(path);
        db.EnsureTransactionIndex();
        db.LoginUser(0);
        const TReport r{"the whole database by description per month", rkTrendExpenses, rgDescription, pkMonth, true};
        const TReportParameters p = Parameters(r, db);
        TReportComputation computation(db);
        TLegendStates states;
        TReportData report;
        const TReportTexts texts;
        ResetPeak();
        const double before = StatusMegabytes("VmRSS:");
        std::vector<double> out;
        out.push_back(bench::TimeMs([&] { computation.Compute(p, texts, states, report); }));
        out.push_back(StatusMegabytes("VmHWM:") - before);
        out.push_back(static_cast<double>(report.Series().size()));
        out.push_back(bench::TimeMs([&] { computation.Compute(p, texts, states, report); }));
        // The same in the running section, and the legend scrolled to its last row.
        TFrameReportsView section(nullptr);
        bench::ShowSection(section, db);
        db.GetViewState().periodStart = p.first;
        db.GetViewState().periodEnd = p.last;
        TReportFiltersFrame& bar = *section.ReportFiltersFrame1;
        bar.BtExpense->setChecked(true);
        bar.BtDescription->setChecked(true);
        bar.BtMonth->setChecked(true);
        section.Activate();
        Settle();
        out.push_back(bench::TimeMs([&] {
            section.BuildReport(false);
            section.repaint();
        }));
        out.push_back(bench::TimeMs([&] {
            section.CBLegend->scrollToBottom();
            section.repaint();
        }));
        section.Deinit();
        return out;
    });
    if (figures.size() != 6) {
        std::printf("the child failed\n");
        return;
    }
    bench::PrintFigure("computed: the whole database by description per month", {figures[0], figures[3]},
                       bench::Counted(static_cast<size_t>(figures[2]), "series"));
    std::printf("  added peak memory %.0f MB\n", figures[1]);
    bench::PrintFigure("section: the whole database by description per month", {figures[4]});
    bench::PrintFigure("  the legend scrolled to its last row", {figures[5]});
}

} // namespace

int main(int argc, char** argv)
{
    // --distinct: only the household of distinct descriptions; --plain: without it.
    int part = 0;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--distinct") == 0) part = 1;
        else if (std::strcmp(argv[i], "--plain") == 0) part = 2;
        else args.push_back(argv[i]);
    }
    return bench::RunWindowBench(static_cast<int>(args.size()), args.data(), "Reports section", {100000, 1000000},
                                 [part](int size, const QString& folder) {
                                     // The distinct descriptions first, in a child that starts with little
                                     // memory of this process.
                                     if (size >= 1000000 && part != 2) RunDistinct(size, folder);
                                     if (part != 1) Run(size, folder);
                                 });
}
