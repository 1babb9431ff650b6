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
// The window counts as idle once nothing was painted for this long.
constexpr int64_t kQuietNs = 300'000'000;

// When the window last painted: the end of the last event batch in which a widget painted (the
// blinking cursor of a line edit aside).
class PaintClock : public QObject {
public:
    PaintClock() { qApp->installEventFilter(this); }
    ~PaintClock() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QLineEdit*>(watched) == nullptr)
            painting_ = true;
        return false;
    }
    // Handles events from start on until the window was idle for a while; the ms from start to the
    // end of its last paint (0 when nothing painted).
    double Settle(int64_t start)
    {
        int64_t last = 0;
        QTimer wake;
        wake.start(10);
        for (;;) {
            painting_ = false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            const int64_t now = SteadyNow();
            if (painting_)
                last = now;
            if (now - std::max(last, start) > kQuietNs || now - start > 60'000'000'000LL)
                break;
        }
        lastPaint_ = last;
        return last != 0 ? (last - start) / 1e6 : 0;
    }
    int64_t LastPaint() const { return lastPaint_; }
    bool Painting() const { return painting_; }

private:
    bool painting_ = false;
    int64_t lastPaint_ = 0;
};

struct Figures {
    std::vector<double> year, month, firstChar, secondChar, cleared, monthChar, monthCleared, pause, away, back,
        editorOpen, editorOk;
};

void Print(const char* name, const std::vector<double>& runs)
{
    if (!runs.empty())
        std::printf("%-62s %s ms\n", name, bench::Format(bench::Summarise(runs), 1).c_str());
}

// Types ch into the search box; the ms from the end of the box's pause to the list painted.
double TypeInSearch(PaintClock& paints, ui::TFrameFilters& bar, char ch, std::vector<double>& pauses)
{
    int64_t fired = 0;
    const QMetaObject::Connection watch =
        QObject::connect(bar.SearchTimer, &QTimer::timeout, [&fired] { fired = SteadyNow(); });
    const int64_t typed = SteadyNow();
    QTest::keyClick(bar.EdSearch, ch);
    paints.Settle(typed);
    QObject::disconnect(watch);
    if (fired == 0)
        return 0;
    pauses.push_back((fired - typed) / 1e6);
    return (paints.LastPaint() - fired) / 1e6;
}

double ClearSearch(PaintClock& paints, ui::TFrameFilters& bar)
{
    const int64_t start = SteadyNow();
    bar.EdSearchClear->trigger();
    return paints.Settle(start);
}

// Opens the editor on the focused row, waits until it painted and stood idle, presses its OK; the ms
// until the editor showed and until the list showed the change.
void EditAndOk(PaintClock& paints, ui::TTransactionsFrame& list, Figures& figures)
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
        if (paints.Painting())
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
    figures.editorOk.push_back((paints.LastPaint() - pressed) / 1e6);
}

// The first transaction row in the tree.
const platform::TRowNode* FirstEntry(const platform::TRowNode& node)
{
    for (const platform::TRowNode* child : node.Children()) {
        if (child->Row.RowKind == platform::rkEntry)
            return child;
        if (const platform::TRowNode* found = FirstEntry(*child))
            return found;
    }
    return nullptr;
}

// The child: the program on the household, measured step by step; prints its figures.
int RunWindow(const QString& folder, const QString& database)
{
    using namespace mainwindow;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "listwaits_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    SetExecutableFolder(folder + u'/');
    app::PrepareApplicationLook();
    app::InstallTransactionEditor();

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
    for (int round = 0; round < kRounds; ++round) {
        f.year.push_back(step([&] { period.BtYear->trigger(); }));
        f.month.push_back(step([&] { period.BtMonth->trigger(); }));
    }

    // The search box, on the year and on the month.
    QTest::mouseClick(section.FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    paints.Settle(SteadyNow());
    ui::TFrameFilters& bar = *list.FrameFilters1;
    period.BtYear->trigger();
    paints.Settle(SteadyNow());
    for (int round = 0; round < kRounds; ++round) {
        f.firstChar.push_back(TypeInSearch(paints, bar, 'g', f.pause));
        f.secondChar.push_back(TypeInSearch(paints, bar, 'r', f.pause));
        f.cleared.push_back(ClearSearch(paints, bar));
    }
    period.BtMonth->trigger();
    paints.Settle(SteadyNow());
    for (int round = 0; round < kRounds; ++round) {
        f.monthChar.push_back(TypeInSearch(paints, bar, 'g', f.pause));
        f.monthCleared.push_back(ClearSearch(paints, bar));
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
    const QString database = folder.path() + QStringLiteral("/Data/household.xqd");
    QDir().mkpath(folder.path() + QStringLiteral("/Data"));
    {
        vemar::TDataBase maker;
        const auto start = bench::Clock::now();
        bench::GenerateHousehold(maker, database.toStdU16String(), transactions);
        std::printf("\n%d transactions (generated in %.0f ms)\n", transactions, bench::MsSince(start));
    }
    mainwindow::PrepareProgramFolder(folder.path());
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
