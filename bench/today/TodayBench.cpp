// Times the Today section on a generated household (bench/support): an activation as the person waits
// for it (the sums, the currencies, this month's calendar and this month's transactions list, painted),
// over unchanged data, after a transaction was edited or added elsewhere and after a rate was stored,
// then the parts of that refill alone, and the events list of the month for comparison. Runs
// offscreen; prints best and median of runs.
//
//   today_bench [transactions...]     (default: 100000 1000000)
#include <QCoreApplication>
#include <QListWidget>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "model/CurrencyTable.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "store/queries/QueryTypes.h"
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

// The stored transactions dated in the month.
std::vector<uint64_t> MonthTransactions(TDataBase& db, ADate first, ADate last)
{
    TTransactionQuery query;
    query.PeriodStart = first;
    query.PeriodEnd = last;
    query.WithoutTexts = true;
    TTransactionRows rows;
    db.QueryTransactionRows(rows, db.GetViewState().mainCurrencyId, query);
    std::vector<uint64_t> ids;
    for (const TTransactionRow& r : rows.rows)
        if (r.whole == nullptr && r.Record().splitId == 0)
            ids.push_back(r.Record().GetId());
    return ids;
}

// Change i of the runs: the amount of a transaction of the month, its status (cleared or not), or
// a new transaction of today, each as the editor stores it.
void ChangeATransaction(TDataBase& db, const std::vector<uint64_t>& month, int i)
{
    const uint64_t id = month.at(static_cast<size_t>(i) * 37 % month.size());
    const auto* stored = static_cast<const TTransactionRecord*>(db.FindEntry(id, tblTransactions));
    TTransaction t(*stored);
    t.LoadStrings(db);
    switch (i % 3) {
    case 0:
        db.BeginUndoStep(ukEdit);
        t.amountOut = t.amountIn = t.amountOut + 1.25;
        db.StoreEntry(std::make_unique<TTransaction>(t), CurrentTimestamp());
        break;
    case 1:
        db.BeginUndoStep(ukEdit);
        t.status = t.status == TTransaction::kUncleared ? TTransaction::kCleared : TTransaction::kUncleared;
        db.StoreEntry(std::make_unique<TTransaction>(t), CurrentTimestamp());
        break;
    default:
        db.BeginUndoStep(ukAdd);
        t.date = ADate::Today();
        t.amountOut = t.amountIn = 12.5 + i;
        db.AddTransaction(t);
        break;
    }
}

// Notes the last refill the section's window had begun when it last painted what was left to paint.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(ui::TTodayViewFrame& section) : section_(section), window_(*section.window())
    {
        window_.installEventFilter(this);
    }
    ~TPaintWatch() override { window_.removeEventFilter(this); }
    int PaintedAfterRefresh() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            painted_ = section_.RefreshCount();
        return false;
    }

private:
    ui::TTodayViewFrame& section_;
    QWidget& window_;
    int painted_ = -1;
};

// The section is shown: activation, the posted refill, and the painting of the whole section after
// it, as when the section is switched to. When the window paints by itself once the refill ran,
// that is the paint a person waits for; otherwise (its update came first) the section is painted now.
void ActivateAndPaint(ui::TTodayViewFrame& section)
{
    const TPaintWatch watch(section);
    const int before = section.RefreshCount();
    section.update();
    section.Activate();
    while (section.RefreshCount() == before)
        QCoreApplication::processEvents();
    if (watch.PaintedAfterRefresh() <= before)
        section.repaint();
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    bench::OpenHousehold(db, transactions, folder);
    const auto [first, last] = ui::MonthOf(ADate::Today());
    db.GetViewState().periodStart = first;
    db.GetViewState().periodEnd = last;

    // A first visit: a section that never showed a list, activated and painted (each run a new
    // section, so the rows are queried and the list filled from nothing). The sections show in one
    // window that stays, as in the program's main window: a window of their own would spend each
    // visit on its first paint buffer (five megabytes, fresh from the system), which the running
    // program made at its start.
    QWidget window;
    window.resize(1400, 900);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        ui::TTodayViewFrame fresh(&window);
        bench::ShowSection(fresh, db);
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(fresh); }));
        fresh.Deinit();
    }
    bench::PrintFigure("first visit: a new section activated, painted", runs);
    runs.clear();

    ui::TTodayViewFrame section(nullptr);
    bench::ShowSection(section, db);
    ActivateAndPaint(section);
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(section); }));
    const size_t rows = CountRows(section.TransactionsFrame1->TransactionsTreeView->Tree().Root());
    bench::PrintFigure("activation: sums, currencies, month, month's list, painted", runs,
                       bench::Counted(rows, "rows"));
    // A change made elsewhere meanwhile, as a person makes it in another section before coming
    // back: a transaction of this month edited (its amount, then its status), or one added today,
    // each in an undo step of its own as the editor stores it.
    runs.clear();
    const std::vector<uint64_t> month = MonthTransactions(db, first, last);
    for (int i = 0; i < 60; ++i) {
        ChangeATransaction(db, month, i);
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(section); }));
    }
    bench::PrintFigure("activation after a transaction edited or added", runs);
    // A rate stored meanwhile changes the amounts of every account in the other currency.
    runs.clear();
    const uint64_t main = db.GetViewState().mainCurrencyId;
    const uint64_t other = main == kFirstBuiltInCurrencyId ? kFirstBuiltInCurrencyId + 1 : kFirstBuiltInCurrencyId;
    for (int i = 0; i < 9; ++i) {
        if (!db.SetExRate(other, main, 1.0 + i / 100.0))
            std::printf("(no rate stored)\n");
        runs.push_back(bench::TimeMs([&] { ActivateAndPaint(section); }));
    }
    bench::PrintFigure("activation after a rate stored", runs);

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

    for (bool grouping : {true, false}) {
        runs.clear();
        std::set<uint64_t> accounts;
        db.GetVisibleAccountIds(accounts, false);
        TTransactionQuery q;
        q.PeriodStart = first;
        q.PeriodEnd = last;
        q.AccountIds = accounts;
        q.DayGrouping = grouping;
        size_t n = 0;
        for (int i = 0; i < 9; ++i)
            runs.push_back(bench::TimeMs([&] { TTransactionRows rows; n = db.QueryTransactionRows(rows, db.GetViewState().mainCurrencyId, q); }));
        bench::PrintFigure(grouping ? "  query with awaiting" : "  query of the period", runs, std::to_string(n));
    }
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
