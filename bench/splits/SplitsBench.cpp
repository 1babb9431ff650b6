// Times the split editor's menus of earlier transactions on generated households (bench/support): the
// AutoFill menu of the grid's kind header (recent expenses of the split's account and the templates,
// read from the whole store at every click), the same menu for every kind, and the transaction
// editor's History menu that shares its collection. Runs offscreen; prints best and median of runs.
//
//   splits_bench [transactions ...]     (default: 100000 1000000)
#include <QMenu>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "store/DataBase.h"
#include "ui/editor/EditorSession.h"
#include "ui/splits/BatchTransactionsForm.h"

using namespace vemar;

namespace {

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    const bench::HouseholdIds ids = bench::OpenHousehold(db, transactions, folder);

    for (uint64_t account : {ids.busyAccount, uint64_t{0}}) {
        ui::TFormBatchTransactions form(nullptr, &db);
        form.Document().Begin(false, ADate::Today(), 0, account);
        if (account == 0) form.Document().ChangeAccount(-1); // a split without an account: every kind
        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) runs.push_back(bench::TimeMs([&] { form.BuildAutoFillMenu(); }));
        bench::PrintFigure(account != 0 ? "AutoFill menu: expenses of the split's account" : "AutoFill menu: every kind", runs,
              bench::Counted(form.AutoFillMenu->actions().size(), "items"));
    }

    ui::TEditorSession session(db);
    std::vector<double> runs;
    size_t items = 0;
    for (int i = 0; i < 7; ++i)
        runs.push_back(bench::TimeMs([&] {
            const ui::THistoryMenu& menu = session.BuildHistoryMenu(ids.anyAccount, 0);
            items = menu.recent.size() + menu.templates.size();
        }));
    bench::PrintFigure("transaction editor History menu (collection only)", runs, bench::Counted(items, "entries"));
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Split editor menus", {100000, 1000000}, Run);
}
