// Times the planning sections on generated households (bench/support) of 100k and 1M transactions:
// - to which 150 more scheduled transactions (200 in all), 100 scheduled events and 5,000 events over
//   three years are added: the Events section's refresh of this month (tasks and events apart, by
//   category), and the Scheduler's refresh of its transactions list and of its events list;
// - with 39 more budgets (50 in all: the household's ten monthly budgets on a top category and its
//   yearly one on every expense, then weekly and monthly ones on single categories): the Budget
//   section's refresh with the budget computation's share apart, Prev, Today and Next, the chart
//   after a click (one budget, and all 50 at depth 30), a monthly period's transactions window, and
//   the budget editor opening.
// Every figure of a window includes its painting. Runs offscreen; prints best and median of runs.
//
//   planning_bench [transactions ...]     (default: 100000 1000000)
#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "store/schedules/Budgets.h"
#include "ui/planning/BudgetFiltersFrame.h"
#include "ui/planning/BudgetForm.h"
#include "ui/planning/BudgetViewFrame.h"
#include "ui/planning/EventsFilterFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/planning/EventsViewFrame.h"
#include "ui/planning/SchedulerFiltersFrame.h"
#include "ui/planning/SchedulerViewFrame.h"
#include "ui/transactions/TransactionsForm.h"
#include "ui/transactions/TransactionsFrame.h"

using namespace vemar;

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

size_t CountRows(const platform::TRowNode& node)
{
    size_t n = 0;
    for (const platform::TRowNode* child : node.Children()) n += 1 + CountRows(*child);
    return n;
}


// 150 scheduled transactions, 100 scheduled events and 5,000 events, classified in ten event
// categories, spread over the year before and the two years after today.
void AddPlans(TDataBase& db)
{
    std::vector<TAccount> accounts;
    db.GetAccounts(accounts, false);
    std::vector<uint64_t> categories;
    for (int i = 0; i < 10; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Events " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        c->parentId = 10;
        categories.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    const ADate today = ADate::Today();
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 150; ++i) {
        TScheduledTransaction s;
        s.fromAccountId = accounts[next(static_cast<uint32_t>(accounts.size()))].GetId();
        s.amountOut = 10 + next(500);
        s.description = u"Plan " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        s.schedule.kind = ScheduleRecord::kMonthly;
        s.schedule.stepOrDay = static_cast<uint16_t>(1 + next(28));
        s.schedule.start = today + static_cast<int32_t>(next(60));
        s.schedule.noEntries = i % 3 == 0 ? 1 : 0;
        db.AddScheduledTransaction(s);
    }
    for (int i = 0; i < 100; ++i) {
        TScheduledEvent s;
        s.name = u"Routine " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        s.task = i % 2;
        s.tagged.categoryId = categories[next(10)];
        s.schedule.kind = i % 2 == 0 ? ScheduleRecord::kWeekly : ScheduleRecord::kMonthly;
        s.schedule.weekdays = {1, 0, 1, 0, 0, 0, 0};
        s.schedule.stepOrDay = static_cast<uint16_t>(1 + next(28));
        s.schedule.start = today + 1 + static_cast<int32_t>(next(30));
        s.schedule.noEntries = 1;
        db.AddScheduledEvent(s);
    }
    for (int i = 0; i < 5000; ++i) {
        TEvent e;
        e.name = u"Event " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" " +
                 std::u16string(1, static_cast<char16_t>(u'A' + i % 17));
        e.comment = u"Note";
        e.date = e.secondDate = today - 365 + static_cast<int32_t>(next(3 * 365));
        e.task = i % 3 == 0 ? 0 : 1;
        e.status = static_cast<uint8_t>(next(3));
        e.priority = static_cast<uint8_t>(next(5));
        e.tagged.categoryId = categories[next(10)];
        db.AddEvent(e);
    }
    db.ClearUndoHistory();
}

// 39 more budgets, 50 in all: weekly and monthly ones on single expense categories below the top ones.
void AddBudgets(TDataBase& db)
{
    std::vector<TCategory> categories;
    db.GetAllCategories(categories, false);
    std::vector<uint64_t> single;
    for (const TCategory& c : categories)
        if (c.parentId > 11 && db.IsDescendantOf(3, c.GetId())) single.push_back(c.GetId());
    std::vector<TCurrency> currencies;
    db.GetCurrencies(currencies, false);
    for (int i = 0; i < 39; ++i) {
        TBudget b;
        b.name = u"Single " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(1, u'0' + i / 26);
        b.interval = i % 2 == 0 ? TBudget::kWeek : TBudget::kMonth;
        b.amount = i % 2 == 0 ? 80 : 300;
        b.currencyId = currencies[static_cast<size_t>(i) % currencies.size()].GetId();
        TBudgetFilter f;
        f.itemKind = TBudgetFilter::kCategory;
        f.itemId = single[static_cast<size_t>(i) * 7 % single.size()];
        b.filters.push_back(f);
        db.AddBudget(b);
    }
    db.ClearUndoHistory();
}

void BudgetFigures(TDataBase& db)
{
    AddBudgets(db);
    ui::TFrameBudgetView section(nullptr);
    bench::ShowSection(section, db);
    section.Activate();
    Settle();
    // A step, every event it posts (the chart panes' layouts among them), and the whole section painted.
    auto painted = [&](const std::function<void()>& step) {
        return bench::TimeMs([&] {
            step();
            Settle();
            section.repaint();
        });
    };
    // The section's own query (the expense budgets, every interval).
    vemar::TBudgetQuery query;
    query.typeFilter = 1;
    query.expenseBudgets = 1;
    std::vector<TBudget> budgets;
    std::vector<double> engine, refresh, rebuild;
    for (int i = 0; i < 7; ++i) {
        engine.push_back(bench::TimeMs([&] { db.ComputeBudgets(budgets, query); }));
        refresh.push_back(painted([&] { section.Refresh(false); }));
    }
    const std::string counted = bench::Counted(budgets.size(), "budgets");
    bench::PrintFigure("Budget section: refresh, painted", refresh, counted);
    bench::PrintFigure("  of which the budget computation", engine);
    ui::TFrameBudgetFilters& bar = *section.FrameBudgetFilters1;
    for (int i = 0; i < 7; ++i) {
        QToolButton* step = i % 3 == 0 ? bar.BtPrev : i % 3 == 1 ? bar.BtToday : bar.BtNext;
        rebuild.push_back(painted([&] {
            step->click();
            QCoreApplication::sendPostedEvents(&section);
        }));
    }
    bench::PrintFigure("  Prev, Today, Next: rows, sums, sort, chart", rebuild);

    // The chart after a click: one budget, then every budget at depth 30.
    const platform::TRowTree& tree = section.BudgetTree->Tree();
    std::vector<const platform::TRowNode*> rows;
    std::vector<const platform::TRowNode*> stack{&tree.Root()};
    while (!stack.empty()) {
        const platform::TRowNode* n = stack.back();
        stack.pop_back();
        if (n->Row.RowKind == platform::rkEntry) rows.push_back(n);
        for (const platform::TRowNode* c : n->Children()) stack.push_back(c);
    }
    const platform::TRowNode* monthly = nullptr;
    for (const platform::TRowNode* r : rows)
        if (r->Parent() != nullptr && r->Parent()->Row.Key == TBudget::kMonth && monthly == nullptr) monthly = r;
    auto select = [&](const std::vector<const platform::TRowNode*>& nodes) {
        QItemSelection selection;
        for (const platform::TRowNode* n : nodes) selection.select(section.BudgetTree->IndexOf(n), section.BudgetTree->IndexOf(n));
        section.BudgetTree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
        section.BudgetTree->selectionModel()->setCurrentIndex(section.BudgetTree->IndexOf(nodes.front()),
                                                              QItemSelectionModel::NoUpdate);
        // Every posted event: the chart panes' layouts and the window's painting of what changed,
        // as on screen.
        Settle();
    };
    std::vector<double> one, all;
    section.SetHistoryDepth(30);
    for (int i = 0; i < 7; ++i) {
        one.push_back(bench::TimeMs([&] { select({monthly}); }));
        all.push_back(bench::TimeMs([&] { select(rows); }));
        select({rows.back()});
    }
    bench::PrintFigure("  chart after a click: one budget, depth 30", one);
    bench::PrintFigure("  chart after a click: all budgets, depth 30", all, bench::Counted(rows.size(), "rows"));

    // A monthly period's transactions, read and filled into their window: last month of the monthly
    // budget that spent the most in it.
    const TBudget* month = nullptr;
    auto lastMonth = [](const TBudget& b) -> const TBudget::TBudgetHistory& { return b.pastPeriods[b.pastPeriods.size() - 2]; };
    for (const TBudget& b : section.Budgets())
        if (b.interval == TBudget::kMonth && (month == nullptr || std::abs(lastMonth(b).actual) > std::abs(lastMonth(*month).actual)))
            month = &b;
    const TBudget::TBudgetHistory& last = lastMonth(*month);
    std::vector<double> windows;
    size_t listed = 0;
    for (int i = 0; i < 5; ++i) {
        windows.push_back(bench::TimeMs([&] {
            std::vector<TTransaction> transactions;
            db.GetBudgetTransactions(*month, last, transactions);
            listed = transactions.size();
            ui::TFormTransactions form(&section, &db);
            form.PrepareListMode(1, transactions, true, 0, month->currencyId);
            form.show();
            QCoreApplication::sendPostedEvents(&form);
            form.repaint();
        }));
    }
    bench::PrintFigure("  last month's transactions of a budget, window painted", windows,
                       bench::Counted(listed, "transactions"));

    std::vector<double> editors;
    const uint64_t id = month->GetId();
    for (int i = 0; i < 5; ++i) {
        editors.push_back(bench::TimeMs([&] {
            ui::TFormEditBudget form(&section, &db);
            form.Prepare(id);
            form.show();
            form.repaint();
        }));
    }
    bench::PrintFigure("  budget editor opening, painted", editors);
    section.Deinit();
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    bench::OpenHousehold(db, transactions, folder);
    AddPlans(db);
    std::printf("%d transactions, 200 scheduled transactions, 100 scheduled events, 5,000 events\n", transactions);
    const ADate today = ADate::Today();
    const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1);
    const ADate monthEnd = ADate::Encode(ADate::Year(today), ADate::Month(today) + 1, 0);
    {
        ui::TEventsViewFrame section(nullptr);
        bench::ShowSection(section, db);
        db.GetViewState().periodStart = monthStart;
        db.GetViewState().periodEnd = monthEnd;
        section.Activate();
        Settle();
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        bench::PrintFigure("Events section: this month, tasks/events, by category", runs,
              bench::Counted(CountRows(section.EventsFrame1->EventsTree->Tree().Root()), "rows"));
        section.Deinit();
    }
    {
        ui::TSchedulerViewFrame section(nullptr);
        bench::ShowSection(section, db);
        section.Activate();
        Settle();
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        bench::PrintFigure("Scheduler: scheduled transactions, by category", runs,
              bench::Counted(CountRows(section.TransactionsFrame1->TransactionsTreeView->Tree().Root()), "rows"));
        section.SchedulerFiltersFrame1->BtEvents->trigger();
        Settle();
        runs.clear();
        for (int i = 0; i < 9; ++i) runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        bench::PrintFigure("Scheduler: scheduled events, tasks/events, by category", runs,
              bench::Counted(CountRows(section.EventsFrame1->EventsTree->Tree().Root()), "rows"));
        section.Deinit();
    }
    BudgetFigures(db);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Planning sections", {100000, 1000000}, Run);
}
