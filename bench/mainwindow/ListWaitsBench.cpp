// Times what a person waits for in the Transactions section of the real main window, on households of
// 100k and 1M transactions (bench/support), each step from the input to the last change painted, with
// the window idle after it:
// - the year of every account grouped by category (the period selector's Year), and back to the month;
// - a character typed into the list's search box and the box cleared, on the year and on the month
//   (the box waits for a pause in the typing before it asks the list; that pause is printed apart);
// - another section shown and the Transactions section again;
// - the transaction editor opened on a row, and its OK until the list shows the change.
// Runs on the offscreen platform unless a display or platform is set.
//
//   listwaits_bench [transactions ...]      (default: 100000 1000000)
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/MainForm.h"
#include "app/TransactionEditors.h"
#include "bench/mainwindow/WindowProbes.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "foundation/RunMode.h"
#include "model/HeapMemory.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/editor/TransactionForm.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

using mainwindow::SteadyNow;

constexpr int kRounds = 3;
// The editor counts as shown once nothing was painted for this long.
constexpr int64_t kQuietNs = 300'000'000;

struct Figures {
    std::vector<double> year, month, firstChar, secondChar, cleared, monthChar, monthCleared, pause, away, back,
        editorOpen, editorOk;
};

void Print(const char* name, const std::vector<double>& runs)
{
    if (!runs.empty())
        std::printf("%-62s %s ms\n", name, bench::Format(bench::Summarise(runs), 1).c_str());
}

double TypeInSearch(mainwindow::PaintClock& paints, QAbstractItemModel* rows, ui::TFrameFilters& bar, char ch,
                    std::vector<double>& pauses)
{
    return mainwindow::TypeInSearch(paints, rows, bar.EdSearch, bar.SearchTimer, ch, pauses);
}

double ClearSearch(mainwindow::PaintClock& paints, QAbstractItemModel* rows, ui::TFrameFilters& bar)
{
    const mainwindow::ModelChange change(rows);
    const int64_t start = SteadyNow();
    bar.EdSearchClear->trigger();
    return mainwindow::UntilListPainted(paints, change, start);
}

// Opens the editor on the focused row, waits until it painted and stood idle, presses its OK; the ms
// until the editor showed and until the list showed the change.
void EditAndOk(mainwindow::PaintClock& paints, ui::TTransactionsFrame& list, Figures& figures)
{
    int64_t opened = 0, pressed = 0;
    int64_t lastSeen = 0;
    const int64_t start = SteadyNow();
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<ui::TFormTransaction*>(QApplication::activeModalWidget());
        if (editor == nullptr || !editor->isVisible() || pressed != 0)
            return;
        const int64_t now = SteadyNow();
        if (paints.TakePainted() || lastSeen == 0)
            lastSeen = now;
        if (lastSeen != 0 && now - lastSeen > kQuietNs) {
            opened = lastSeen;
            pressed = SteadyNow();
            editor->FrameAccessRestrictions1->BtOk->click();
        }
    });
    poll.start();
    list.BtEditClick();
    poll.stop();
    if (opened == 0)
        return;
    figures.editorOpen.push_back((opened - start) / 1e6);
    paints.Settle(pressed);
    if (paints.LastPaint() > pressed) // an OK that changed nothing shows nothing new
        figures.editorOk.push_back((paints.LastPaint() - pressed) / 1e6);
}

// The child: the program on the household, measured step by step; prints its figures.
int RunWindow(const QString& folder, const QString& database)
{
    using namespace mainwindow;
    const ProgramStart program(folder, "listwaits_bench");

    app::TFormMain form({database});
    auto& section = static_cast<ui::TTransactionsViewFrame&>(*form.Frame(ui::siTransactions));
    ui::TTransactionsFrame& list = *section.TransactionsFrame;
    AutoLogin login;
    form.ShowAtStart();
    if (!WaitFor([&] { return list.TransactionsTreeView->Tree().Root().HasChildren(); }, 300000)) {
        std::fprintf(stderr, "the Transactions list never showed rows\n");
        return 1;
    }
    PaintClock paints;
    paints.Settle(SteadyNow());
    ui::TDateFrame& period = *section.FrameTransactionsFilters->DateFrame1;
    section.AccountsFrame->SelectAccount(0); // every account, as a click on the top row
    period.BtMonth->trigger();
    paints.Settle(SteadyNow());

    Figures f;
    const auto step = [&paints](const std::function<void()>& input) {
        const int64_t start = SteadyNow();
        input();
        return paints.Settle(start);
    };
    QAbstractItemModel* rows = list.TransactionsTreeView->model();
    // A step of the list: from the input to the last paint after its rows changed.
    const auto listStep = [&paints, rows](const std::function<void()>& input) {
        const mainwindow::ModelChange change(rows);
        const int64_t start = SteadyNow();
        input();
        return mainwindow::UntilListPainted(paints, change, start);
    };
    for (int round = 0; round < kRounds; ++round) {
        f.year.push_back(listStep([&] { period.BtYear->trigger(); }));
        f.month.push_back(listStep([&] { period.BtMonth->trigger(); }));
    }

    // The search box, on the year and on the month.
    QTest::mouseClick(section.FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    paints.Settle(SteadyNow());
    ui::TFrameFilters& bar = *list.FrameFilters1;
    period.BtYear->trigger();
    paints.Settle(SteadyNow());
    for (int round = 0; round < kRounds; ++round) {
        f.firstChar.push_back(TypeInSearch(paints, rows, bar, 'b', f.pause));
        f.secondChar.push_back(TypeInSearch(paints, rows, bar, 'o', f.pause));
        f.cleared.push_back(ClearSearch(paints, rows, bar));
    }
    period.BtMonth->trigger();
    paints.Settle(SteadyNow());
    for (int round = 0; round < kRounds; ++round) {
        f.monthChar.push_back(TypeInSearch(paints, rows, bar, 'b', f.pause));
        f.monthCleared.push_back(ClearSearch(paints, rows, bar));
    }
    QTest::mouseClick(section.FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    paints.Settle(SteadyNow());

    // Another section and back.
    auto* calendar = form.ToolBar1->findChild<QToolButton*>(QStringLiteral("BtCalendar"));
    auto* transactions = form.ToolBar1->findChild<QToolButton*>(QStringLiteral("BtTransactions"));
    for (int round = 0; round < kRounds && calendar != nullptr && transactions != nullptr; ++round) {
        f.away.push_back(step([&] { QTest::mouseClick(calendar, Qt::LeftButton); }));
        f.back.push_back(step([&] { QTest::mouseClick(transactions, Qt::LeftButton); }));
    }

    // The editor on the month's first transaction, and its OK.
    for (int round = 0; round < kRounds; ++round) {
        const platform::TRowNode* row = FirstEntry(list.TransactionsTreeView->Tree().Root());
        if (row == nullptr)
            break;
        list.TransactionsTreeView->setFocus();
        list.TransactionsTreeView->setCurrentIndex(list.TransactionsTreeView->IndexOf(row));
        paints.Settle(SteadyNow());
        EditAndOk(paints, list, f);
    }

    Print("year of every account by category, painted", f.year);
    Print("back to the month, painted", f.month);
    Print("search on the year: first character, after the pause", f.firstChar);
    Print("search on the year: second character, after the pause", f.secondChar);
    Print("search on the year: cleared", f.cleared);
    Print("search on the month: a character, after the pause", f.monthChar);
    Print("search on the month: cleared", f.monthCleared);
    Print("  (the search box's pause after the last keystroke)", f.pause);
    Print("section switch: Transactions to Calendar", f.away);
    Print("section switch: back to Transactions", f.back);
    Print("editor opened on a row, painted", f.editorOpen);
    Print("editor OK, until the list shows the change", f.editorOk);
    std::fflush(stdout);
    // The figures are out; the program's own shutdown is not measured.
    std::_Exit(0);
}

void Measure(int transactions)
{
    QTemporaryDir folder;
    const QString database = mainwindow::MakeHousehold(folder.path(), transactions);
    std::fflush(stdout);
    // A program of its own per size, started as the program starts.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const std::string command = QStringLiteral("'%1' --window '%2' '%3'").arg(self, folder.path(), database).toStdString();
    if (std::system(command.c_str()) != 0)
        std::printf("the window run failed\n");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--window")
        return RunWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};
    std::printf("Transactions section in the main window, best / median of %d (%s)\n", kRounds,
                bench::LoadAverage().c_str());
    for (int n : sizes)
        Measure(n);
    return 0;
}
