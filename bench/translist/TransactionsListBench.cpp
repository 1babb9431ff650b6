// Times the Transactions section on generated households of 100k and 1M transactions (bench/support):
// one refresh showing one account's month, a grouped fill of many rows, a header sort, and the delete
// of 1,000 selected rows followed by its one Undo. Runs offscreen; prints best and median of runs.
//
//   translist_bench [transactions ...]     (default: 100000 1000000)
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "platform/rowtree/RowTreeModel.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/MessageBoxes.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

using namespace vemar;

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

size_t CountRows(const platform::TRowNode& node)
{
    size_t n = 0;
    for (const platform::TRowNode* child : node.Children())
        n += 1 + CountRows(*child);
    return n;
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    const bench::HouseholdIds ids = bench::OpenHousehold(db, transactions, folder);
    const ADate today = ADate::Today();
    const ADate monthStart = ADate::Encode(ADate::Year(today), ADate::Month(today), 1);

    ui::TTransactionsViewFrame section(nullptr);
    bench::ShowSection(section, db);
    db.GetViewState().periodStart = monthStart;
    db.GetViewState().periodEnd = today;
    section.Activate();
    Settle();
    ui::TTransactionsFrame& list = *section.TransactionsFrame;
    const platform::TRowTree& rows = list.TransactionsTreeView->Tree();

    // One account's month, grouped by category (the section's default view).
    section.AccountsFrame->SelectAccount(ids.busyAccount);
    Settle();
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i)
        runs.push_back(bench::TimeMs([&] { section.RefreshData(); }));
    bench::PrintFigure("refresh: one account, this month, by category", runs,
          bench::Counted(CountRows(rows.Root()), "rows"));

    // All accounts over a period, grouped by category.
    auto allAccounts = [&](ADate start, const char* name) {
        section.FrameTransactionsFilters->SetPrivatePeriod(start, today);
        section.AccountsFrame->SelectAccount(0);
        Settle();
        std::vector<double> fills;
        for (int i = 0; i < 3; ++i)
            fills.push_back(bench::TimeMs([&] { section.RefreshData(); }));
        bench::PrintFigure(name, fills, bench::Counted(CountRows(rows.Root()), "rows"));
    };
    allAccounts(today - 365, "refresh: all accounts, a year, by category");
    if (transactions >= 1000000)
        allAccounts(today - 182, "refresh: all accounts, half a year, by category");

    // Header sort of what is shown: the Amount column, then back.
    QHeaderView* header = list.TransactionsTreeView->header();
    const int amount = rows.ColumnOfType(ui::tcAmount);
    const int name = rows.ColumnOfType(ui::tcName);
    std::vector<double> sorts;
    for (int i = 0; i < 4; ++i)
        sorts.push_back(bench::TimeMs([&] { Q_EMIT header->sectionClicked(i % 2 == 0 ? amount : name); }));
    bench::PrintFigure("header sort of those rows", sorts);

    // Delete 1,000 transaction rows (answering the question about split parts), then Undo.
    ui::TMessageResponder yes([](ui::TMessageKind, const QString&) { return true; });
    std::vector<double> deletes, undos;
    for (int round = 0; round < 3; ++round) {
        QItemSelection selection;
        int chosen = 0;
        std::vector<const platform::TRowNode*> stack{&rows.Root()};
        while (!stack.empty() && chosen < 1000) {
            const platform::TRowNode* node = stack.back();
            stack.pop_back();
            if (node->Row.RowKind == platform::rkEntry) {
                const QModelIndex at = list.TransactionsTreeView->IndexOf(node);
                selection.select(at, at);
                ++chosen;
            }
            for (const platform::TRowNode* child : node->Children())
                stack.push_back(child);
        }
        list.TransactionsTreeView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                           QItemSelectionModel::Rows);
        list.TransactionsTreeView->setFocus();
        deletes.push_back(bench::TimeMs([&] {
            list.ExecuteCommand(4);
            section.RefreshData(); // the refresh the delete asked for
        }));
        undos.push_back(bench::TimeMs([&] {
            db.Undo();
            section.RefreshData();
        }));
        Settle();
    }
    bench::PrintFigure("delete 1,000 selected rows, with the refill", deletes);
    bench::PrintFigure("undo of that delete, with the refill", undos);
    section.Deinit();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Transactions section", {100000, 1000000}, Run);
}
