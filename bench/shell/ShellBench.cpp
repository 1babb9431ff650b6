// Times what a person waits for around the main window, on the program's own start-up path:
//   shell_bench [transactions]            (default 100000)
// 1. from the start of the program to the first painted main window with the demo database open;
// 2. opening a database of that many transactions through the main window, until the window is
//    usable again (the backup before the open, the open with its due schedules, the start section);
// 3. light synchronisation runs while synchronisation is on: with nothing to exchange, and with
//    three change files coming in; and a full run, whose copy of the database goes on a thread of its
//    own while the window keeps painting.
// Runs on the offscreen platform unless a display is set.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/MainForm.h"
#include "app/MainRules.h"
#include "app/SyncDriver.h"
#include "app/SyncStamps.h"
#include "bench/support/BenchSupport.h"
#include "foundation/IniFile.h"
#include "foundation/RunMode.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/CurrencyTable.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"

namespace {

QElapsedTimer g_sinceStart;

// Waits until the window painted once more.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// The longest the window's thread could not handle its events while it lives: a timer asks every
// millisecond, and the longest gap between its ticks is the longest the window stood still.
class StallWatch {
public:
    StallWatch()
    {
        clock_.start();
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    double WorstMs()
    {
        Tick();
        return worst_ / 1e6;
    }

private:
    void Tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        worst_ = std::max(worst_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A database of n transactions over ten years in 20 accounts and 200 categories.
QString Generate(const QString& path, int n)
{
    vemar::TDataBase db;
    db.CreateDataBase(path.toStdU16String());
    db.OpenDataBase(path.toStdU16String());
    db.LoginUser(0);
    std::mt19937 rng(7);
    auto pick = [&rng](int k) { return std::uniform_int_distribution<int>(0, k - 1)(rng); };
    db.BeginUndoStep(vemar::ukImport);
    std::vector<uint64_t> accounts, categories;
    for (int i = 0; i < 20; ++i) {
        auto a = std::make_unique<vemar::TAccount>();
        a->currencyId = vemar::kFirstBuiltInCurrencyId;
        a->name = u"Account";
        accounts.push_back(db.AddEntry(std::move(a), 0, vemar::CurrentTimestamp()));
    }
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<vemar::TCategory>();
        c->parentId = 3;
        c->name = u"Category";
        categories.push_back(db.AddEntry(std::move(c), 0, vemar::CurrentTimestamp()));
    }
    const vemar::ADate today = vemar::ADate::Today();
    for (int i = 0; i < n; ++i) {
        auto t = std::make_unique<vemar::TTransaction>();
        t->fromAccountId = accounts[static_cast<size_t>(pick(20))];
        t->amountOut = 1 + pick(20000) / 100.0;
        t->date = today - 3650 + 3650 * static_cast<int64_t>(i) / n;
        t->tagged.categoryId = categories[static_cast<size_t>(pick(200))];
        t->description = u"Groceries";
        db.AddEntry(std::move(t), 0, vemar::CurrentTimestamp());
    }
    db.ClearUndoHistory();
    db.ClearJournal();
    db.SaveDataBase(true);
    db.CloseDataBase(true);
    return path;
}

void Row(const char* what, double ms)
{
    std::printf("%-62s %10.1f ms\n", what, ms);
}

} // namespace

int main(int argc, char* argv[])
{
    g_sinceStart.start();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 100000;
    QApplication application(argc, argv);
    app::PrepareApplicationLook();

    // A program folder of its own (run mode 3), with the demo ready and no first-start dialogs.
    QTemporaryDir folder;
    SetExecutableFolder(folder.path());
    QFile mode(folder.path() + QStringLiteral("/mode.dat"));
    if (mode.open(QIODevice::WriteOnly))
        mode.write(QByteArray(1, '\x03'));
    mode.close();
    const QString data = folder.path() + QStringLiteral("/Data/");
    QDir().mkpath(data);
    QDir().mkpath(folder.path() + QStringLiteral("/Demo"));
    QFile::copy(QStringLiteral(HOLLOWMERE_DEMO_FOLDER "/demo_en.xqd"), data + QStringLiteral("Demo.xqd"));
    Settings::IniFile ini(folder.path() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                          QStringLiteral(".ini"));
    ini.Write(QStringLiteral("Main"), QStringLiteral("FirstLaunch"), QStringLiteral("0"));
    ini.Write(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), QStringLiteral("0"));
    ini.Write(QStringLiteral("Main"), QStringLiteral("LastUpdatesCheck"), QString::number(app::TodayCount()));
    ini.Write(QStringLiteral("Main"), QStringLiteral("LastOpened"), QStringLiteral("../Demo.xqd"));
    ini.Write(QStringLiteral("Main"), QStringLiteral("WindowMaximized"), QStringLiteral("0"));

    std::printf("shell bench on the %s platform\n", qPrintable(QGuiApplication::platformName()));
    {
        app::TFormMain form({});
        PaintWatch watch;
        form.installEventFilter(&watch);
        form.ShowAtStart();
        while (!(form.Initialised() && vemar::DataBase().IsOpen() && watch.painted)) {
            if (form.Initialised() && vemar::DataBase().IsOpen() && !watch.painted)
                form.update();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        Row("start to the first painted main window with the demo", g_sinceStart.nsecsElapsed() / 1e6);

        // A large database opened through the window.
        QElapsedTimer made;
        made.start();
        const QString big = Generate(data + QStringLiteral("Big.xqd"), transactions);
        std::printf("(%d transactions written in %.0f ms, %.1f MB)\n", transactions, made.nsecsElapsed() / 1e6,
                    QFileInfo(big).size() / 1048576.0);
        for (int round = 0; round < 2; ++round) {
            QElapsedTimer open;
            open.start();
            form.OpenDataBase(big, false);
            Settle();
            const double ms = open.nsecsElapsed() / 1e6;
            Row(round == 0 ? "open through the window (backup made first)" : "open through the window (no backup due)",
                ms);
        }

        // Synchronisation on, against a shared copy.
        vemar::TDataBase& db = vemar::DataBase();
        const QString shareFolder = folder.path() + QStringLiteral("/Share/");
        QDir().mkpath(shareFolder);
        const QString shared = shareFolder + QStringLiteral("Big.xqd");
        db.SaveDataBaseCopy(shared.toStdU16String());
        const QString id = QString::number(db.Header().databaseId);
        ini.Write(QStringLiteral("Synchronization"), id, shared);
        ini.Write(QStringLiteral("Synchronization"), id + QStringLiteral("_enabled"), QStringLiteral("1"));
        ini.Write(QStringLiteral("Synchronization"), id + QStringLiteral("_automatic"), QStringLiteral("1"));
        // Set up for this file: a file of the id it was not set up for is asked first.
        ini.Write(QStringLiteral("Synchronization"), id + QStringLiteral("_Database"), QFileInfo(big).canonicalFilePath());
        QElapsedTimer full;
        full.start();
        {
            StallWatch stall;
            form.Synchronize(true); // the first run sees the shared copy once and writes it anew
            Row("a full run (merge, save, and the copy on its own thread)", full.nsecsElapsed() / 1e6);
            Row("  of which the window stood still at most", stall.WorstMs());
        }

        std::vector<double> light;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            form.Synchronize(false);
            light.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(light.begin(), light.end());
        Row("light run, nothing to exchange (median of 20)", light[light.size() / 2]);
        Row("light run, nothing to exchange (slowest of 20)", light.back());

        // Another computer's three change sets arrive in the shared folder.
        {
            vemar::TDataBase other;
            const QString otherPath = folder.path() + QStringLiteral("/Other.xqd");
            QFile::copy(shared, otherPath);
            other.OpenDataBase(otherPath.toStdU16String());
            other.LoginUser(0);
            for (int k = 0; k < 3; ++k) {
                other.BeginUndoStep(vemar::ukAdd);
                for (int j = 0; j < 20; ++j) {
                    vemar::TTransaction t;
                    t.amountOut = 1 + j;
                    other.AddTransaction(t);
                }
                other.WritePartFile((app::ChangeFolderOf(shared) + id + u'.' + QString::number(other.NewId()))
                                        .toStdU16String());
            }
            other.CloseDataBase(true);
        }
        QElapsedTimer incoming;
        incoming.start();
        form.Synchronize(false);
        Row("light run, three change files coming in", incoming.nsecsElapsed() / 1e6);
        form.close();
    }
    std::printf("peak memory: %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
