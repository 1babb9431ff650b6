// Times what a person waits for in the real main window, on households of 100k and 1M transactions
// (bench/support): each run is a program of its own, started as the program starts, on the offscreen
// platform unless a display or platform is set.
//
//   mainwindow_bench [transactions ...]      (default: 100000 1000000)
//
// Per size, three launches, each measuring:
// - launch: from starting the program to the first paint of the Transactions list with its rows and of
//   the accounts panel with its balances (the person's time in the login dialog, up to its OK, is
//   taken out: the bench answers it at once);
// - memory once settled (the suggestion lists built and a second of idle), resident and peak;
// - the year of every account grouped by category (after the month), until laid out and painted;
// - a character typed into the list's search box on that year, and a second, each from the end of
//   the box's pause after typing to the list painted; the box cleared; the memory after them;
// - a save after one change, on the month: until the save is done and the window shows the list again, and the
//   longest the window's thread could not handle events while it ran (beside it, for comparison,
//   the same save made on the window's thread in one piece);
// then the memory before the save (after the steps below), after it, and the peak while it ran.
// Before the save, on the month: the steps of a section switch and of the editors, each from the input
// (a click on the toolbar, a command of the Edit menu, a button in a dialog) to the window's last
// paint, idle after it:
// - every other section shown from Transactions and Transactions shown again, a first visit and again;
// - the transaction editor opened on a row of the list, its amount changed, OK until the list and the
//   balances show the change; the same with a schedule of the Scheduler section;
// - Directories > Accounts, the account editor opened on an account, its initial balance changed, OK
//   until the accounts dialog shows it, the dialog closed until the section shows the balances.
// Figures are best / median of the launches.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/MainForm.h"
#include "app/TransactionEditors.h"
#include "bench/mainwindow/WindowProbes.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "foundation/RunMode.h"
#include "model/HeapMemory.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "store/history/HistoryThread.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/SectionFrame.h"
#include "ui/editor/BasicFieldsFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/SchedulerViewFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

extern char** environ;

namespace {

constexpr int kLaunches = 3;

// What one launch measures, in the order the child writes them.
enum Figure {
    fLaunch,
    fLoginDialog,
    fSettledResident,
    fSettledPeak,
    fYear,
    fSearchFirst,
    fSearchSecond,
    fSearchCleared,
    fSearchPause,
    fViewResident,
    fViewPeak,
    fBeforeSaveResident,
    fBeforeSavePeak,
    fSave,
    fSaveStall,
    fSaveInOnePiece,
    fSavedResident,
    fSavedPeak,
    fSaveOwnPeak,
    fEditorOpen,
    fEditorOk,
    fScheduleOpen,
    fScheduleOk,
    fAccountsOpen,
    fAccountOpen,
    fAccountOk,
    fAccountsClosed,
    fSwitches, // then the switches, SwitchFigure
    fCount = fSwitches + 28
};

// The other sections, by their toolbar buttons.
struct OtherSection {
    const char* button;
    const char* name;
};
constexpr OtherSection kOtherSections[] = {{"BtToday", "Overview"}, {"BtCalendar", "Calendar"},
                                           {"BtScheduler", "Scheduler"}, {"BtEvents", "Events"},
                                           {"BtBudget", "Budget"},   {"BtLoans", "Loans"},
                                           {"BtReports", "Reports"}};
constexpr int kOtherCount = static_cast<int>(std::size(kOtherSections));
static_assert(fCount == fSwitches + kOtherCount * 4);

// The figure of a switch to a section (back: to Transactions from it) on the first visit or again.
int SwitchFigure(int section, bool again, bool back)
{
    return fSwitches + ((again ? kOtherCount : 0) + section) * 2 + (back ? 1 : 0);
}

bool HasRows(platform::TRowTreeView& view)
{
    return view.Tree().Root().HasChildren();
}

// Opens the transaction editor with the Edit command on the first transaction of a list, types a new
// amount, presses OK; the ms until the editor showed and from the OK until the window showed the change
// (the typing between is not counted).
bool EditFirstRow(app::TFormMain& form, bench::PaintClock& paints, ui::TTransactionsFrame& list,
                  double& opened, double& ok)
{
    const platform::TRowNode* row = mainwindow::FirstEntry(list.TransactionsTreeView->Tree().Root());
    if (row == nullptr)
        return false;
    list.TransactionsTreeView->setFocus();
    list.TransactionsTreeView->setCurrentIndex(list.TransactionsTreeView->IndexOf(row));
    paints.Settle(bench::SteadyNow());
    const auto isEditor = [](QWidget* w) { return qobject_cast<ui::TFormTransaction*>(w) != nullptr; };
    const std::vector<double> times = bench::AnswerDialogs(
        paints, [&] { form.Action(QStringLiteral("BtEditEntry"))->trigger(); },
        {{isEditor,
          [&](QWidget* w) {
              mainwindow::TypeOver(static_cast<ui::TFormTransaction*>(w)->TransactionBasicSettingsFrame1->EdAmount);
          }},
         {isEditor,
          [](QWidget* w) { static_cast<ui::TFormTransaction*>(w)->FrameAccessRestrictions1->BtOk->click(); }}});
    if (times.size() != 3)
        return false;
    opened = times[0];
    ok = times[2];
    return true;
}

// The child: the program on the household, measured step by step; the figures go to the pipe.
int RunWindow(const QString& folder, const QString& database, int64_t startedAt, int pipe)
{
    using namespace mainwindow;
    const ProgramStart program(folder, "mainwindow_bench");

    std::vector<double> figures(fCount, 0);
    app::TFormMain form({database});
    auto& section = static_cast<ui::TTransactionsViewFrame&>(*form.Frame(ui::siTransactions));
    platform::TRowTreeView& list = *section.TransactionsFrame->TransactionsTreeView;
    platform::TRowTreeView& accounts = *section.AccountsFrame->AccountsTree;
    FirstPaint listPainted(list.viewport(), [&] { return HasRows(list); });
    FirstPaint balancesPainted(accounts.viewport(), [&] { return HasRows(accounts); });
    AutoLogin login;
    form.ShowAtStart();
    if (!WaitFor([&] { return listPainted.Painted() && balancesPainted.Painted(); }, 300000)) {
        std::fprintf(stderr, "the Transactions list never painted with rows\n");
        return 1;
    }
    const int64_t shown = std::max(listPainted.At(), balancesPainted.At());
    figures[fLaunch] = (shown - startedAt) / 1e6 - login.OpenMs();
    figures[fLoginDialog] = login.OpenMs();

    // Settled: the suggestion lists built, then a second with nothing to do.
    // A finished worker stays in the set until someone reaps it.
    WaitFor(
        [] {
            vemar::HistoryWorkers().Reap();
            return vemar::HistoryWorkers().Count() == 0;
        },
        120000);
    Idle(1000);
    Memory memory = ReadMemory();
    figures[fSettledResident] = memory.resident;
    figures[fSettledPeak] = memory.peak;

    // The year of every account grouped by category (the period selector's Year after the month),
    // then a search typed on it, until the list has laid out and painted.
    {
        PaintClock paints;
        ui::TDateFrame& period = *section.FrameTransactionsFilters->DateFrame1;
        section.AccountsFrame->SelectAccount(0); // every account, as a click on the top row
        period.BtMonth->trigger();
        paints.Settle(SteadyNow());
        QAbstractItemModel* rows = section.TransactionsFrame->TransactionsTreeView->model();
        int64_t start = SteadyNow();
        {
            const ModelChange change(rows);
            period.BtYear->trigger();
            figures[fYear] = UntilListPainted(paints, change, start);
        }
        QTest::mouseClick(section.FrameTransactionsFilters->BtFilters, Qt::LeftButton);
        paints.Settle(SteadyNow());
        ui::TFrameFilters& bar = *section.TransactionsFrame->FrameFilters1;
        std::vector<double> pauses;
        figures[fSearchFirst] = TypeInSearch(paints, rows, bar.EdSearch, bar.SearchTimer, 'b', pauses);
        figures[fSearchSecond] = TypeInSearch(paints, rows, bar.EdSearch, bar.SearchTimer, 'o', pauses);
        figures[fSearchPause] = pauses.empty() ? 0 : pauses.back();
        start = SteadyNow();
        {
            const ModelChange change(rows);
            bar.EdSearchClear->trigger();
            figures[fSearchCleared] = UntilListPainted(paints, change, start);
        }
        memory = ReadMemory();
        figures[fViewResident] = memory.resident;
        figures[fViewPeak] = memory.peak;
        // The save is measured on the month, as the window opened: after a save the section shows
        // its rows again, which on the year takes as long as the year view itself.
        QTest::mouseClick(section.FrameTransactionsFilters->BtFilters, Qt::LeftButton);
        period.BtMonth->trigger();
        paints.Settle(SteadyNow());
    }

    // Section switches on the month: every other section and Transactions again, twice.
    {
        PaintClock paints;
        paints.Settle(SteadyNow());
        auto* transactions = form.ToolBar1->findChild<QToolButton*>(QStringLiteral("BtTransactions"));
        const auto step = [&paints](QToolButton* button) {
            const int64_t start = SteadyNow();
            QTest::mouseClick(button, Qt::LeftButton);
            return paints.Settle(start);
        };
        for (bool again : {false, true})
            for (int i = 0; i < kOtherCount; ++i) {
                auto* button = form.ToolBar1->findChild<QToolButton*>(QString::fromLatin1(kOtherSections[i].button));
                if (button == nullptr || transactions == nullptr)
                    continue;
                figures[static_cast<size_t>(SwitchFigure(i, again, false))] = step(button);
                figures[static_cast<size_t>(SwitchFigure(i, again, true))] = step(transactions);
            }

        // The editors: a transaction of the month, a schedule, an account.
        EditFirstRow(form, paints, *section.TransactionsFrame, figures[fEditorOpen],
                     figures[fEditorOk]);
        auto* scheduler = form.ToolBar1->findChild<QToolButton*>(QStringLiteral("BtScheduler"));
        auto& schedules = static_cast<ui::TSchedulerViewFrame&>(*form.Frame(ui::siScheduler));
        if (scheduler != nullptr && transactions != nullptr) {
            step(scheduler);
            EditFirstRow(form, paints, *schedules.TransactionsFrame1, figures[fScheduleOpen],
                         figures[fScheduleOk]);
            step(transactions);
        }
        const std::vector<double> times =
            mainwindow::EditAccount(form, paints, bench::FindHousehold(vemar::DataBase()).busyAccount);
        if (times.size() == 5) {
            figures[fAccountsOpen] = times[0];
            figures[fAccountOpen] = times[1];
            figures[fAccountOk] = times[3];
            figures[fAccountsClosed] = times[4];
        }
    }

    // One change, as an editor's OK makes it, then File > Save.
    vemar::TDataBase& db = vemar::DataBase();
    db.BeginUndoStep(vemar::ukAdd);
    vemar::TTransaction added;
    added.fromAccountId = bench::FindHousehold(db).busyAccount;
    added.amountOut = 12.5;
    added.date = vemar::ADate::Today();
    added.description = u"Bench change";
    db.AddTransaction(added);
    form.ReactivatePanel();
    Idle(300);
    memory = ReadMemory();
    figures[fBeforeSaveResident] = memory.resident;
    figures[fBeforeSavePeak] = memory.peak;
    const bool peakRestarted = RestartPeakMemory();
    {
        StallWatch stall;
        const int64_t start = SteadyNow();
        form.BtSaveClick(nullptr);
        WaitFor([&] { return !form.Saving(); }, 300000);
        QCoreApplication::processEvents();
        figures[fSave] = (SteadyNow() - start) / 1e6;
        figures[fSaveStall] = stall.WorstMs();
    }
    memory = ReadMemory();
    figures[fSavedResident] = memory.resident;
    figures[fSavedPeak] = std::max(memory.peak, figures[fBeforeSavePeak]);
    if (peakRestarted)
        figures[fSaveOwnPeak] = memory.peak;
    // For comparison: the same save made in one piece on the window's thread, which stands still
    // for all of it, then the list shown again.
    db.BeginUndoStep(vemar::ukAdd);
    db.AddTransaction(added);
    {
        const int64_t start = SteadyNow();
        db.SaveDataBase(false);
        form.ReactivatePanel();
        figures[fSaveInOnePiece] = (SteadyNow() - start) / 1e6;
    }

    const size_t bytes = figures.size() * sizeof(double);
    const bool written = write(pipe, figures.data(), bytes) == static_cast<ssize_t>(bytes);
    std::fflush(stdout);
    // The figures are out; the program's own shutdown is not measured.
    std::_Exit(written ? 0 : 1);
}

// Starts this program again as one launch on the household and reads its figures; empty on failure.
std::vector<double> Launch(const QString& folder, const QString& database)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    const std::string self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
    const std::string folderArg = folder.toStdString(), databaseArg = database.toStdString();
    const std::string fdArg = std::to_string(fds[1]);
    const std::string startArg = std::to_string(mainwindow::SteadyNow());
    const char* args[] = {self.c_str(), "--window", folderArg.c_str(), databaseArg.c_str(), startArg.c_str(),
                          fdArg.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, const_cast<char**>(args), environ);
    close(fds[1]);
    std::vector<double> figures(fCount);
    size_t got = 0;
    while (spawned == 0 && got < fCount * sizeof(double)) {
        const ssize_t r = read(fds[0], reinterpret_cast<char*>(figures.data()) + got, fCount * sizeof(double) - got);
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    close(fds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    if (got != fCount * sizeof(double) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return figures;
}

void Print(const char* name, const std::vector<std::vector<double>>& runs, int figure, const char* unit)
{
    std::vector<double> values;
    for (const std::vector<double>& run : runs)
        if (run[static_cast<size_t>(figure)] > 0) // 0: not measured in that launch
            values.push_back(run[static_cast<size_t>(figure)]);
    std::string missed;
    if (values.size() < runs.size())
        missed = " (" + std::to_string(values.size()) + " of " + std::to_string(runs.size()) + ")";
    std::printf("%-58s %s %s%s\n", name, bench::Format(bench::Summarise(values), 1).c_str(), unit, missed.c_str());
}

void Measure(int transactions)
{
    QTemporaryDir folder;
    const QString database = mainwindow::MakeHousehold(folder.path(), transactions);
    std::vector<std::vector<double>> runs;
    for (int i = 0; i < kLaunches; ++i) {
        std::vector<double> figures = Launch(folder.path(), database);
        if (figures.empty()) {
            std::printf("launch %d failed\n", i + 1);
            continue;
        }
        runs.push_back(std::move(figures));
    }
    if (runs.empty())
        return;
    Print("launch to the painted Transactions list with balances", runs, fLaunch, "ms");
    Print("  (the login dialog up to its OK, answered at once, taken out)", runs, fLoginDialog, "ms");
    Print("resident memory once settled", runs, fSettledResident, "MB");
    Print("peak memory once settled", runs, fSettledPeak, "MB");
    Print("year of every account by category, laid out and painted", runs, fYear, "ms");
    Print("search on the year: first character, pause to painted list", runs, fSearchFirst, "ms");
    Print("search on the year: second character, pause to painted list", runs, fSearchSecond, "ms");
    Print("search on the year: cleared, until painted", runs, fSearchCleared, "ms");
    Print("  (the search box's pause after the last keystroke)", runs, fSearchPause, "ms");
    Print("resident memory after the year and the search", runs, fViewResident, "MB");
    Print("peak memory after the year and the search", runs, fViewPeak, "MB");
    Print("resident memory before the save (after the steps below)", runs, fBeforeSaveResident, "MB");
    Print("peak memory before the save", runs, fBeforeSavePeak, "MB");
    Print("save after one change, until the list shows again", runs, fSave, "ms");
    Print("  longest the window's thread stood still meanwhile", runs, fSaveStall, "ms");
    Print("  (the same save on the window's thread, in one piece)", runs, fSaveInOnePiece, "ms");
    Print("resident memory after the save", runs, fSavedResident, "MB");
    Print("peak memory after the save", runs, fSavedPeak, "MB");
    Print("  (the peak while the save ran)", runs, fSaveOwnPeak, "MB");
    for (bool again : {false, true})
        for (int i = 0; i < kOtherCount; ++i) {
            const std::string name =
                std::string("switch to ") + kOtherSections[i].name + (again ? ", again" : ", first visit");
            Print(name.c_str(), runs, SwitchFigure(i, again, false), "ms");
            Print("  and back to Transactions", runs, SwitchFigure(i, again, true), "ms");
        }
    Print("transaction editor opened on a row (Edit)", runs, fEditorOpen, "ms");
    Print("  amount changed, OK until the list shows it", runs, fEditorOk, "ms");
    Print("schedule editor opened in the Scheduler (Edit)", runs, fScheduleOpen, "ms");
    Print("  amount changed, OK until the list shows it", runs, fScheduleOk, "ms");
    Print("Directories > Accounts, dialog shown", runs, fAccountsOpen, "ms");
    Print("  account editor opened (Edit)", runs, fAccountOpen, "ms");
    Print("  initial balance changed, OK until the dialog shows it", runs, fAccountOk, "ms");
    Print("  dialog closed until the section shows the balances", runs, fAccountsClosed, "ms");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 6 && std::string(argv[1]) == "--window")
        return RunWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoll(argv[4]),
                         std::atoi(argv[5]));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};
    std::printf("main window bench, %d launches per size, best / median (%s)\n", kLaunches,
                bench::LoadAverage().c_str());
    for (int n : sizes)
        Measure(n);
    return 0;
}
