// Synchronisation between two (or three) folders standing for computers, over real files, with a
// shared folder between them.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <functional>
#include <algorithm>
#include <atomic>
#include <random>
#include <map>
#include <memory>
#include <utility>
#include <thread>
#include <csignal>
#include <sys/resource.h>

#include "AppFixture.h"
#include "app/FileCopy.h"
#include "app/SyncDriver.h"
#include "app/SyncSet.h"
#include "app/SyncStamps.h"
#include "foundation/SettingsStorage.h"
#include "model/Clock.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "store/entries/Ids.h"
#include "store/DataBase.h"

namespace {

using namespace apptest;

const QString kSection = QStringLiteral("Synchronization");

// A database that runs a step of the test's own right after it merged a file (another computer
// writing meanwhile).
struct TMergeWatchedDB : vemar::TDataBase {
    int8_t MergeDataBaseFile(const std::u16string& path) override
    {
        const int8_t status = vemar::TDataBase::MergeDataBaseFile(path);
        if (afterMerge)
            std::exchange(afterMerge, {})();
        return status;
    }
    std::function<void()> afterMerge;
};

// One computer: its own folder, settings file, database object and driver.
struct Machine {
    Machine(const QString& folder, const QString& share) : folder(folder), share(share)
    {
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/Home.xqd");
        ini = folder + QStringLiteral("/hollowmere.ini");
    }
    void Use() const { Settings::CreateSettings(ini); }
    void Open()
    {
        ASSERT_EQ(db.OpenDataBase(path.toStdU16String()), 0);
        db.LoginUser(0);
        driver->Forget();
    }
    // Synchronisation set up for this machine's file, as the dialog's OK stores it.
    void Enable(bool automatic = true)
    {
        Use();
        app::TSyncSet(db.Header().databaseId, path).Store(true, share + QStringLiteral("/Home.xqd"), automatic);
    }
    // Light runs from now on: the last full run was just now.
    void FullRunDone()
    {
        Use();
        Settings::GetSettings().WriteInteger(kSection, QString::number(db.Header().databaseId) + QStringLiteral("_FullSyncDate"),
                                             app::NowStamp());
    }
    app::TSyncDriver::TRunResult Run(bool force = false)
    {
        Use();
        return driver->Run(force);
    }
    uint64_t Add(double amount) { return apptest::AddTransaction(db, amount); }
    bool Has(uint64_t id) { return db.FindEntry(id, vemar::tblTransactions) != nullptr; }
    size_t Count()
    {
        std::vector<vemar::TTransaction> all;
        db.GetTransactions(all, false);
        return all.size();
    }
    QString LocalFolder() const { return app::ChangeFolderOf(path); }

    QString folder, share, path, ini;
    TMergeWatchedDB db;
    std::unique_ptr<app::TSyncDriver> driver = std::make_unique<app::TSyncDriver>(db);
};

class Sync : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        share = dir->path() + QStringLiteral("/Share");
        QDir().mkpath(share);
        a = std::make_unique<Machine>(dir->path() + QStringLiteral("/A"), share);
        b = std::make_unique<Machine>(dir->path() + QStringLiteral("/B"), share);
        MakeDatabase(a->path);
        a->Open();
        a->Enable();
        // The first run finds no shared copy: it is a full run and makes one.
        ASSERT_EQ(a->Run().status, 0);
        ASSERT_TRUE(QFileInfo::exists(Remote()));
        ASSERT_TRUE(QFile::copy(Remote(), b->path));
        b->Open();
        b->Enable();
        a->FullRunDone();
        b->FullRunDone();
        ASSERT_EQ(b->Run().status, 0); // B sees the shared copy once
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
        c.reset();
        AppFixture::TearDown();
    }
    QString Remote() const { return share + QStringLiteral("/Home.xqd"); }
    QString RemoteFolder() const { return share + QStringLiteral("/Home.sync/"); }
    QStringList RemoteChangeFiles() const { return app::ListSyncFiles(RemoteFolder(), a->db.Header().databaseId); }

    QString BackupThenSixteenChangeSets();
    // The machine killed, started again and run: it holds the household and its choices, and after a
    // Sync now so does the shared file.
    void KilledAndStartedAgain(Machine& m, const std::map<uint64_t, double>& household, uint64_t currency, int day);

    QString share;
    std::unique_ptr<Machine> a, b, c;
    std::map<uint64_t, double> atBackup; // A's state (each entry's amount) when the backup was taken
};

TEST_F(Sync, ChangesOfEachSideArriveOnTheOtherInEitherOrder)
{
    const uint64_t fromA = a->Add(10);
    const uint64_t fromB = b->Add(20);
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_EQ(b->Run().status, 0);
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_TRUE(b->Has(fromA));
    EXPECT_TRUE(a->Has(fromB));

    // The other order, and again: nothing doubles.
    const uint64_t laterB = b->Add(30);
    const uint64_t laterA = a->Add(40);
    b->Run();
    a->Run();
    b->Run();
    a->Run();
    for (uint64_t id : {fromA, fromB, laterA, laterB}) {
        EXPECT_TRUE(a->Has(id));
        EXPECT_TRUE(b->Has(id));
    }
    EXPECT_EQ(a->Count(), 4u);
    EXPECT_EQ(b->Count(), 4u);
    // A change file written here is not applied back here, and data that came in is dated.
    const auto came = a->Run();
    EXPECT_FALSE(came.changed);
    a->Use();
    EXPECT_NE(Settings::GetSettings().ReadInteger(kSection, QString::number(a->db.Header().databaseId) +
                                                                QStringLiteral("_LastDate"), 0),
              0);
}

// A split and its lines travel as one: deleted on one computer and changed later on the other (its
// description), it comes back on both with every line, whichever runs first; changed on one and
// deleted later on the other, it is gone from both with every line.
TEST_F(Sync, ASplitFollowsTheLaterOfADeleteAndAChangeWithAllItsLines)
{
    for (const bool deleteFirst : {true, false}) {
        for (const bool aRunsFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << (deleteFirst ? "deleted, then changed" : "changed, then deleted")
                                            << (aRunsFirst ? ", A runs first" : ", B runs first"));
            vemar::TSplit split;
            split.accountId = a->db.Header().viewState.lastAccountId;
            split.description = u"Groceries";
            for (const double amount : {10.0, 20.0}) {
                vemar::TTransaction line;
                line.fromAccountId = split.accountId;
                line.amountOut = amount;
                split.lines.push_back(line);
            }
            a->db.BeginUndoStep(vemar::ukAdd);
            ASSERT_TRUE(a->db.StoreSplit(split));
            const uint64_t id = split.lines.front().splitId;
            a->Run();
            b->Run();
            ASSERT_NE(nullptr, b->db.FindEntry(id, vemar::tblObjects));

            Machine& deleting = deleteFirst ? *a : *b;
            Machine& changing = deleteFirst ? *b : *a;
            const auto remove = [&] {
                deleting.db.BeginUndoStep(vemar::ukDelete);
                ASSERT_TRUE(deleting.db.DeleteTransaction(id));
            };
            const auto change = [&] {
                vemar::TSplit edited(*static_cast<const vemar::TSplit*>(changing.db.FindEntry(id, vemar::tblObjects)));
                edited.LoadStrings(changing.db);
                changing.db.GetSplitParts(id, edited.lines, true);
                edited.description = u"Groceries, market";
                changing.db.BeginUndoStep(vemar::ukEdit);
                ASSERT_TRUE(changing.db.StoreSplit(edited));
            };
            if (deleteFirst) {
                remove();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                change();
            } else {
                change();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                remove();
            }
            Machine& first = aRunsFirst ? *a : *b;
            Machine& second = aRunsFirst ? *b : *a;
            // A change file carries the whole split: once each computer read the other's, both hold
            // the outcome, and no run leaves a split without its lines on either.
            const auto expectWhole = [&](const char* when) {
                for (Machine* m : {a.get(), b.get()}) {
                    SCOPED_TRACE(testing::Message() << (m == a.get() ? "A" : "B") << " " << when);
                    std::vector<vemar::TTransaction> lines;
                    m->db.GetSplitParts(id, lines, false);
                    const bool stored = m->db.FindEntry(id, vemar::tblObjects) != nullptr;
                    EXPECT_EQ(stored ? 2u : 0u, lines.size());
                }
            };
            first.Run();
            expectWhole("after the first run");
            second.Run();
            expectWhole("after the second run");
            first.Run();
            expectWhole("after the third run");
            for (Machine* m : {a.get(), b.get()}) {
                SCOPED_TRACE(m == a.get() ? "A" : "B");
                std::vector<vemar::TTransaction> lines;
                m->db.GetSplitParts(id, lines, false);
                EXPECT_EQ(deleteFirst, m->db.FindEntry(id, vemar::tblObjects) != nullptr);
                EXPECT_EQ(deleteFirst ? 2u : 0u, lines.size());
            }
        }
    }
}

TEST_F(Sync, AChangeFileCaughtHalfWrittenIsFetchedAndAppliedOnceWhole)
{
    const uint64_t id = a->Add(10);
    a->Run();
    const QStringList names = RemoteChangeFiles();
    ASSERT_EQ(names.size(), 1);
    const QString shared = RemoteFolder() + names.front();
    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // An older program copying in place: B finds half of it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(whole.size() / 2));
    file.close();
    b->Run();
    EXPECT_FALSE(b->Has(id));
    // The copy completes; B fetches it again and applies it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole);
    file.close();
    b->Run();
    EXPECT_TRUE(b->Has(id));

    // Files of a copy or a write still under way are never taken for change files.
    const QString id0 = QString::number(a->db.Header().databaseId);
    for (const QString& name : {QStringLiteral(".~") + id0 + QStringLiteral(".7.xyz.part"),
                                id0 + QStringLiteral(".8.0123456789abcdef.tmp")}) {
        QFile partial(RemoteFolder() + name);
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("half");
    }
    EXPECT_EQ(RemoteChangeFiles(), names);
    b->Run();
    EXPECT_FALSE(QFileInfo::exists(b->LocalFolder() + id0 + QStringLiteral(".8.0123456789abcdef.tmp")));
}

TEST_F(Sync, TheSharedCopyCaughtHalfWrittenIsMergedOnceWhole)
{
    const uint64_t id = a->Add(10);
    a->Run(true); // a full run writes the shared copy
    QFile file(Remote());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(whole.size() * 2 / 3));
    file.close();
    // Remove the change file so that only the shared copy carries the change.
    for (const QString& name : RemoteChangeFiles())
        QFile::remove(RemoteFolder() + name);
    EXPECT_EQ(b->Run().status, vemar::dbNotADatabase);
    EXPECT_FALSE(b->Has(id));
    // Unchanged since: not read again on a light run, and still told, for nothing went through.
    int merges = 0;
    b->db.afterMerge = [&merges] { ++merges; };
    EXPECT_EQ(b->Run().status, vemar::dbNotADatabase);
    EXPECT_EQ(merges, 0);
    b->db.afterMerge = {};
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole);
    file.close();
    EXPECT_EQ(b->Run().status, 0);
    EXPECT_TRUE(b->Has(id));
}

TEST_F(Sync, MoreThanEightWaitingChangeSetsAllArrive)
{
    std::vector<uint64_t> ids;
    for (int i = 0; i < 12; ++i) {
        ids.push_back(a->Add(i + 1));
        a->Run();
    }
    // None of them is in the shared copy yet, so none is deleted from the shared folder.
    EXPECT_EQ(RemoteChangeFiles().size(), 12);
    b->Run();
    for (uint64_t id : ids)
        EXPECT_TRUE(b->Has(id));

    // Once a full run put them into the shared copy, the shared folder keeps the newest eight, and a
    // computer that joins later finds everything in the shared copy.
    a->Run(true);
    a->Run();
    EXPECT_EQ(RemoteChangeFiles().size(), 8);
    EXPECT_EQ(app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId).size(), 8);
    c = std::make_unique<Machine>(dir->path() + QStringLiteral("/C"), share);
    ASSERT_TRUE(QFile::copy(Remote(), c->path));
    c->Open();
    for (uint64_t id : ids)
        EXPECT_TRUE(c->Has(id));
}

TEST_F(Sync, ChangeFilesThatCouldNotGoOutAreKept)
{
    // The shared folder cannot be reached.
    a->Use();
    const QString key = QString::number(a->db.Header().databaseId);
    Settings::GetSettings().WriteString(kSection, key, dir->path() + QStringLiteral("/gone/away/Home.xqd"));
    a->FullRunDone();
    for (int i = 0; i < 11; ++i) {
        a->Add(i + 1);
        a->Run();
    }
    EXPECT_EQ(app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId).size(), 11);
    // Back in reach: everything goes out.
    a->Enable();
    a->Run();
    EXPECT_EQ(RemoteChangeFiles().size(), 11);
    b->Run();
    EXPECT_EQ(b->Count(), 11u);
}

TEST_F(Sync, ChangesMadeBeforeAnotherDatabaseIsOpenedAreNotLost)
{
    const uint64_t id = a->Add(10);
    // Opening another database: the pending changes are written first, then the database closes.
    a->driver->WritePendingChanges();
    ASSERT_EQ(a->db.CloseDataBase(false), 0);
    const QString other = MakeDatabase(dir->path() + QStringLiteral("/A/Other.xqd"));
    ASSERT_EQ(a->db.OpenDataBase(other.toStdU16String()), 0);
    a->db.CloseDataBase(true);
    a->Open();
    a->Run();
    b->Run();
    EXPECT_TRUE(b->Has(id));
}

TEST_F(Sync, ASharedCopyReplacedMeanwhileIsNotOverwrittenButMerged)
{
    const uint64_t fromB = b->Add(20);
    ASSERT_EQ(b->db.SaveDataBase(true), 0);
    a->driver = std::make_unique<app::TSyncDriver>(a->db, app::TSyncDriver::THooks{{}, [this] {
                                              // Another computer writes the shared copy just now.
                                              app::TCopyOptions replace;
                                              replace.mode = app::TCopyMode::Overwrite;
                                              app::CopyFileSafely(b->path, Remote(), replace);
                                          }, {}});
    const QByteArray before = [this] {
        QFile f(b->path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    a->Add(10);
    EXPECT_EQ(a->Run(true).status, 0);
    QFile shared(Remote());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    EXPECT_EQ(shared.readAll(), before); // B's copy stands
    shared.close();
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Run();
    EXPECT_TRUE(a->Has(fromB));
}

// The shared copy replaced by another computer while it was being merged counts as not seen: the
// next run merges the new copy.
TEST_F(Sync, ASharedCopyReplacedDuringItsMergeIsMergedAgain)
{
    const uint64_t first = b->Add(1);
    b->Run(true);
    const uint64_t second = b->Add(2);
    ASSERT_EQ(b->db.SaveDataBase(true), 0);
    // Only the shared copies carry the changes.
    for (const QString& name : RemoteChangeFiles())
        QFile::remove(RemoteFolder() + name);
    a->db.afterMerge = [this] {
        app::TCopyOptions replace;
        replace.mode = app::TCopyMode::Overwrite;
        ASSERT_TRUE(app::CopyFileSafely(b->path, Remote(), replace));
    };
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_TRUE(a->Has(first));
    EXPECT_FALSE(a->Has(second));
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_TRUE(a->Has(second));
}

// A copy to the shared folder cut short leaves a temporary file beside the shared copy; a later run
// removes it once it is old, and never touches files of other copies in that folder.
TEST_F(Sync, LeftoversOfCopiesToTheSharedFolderAreCleanedUp)
{
    const auto make = [this](const QString& name, qint64 ageSeconds) {
        QFile f(share + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
        f.flush(); // before the time is set: a later write would set it to now
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        f.close();
        return share + u'/' + name;
    };
    const QString stale = make(QStringLiteral(".~Home.xqd.k3j2h1.part"), 3 * 24 * 3600);
    const QString fresh = make(QStringLiteral(".~Home.xqd.a1b2c3.part"), 60);
    const QString otherCopy = make(QStringLiteral(".~Other.xqd.k3j2h1.part"), 3 * 24 * 3600);
    const QString similar = make(QStringLiteral(".~Home.xqdx.k3j2h1.part"), 3 * 24 * 3600);
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(otherCopy));
    EXPECT_TRUE(QFileInfo::exists(similar));
    EXPECT_TRUE(QFileInfo::exists(Remote()));
}

TEST_F(Sync, ARewriteOfTheSharedCopyWithinOneStampIsSeen)
{
    // Two rewrites of the shared copy within the 86.4 seconds of one stamp.
    const uint64_t first = b->Add(1);
    b->Run(true);
    a->Run();
    EXPECT_TRUE(a->Has(first));
    const uint64_t second = b->Add(2);
    for (const QString& name : RemoteChangeFiles())
        QFile::remove(RemoteFolder() + name);
    b->Run(true);
    for (const QString& name : RemoteChangeFiles())
        QFile::remove(RemoteFolder() + name);
    a->Run();
    EXPECT_TRUE(a->Has(second));
}

TEST_F(Sync, ASharedCopyOfAnotherDatabaseFailsAndIsLeftAlone)
{
    const QString strange = MakeDatabase(dir->path() + QStringLiteral("/Strange.xqd"));
    app::TCopyOptions replace;
    replace.mode = app::TCopyMode::Overwrite;
    ASSERT_TRUE(app::CopyFileSafely(strange, Remote(), replace));
    const auto stamp = app::StampOfFile(Remote());
    EXPECT_EQ(a->Run(true).status, 3);
    EXPECT_EQ(app::StampOfFile(Remote()), stamp);
    EXPECT_EQ(a->Run().status, 3);      // a light run does not read it again, and tells it still
    EXPECT_EQ(a->Run(true).status, 3);  // a forced one does
    // The daily full run does not read it again either, and does not replace it.
    a->Use();
    Settings::GetSettings().WriteInteger(kSection, QString::number(a->db.Header().databaseId) + QStringLiteral("_FullSyncDate"),
                                         app::NowStamp() - 1001);
    EXPECT_EQ(a->Run().status, 3);
    EXPECT_EQ(app::StampOfFile(Remote()), stamp);
    // A shared folder that is not there (a share not mounted) is not written into.
    a->Enable();
    a->Use();
    const QString id = QString::number(a->db.Header().databaseId);
    Settings::GetSettings().WriteString(kSection, id, dir->path() + QStringLiteral("/Gone/Home.xqd"));
    const auto saved = app::StampOfFile(a->path);
    EXPECT_EQ(a->Run().status, vemar::dbFolderMissing);
    EXPECT_FALSE(QFileInfo::exists(dir->path() + QStringLiteral("/Gone")));
    EXPECT_EQ(app::StampOfFile(a->path), saved); // no save for a copy that cannot be made
}

// Every copy of a file shares its database id: a Save as copy, a backup, a copy of the demo. A copy
// opened on a computer where the file is synchronised is asked once before it takes part. No keeps
// it apart both ways: nothing of it (its changes, nor a change file it kept from before) reaches the
// shared folder or file, and nothing of the shared side comes in. Yes keeps it in step from a full
// run of its own.
TEST_F(Sync, ACopyOfASynchronisedFileIsAskedBeforeItTakesPart)
{
    a->FullRunDone();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        a->Run(true);
        const QString copyPath = dir->path() + (yes ? QStringLiteral("/A/Kept/Home.xqd") : QStringLiteral("/A/Apart/Home.xqd"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copyPath).absolutePath()));
        ASSERT_EQ(a->db.SaveDataBaseCopy(copyPath.toStdU16String()), 0);
        const uint64_t sharedLater = a->Add(5); // after the copy was made
        a->Run(true);

        Machine copy(QFileInfo(copyPath).absolutePath(), share);
        copy.ini = a->ini; // the same computer
        std::vector<std::pair<QString, QString>> asked;
        const auto ask = [&asked, yes](const QString& setUpFor, const QString& sharedFile) {
            asked.emplace_back(setUpFor, sharedFile);
            return yes;
        };
        copy.driver = std::make_unique<app::TSyncDriver>(copy.db, app::TSyncDriver::THooks{{}, {}, ask});
        copy.Open();
        const uint64_t keptFromBefore = copy.Add(7);
        copy.driver->WritePendingChanges(); // a change file left from before, as a failed save leaves it
        const uint64_t typed = copy.Add(8);
        const auto sharedBefore = app::StampOfFile(Remote());
        const QStringList changeFilesBefore = RemoteChangeFiles();

        EXPECT_EQ(copy.Run().status, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, QFileInfo(a->path).canonicalFilePath());
        EXPECT_EQ(asked[0].second, Remote());
        EXPECT_EQ(copy.driver->Enabled(), yes);
        EXPECT_EQ(copy.Has(sharedLater), yes);
        EXPECT_EQ(app::StampOfFile(Remote()) == sharedBefore, !yes);
        if (!yes) {
            EXPECT_EQ(RemoteChangeFiles(), changeFilesBefore);
        }
        EXPECT_EQ(copy.driver->LastExchange() != 0, yes);

        // Not asked again, also when opened again; a forced run keeps to the answer too.
        copy.Run(true);
        copy.driver = std::make_unique<app::TSyncDriver>(copy.db, app::TSyncDriver::THooks{{}, {}, ask});
        copy.Open();
        copy.Run();
        EXPECT_EQ(asked.size(), 1u);
        a->Run(true);
        for (const uint64_t id : {keptFromBefore, typed})
            EXPECT_EQ(a->Has(id), yes);
        // The file it was set up for goes on as before.
        const uint64_t fromA = a->Add(9);
        a->Run(true);
        copy.Run(true);
        EXPECT_EQ(copy.Has(fromA), yes);
        copy.Use();
        EXPECT_EQ(app::TSyncSet(copy.db.Header().databaseId, a->path).Part(), app::TSyncPart::SetUpHere);
    }
}

// Settings written before they named the file a synchronisation was set up for: every file of the id
// is asked, naming none; the first that says yes becomes the file, and the others are then asked
// naming it.
TEST_F(Sync, SettingsThatNameNoFileAskEveryFileAndTheFirstYesTakesIt)
{
    a->Use();
    const uint64_t id = a->db.Header().databaseId;
    Settings::GetSettings().WriteString(kSection, QString::number(id) + QStringLiteral("_Database"), QString());
    const QString copyPath = dir->path() + QStringLiteral("/A/Backup/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copyPath).absolutePath()));
    ASSERT_TRUE(QFile::copy(a->path, copyPath));

    const struct {
        const char* what;
        bool onA; // the question comes in A, else in the copy
        bool yes;
        bool namesTheCopy;
        app::TSyncPart aAfter, copyAfter;
    } steps[] = {
        {"A says no", true, false, false, app::TSyncPart::KeptApart, app::TSyncPart::Undecided},
        {"the copy says yes", false, true, false, app::TSyncPart::Undecided, app::TSyncPart::SetUpHere},
        {"A is asked again, naming the copy", true, true, true, app::TSyncPart::Joined, app::TSyncPart::SetUpHere},
    };
    Machine copy(QFileInfo(copyPath).absolutePath(), share);
    copy.ini = a->ini;
    copy.Open();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QStringList asked;
        Machine& m = step.onA ? *a : copy;
        m.driver = std::make_unique<app::TSyncDriver>(
            m.db, app::TSyncDriver::THooks{{}, {}, [&asked, &step](const QString& setUpFor, const QString&) {
                                               asked.push_back(setUpFor);
                                               return step.yes;
                                           }});
        m.Run();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], step.namesTheCopy ? QFileInfo(copyPath).canonicalFilePath() : QString());
        a->Use();
        EXPECT_EQ(app::TSyncSet(id, a->path).Part(), step.aAfter);
        EXPECT_EQ(app::TSyncSet(id, copyPath).Part(), step.copyAfter);
    }
}

// The synchronisation dialog's OK in a copy of the synchronised file: in a copy kept in step it keeps
// the copy's records of the runs (no full run is forced by an OK), and with the box cleared in a copy
// nobody asked yet it is that copy's answer: it stays apart, and no question comes at its next run.
TEST_F(Sync, TheDialogsOkInACopyKeepsItsRunsAndOffIsItsAnswer)
{
    a->Use();
    const uint64_t id = a->db.Header().databaseId;
    int asked = 0;
    const auto ask = [&asked](const QString&, const QString&) {
        ++asked;
        return true;
    };
    const auto copyAt = [this, &ask](const QString& folder) {
        const QString copyPath = dir->path() + folder + QStringLiteral("/Home.xqd");
        EXPECT_TRUE(QDir().mkpath(QFileInfo(copyPath).absolutePath()));
        EXPECT_TRUE(QFile::copy(a->path, copyPath));
        auto copy = std::make_unique<Machine>(QFileInfo(copyPath).absolutePath(), share);
        copy->ini = a->ini; // the same computer
        copy->driver = std::make_unique<app::TSyncDriver>(copy->db, app::TSyncDriver::THooks{{}, {}, ask});
        copy->Open();
        return copy;
    };
    const auto runRecord = [id](const QString& path, const char* suffix) {
        return Settings::GetSettings().ReadString(kSection, app::TSyncSet(id, path).RunKey(suffix), QString());
    };

    const auto joined = copyAt(QStringLiteral("/A/Kept"));
    EXPECT_EQ(joined->Run().status, 0);
    ASSERT_EQ(asked, 1);
    app::TSyncSet set(id, joined->path);
    ASSERT_EQ(set.Part(), app::TSyncPart::Joined);
    const QString fullRun = runRecord(joined->path, "_FullSyncDate");
    const QString seen = runRecord(joined->path, "_FileStamp");
    ASSERT_NE(fullRun.toInt(), 0);
    ASSERT_FALSE(seen.isEmpty());
    set.Store(true, Remote(), true);
    EXPECT_EQ(set.Part(), app::TSyncPart::Joined);
    EXPECT_EQ(runRecord(joined->path, "_FullSyncDate"), fullRun);
    EXPECT_EQ(runRecord(joined->path, "_FileStamp"), seen);

    const auto undecided = copyAt(QStringLiteral("/A/Apart"));
    app::TSyncSet(id, undecided->path).Store(false, Remote(), true);
    EXPECT_EQ(app::TSyncSet(id, undecided->path).Part(), app::TSyncPart::KeptApart);
    const auto sharedBefore = app::StampOfFile(Remote());
    EXPECT_EQ(undecided->Run(true).status, 0);
    EXPECT_EQ(asked, 1) << "asked again after the box was cleared";
    EXPECT_FALSE(undecided->driver->Enabled());
    EXPECT_EQ(app::StampOfFile(Remote()), sharedBefore);
    EXPECT_EQ(app::TSyncSet(id, a->path).Part(), app::TSyncPart::SetUpHere);
}

// What a machine's database holds that the tests change: every transaction's amount by id.
std::map<uint64_t, double> StateOf(vemar::TDataBase& db)
{
    std::vector<vemar::TTransaction> all;
    db.GetTransactions(all, false);
    std::map<uint64_t, double> state;
    for (const vemar::TTransaction& t : all)
        state[t.GetId()] = t.amountOut;
    return state;
}

// A backup put back over a synchronised file: the change files beside it were written after later
// states of the file, and the older ones of them went once the shared file held them. The file is
// brought to the household's state through the shared file, never opened as the backup with the
// newest change files on top.
// A's file saved and copied as a backup, then twelve change sets, a full run that puts them into the
// shared copy, and four more: the folder keeps only the newest eight. Returns the backup's path.
QString Sync::BackupThenSixteenChangeSets()
{
    a->Add(1);
    a->Run(true);
    EXPECT_EQ(a->db.SaveDataBase(false), 0);
    const QString backup = dir->path() + QStringLiteral("/A/Home.xqd.backup");
    EXPECT_TRUE(QFile::copy(a->path, backup));
    atBackup = StateOf(a->db);
    for (int i = 0; i < 12; ++i) {
        a->Add(10 + i);
        a->Run();
    }
    a->Run(true);
    a->Run();
    for (int i = 0; i < 4; ++i) {
        a->Add(30 + i);
        a->Run();
    }
    return backup;
}

TEST_F(Sync, ABackupPutBackIsBroughtToTheHouseholdsState)
{
    const QString backup = BackupThenSixteenChangeSets();
    b->Add(50);
    b->Run();
    a->Run();
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    const auto household = StateOf(a->db);
    a->db.CloseDataBase(true);

    ASSERT_TRUE(QFile::remove(a->path));
    ASSERT_TRUE(QFile::copy(backup, a->path));
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Open();
    const auto opened = a->Run();
    EXPECT_EQ(StateOf(a->db), household);
    EXPECT_EQ(opened.status, 0);
    EXPECT_TRUE(opened.message.startsWith(QStringLiteral("This file was older than changes kept beside it")))
        << opened.message.toStdString();
}

// The same while the shared folder cannot be reached: the backup opens as it was saved, with nothing
// of the change files on top, and once the shared folder is back one run brings it up to date.
TEST_F(Sync, ABackupPutBackWhileTheShareIsAwayOpensAsSavedUntilItIsBack)
{
    const QString backup = BackupThenSixteenChangeSets();
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    const auto household = StateOf(a->db);
    a->db.CloseDataBase(true);

    ASSERT_TRUE(QFile::remove(a->path));
    ASSERT_TRUE(QFile::copy(backup, a->path));
    const QString away = dir->path() + QStringLiteral("/Share away");
    ASSERT_TRUE(QDir().rename(share, away));
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Open();
    const auto opened = a->Run();
    EXPECT_EQ(StateOf(a->db), atBackup);
    EXPECT_NE(opened.status, 0);
    EXPECT_TRUE(opened.message.startsWith(QStringLiteral("This file is older than changes kept beside it")))
        << opened.message.toStdString();
    EXPECT_TRUE(opened.message.contains(QDir::toNativeSeparators(Remote()))) << opened.message.toStdString();
    // Every run after it, the timer's and Sync now alike, names the shared folder that is not there.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "Sync now" : "the timer's run");
        const auto run = a->Run(force);
        EXPECT_EQ(run.status, vemar::dbFolderMissing);
        EXPECT_TRUE(run.message.contains(u'\n' + QDir::toNativeSeparators(share) + QStringLiteral("\n\n")))
            << run.message.toStdString();
        EXPECT_TRUE(run.message.contains(QStringLiteral("The shared folder is not there"))) << run.message.toStdString();
        EXPECT_EQ(StateOf(a->db), atBackup);
    }

    ASSERT_TRUE(QDir().rename(away, share));
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_EQ(StateOf(a->db), household);
}

// A backup put back while the shared file cannot be read (cut short): nothing is applied on top of
// it, neither its own later change files nor those of the other computers that the run fetched, so
// that it never shows a state that did not exist; once the shared file is whole, one run brings it
// to the household's state.
TEST_F(Sync, ABackupPutBackWhileTheSharedFileCannotBeReadTakesNothingIn)
{
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    const QString backup = a->path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(a->path, backup));
    const auto atBackup = StateOf(a->db);
    const uint64_t x2 = a->Add(2);
    a->Run();
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    a->Run();
    const uint64_t y2 = b->Add(3);
    b->Run();
    ASSERT_EQ(a->db.CloseDataBase(false), 0);

    QFile shared(Remote());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    const QByteArray whole = shared.readAll();
    shared.close();
    ASSERT_TRUE(shared.resize(whole.size() / 2));
    ASSERT_TRUE(QFile::remove(a->path));
    ASSERT_TRUE(QFile::copy(backup, a->path));
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Open();
    const auto opened = a->Run();
    EXPECT_NE(opened.status, 0);
    EXPECT_TRUE(opened.message.startsWith(QStringLiteral("This file is older than changes kept beside it")))
        << opened.message.toStdString();
    EXPECT_TRUE(opened.message.contains(QStringLiteral("The file is damaged or incomplete"))) << opened.message.toStdString();
    EXPECT_EQ(StateOf(a->db), atBackup);
    a->Run();
    EXPECT_EQ(StateOf(a->db), atBackup);

    ASSERT_TRUE(shared.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(shared.write(whole), whole.size());
    shared.close();
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_TRUE(a->Has(x2));
    EXPECT_TRUE(a->Has(y2));
}

// The main currency and the first day of the week that one computer chose travel with the shared
// file: a copy open since before takes them at its next run, and so does the first backup of a
// file (in dollars) put back over the household; neither writes its own older choice back at its
// next save, which would undo the other computer's choice everywhere.
TEST_F(Sync, TheMainCurrencyChosenOnOneComputerStaysChosenEverywhere)
{
    const uint64_t usd = 100000, eur = 100001;
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    const QString first = a->path + QStringLiteral(".first");
    ASSERT_TRUE(QFile::copy(a->path, first));
    const auto headerOf = [](const QString& file) {
        vemar::TDataBase reader;
        EXPECT_EQ(reader.OpenDataBase(file.toStdU16String()), 0);
        return std::pair<uint64_t, int>(reader.Header().viewState.mainCurrencyId, reader.FirstDayOfWeek());
    };
    ASSERT_EQ(headerOf(Remote()).first, usd);
    const int day = b->db.FirstDayOfWeek() == 6 ? 5 : 6;
    // A's saved file, the shared file after A's full run, and B after its run hold EUR and the day.
    const auto expectEurAndTheDayEverywhere = [&] {
        EXPECT_EQ(headerOf(a->path), std::make_pair(eur, day));
        ASSERT_EQ(a->Run(true).status, 0);
        ASSERT_EQ(b->Run().status, 0);
        EXPECT_EQ(b->db.GetViewState().mainCurrencyId, eur);
        EXPECT_EQ(headerOf(Remote()), std::make_pair(eur, day));
    };

    b->db.GetViewState().mainCurrencyId = eur;
    b->db.SetFirstDayOfWeek(static_cast<uint8_t>(day));
    ASSERT_EQ(b->Run(true).status, 0);
    ASSERT_EQ(a->Run().status, 0);
    EXPECT_EQ(a->db.GetViewState().mainCurrencyId, eur);
    EXPECT_EQ(a->db.FirstDayOfWeek(), day);
    std::vector<uint64_t> added;
    for (int i = 0; i < 3; ++i) {
        added.push_back(a->Add(10 + i));
        a->Run();
        ASSERT_EQ(a->db.SaveDataBase(false), 0);
    }
    expectEurAndTheDayEverywhere();

    // A's first backup put back: the household's records and its choices.
    ASSERT_EQ(a->db.CloseDataBase(false), 0);
    ASSERT_TRUE(QFile::remove(a->path));
    ASSERT_TRUE(QFile::copy(first, a->path));
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Open();
    ASSERT_EQ(a->db.GetViewState().mainCurrencyId, usd);
    ASSERT_EQ(a->Run().status, 0);
    for (const uint64_t id : added)
        EXPECT_TRUE(a->Has(id));
    EXPECT_EQ(a->db.GetViewState().mainCurrencyId, eur);
    EXPECT_EQ(a->db.FirstDayOfWeek(), day);
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    expectEurAndTheDayEverywhere();
}

// A machine killed right after a run merged the shared file, before anything saved the merge: the
// next start merges it again, whatever the settings say of it, and a Sync now never replaces the
// shared file with the older state. Once the shared file alone holds some of the household's
// entries (the shared folder keeps only the newest eight change files), and as the header's values
// (main currency and first day of the week) travel with it, nothing else brings them back.
void Sync::KilledAndStartedAgain(Machine& m, const std::map<uint64_t, double>& household, uint64_t currency, int day)
{
    m.db.CloseDataBase(true); // killed: nothing saved
    m.driver = std::make_unique<app::TSyncDriver>(m.db);
    m.Open();
    EXPECT_EQ(m.Run().status, 0);
    EXPECT_EQ(StateOf(m.db), household);
    EXPECT_EQ(m.db.GetViewState().mainCurrencyId, currency);
    EXPECT_EQ(m.db.FirstDayOfWeek(), day);
    ASSERT_EQ(m.Run(true).status, 0);
    vemar::TDataBase shared;
    ASSERT_EQ(shared.OpenDataBase(Remote().toStdU16String()), 0);
    EXPECT_EQ(StateOf(shared), household);
    EXPECT_EQ(shared.Header().viewState.mainCurrencyId, currency);
    EXPECT_EQ(shared.FirstDayOfWeek(), day);
}

TEST_F(Sync, AMergeThatNoSaveKeptIsMergedAgainAtTheNextStart)
{
    const uint64_t eur = 100001;
    const int day = a->db.FirstDayOfWeek() == 6 ? 5 : 6;
    {
        SCOPED_TRACE("a copy that was closed while another saved eleven entries");
        ASSERT_EQ(b->db.CloseDataBase(false), 0);
        a->db.SetFirstDayOfWeek(static_cast<uint8_t>(day));
        a->db.GetViewState().mainCurrencyId = eur;
        for (int i = 0; i < 11; ++i) {
            a->Add(i + 1);
            a->Run();
            ASSERT_EQ(a->db.SaveDataBase(false), 0);
        }
        ASSERT_EQ(a->Run(true).status, 0);
        a->Run();
        ASSERT_EQ(RemoteChangeFiles().size(), 8u);
        const auto household = StateOf(a->db);
        b->driver = std::make_unique<app::TSyncDriver>(b->db);
        b->Open();
        ASSERT_EQ(b->Run().status, 0);
        ASSERT_EQ(StateOf(b->db), household);
        KilledAndStartedAgain(*b, household, eur, day);
    }
    {
        SCOPED_TRACE("a backup put back, killed while it is told that it was brought up to date");
        const QString backup = BackupThenSixteenChangeSets();
        const uint64_t usd = 100000;
        b->Run();
        b->db.GetViewState().mainCurrencyId = usd;
        b->db.SetFirstDayOfWeek(static_cast<uint8_t>(6 - day + 5)); // the other of 5 and 6
        for (int i = 0; i < 3; ++i)
            b->Add(60 + i);
        ASSERT_EQ(b->Run(true).status, 0);
        ASSERT_EQ(a->Run().status, 0);
        ASSERT_EQ(a->db.SaveDataBase(false), 0);
        const auto household = StateOf(a->db);
        ASSERT_EQ(a->db.CloseDataBase(false), 0);
        ASSERT_TRUE(QFile::remove(a->path));
        ASSERT_TRUE(QFile::copy(backup, a->path));
        a->driver = std::make_unique<app::TSyncDriver>(a->db);
        a->Open();
        const auto opened = a->Run();
        ASSERT_TRUE(opened.message.startsWith(QStringLiteral("This file was older than changes kept beside it")))
            << opened.message.toStdString();
        ASSERT_EQ(StateOf(a->db), household);
        KilledAndStartedAgain(*a, household, usd, 6 - day + 5);
    }
}

// The machine's clock, read so that no two changes share a stamp: in the generated households the
// later of two changes of one entry, wherever made, is the one that stays.
class RisingClock : public Clock::IClock {
public:
    uint64_t NowTicks() const override
    {
        const uint64_t now = Clock::SystemClock().NowTicks();
        uint64_t last = last_.load();
        while (!last_.compare_exchange_weak(last, std::max(now, last + 1))) {
        }
        return std::max(now, last + 1);
    }
    Clock::LocalDateTime LocalNow() const override { return Clock::SystemClock().LocalNow(); }

private:
    mutable std::atomic<uint64_t> last_{0};
};

// Generated weeks of two computers kept in step: each adds, changes and deletes entries (also those
// the other made), runs light and full synchronisations, saves (some saves fail), dies after a run of
// the timer, and has a backup put back over its file. After every open and a round of runs on both,
// both hold the same, and that is every change made anywhere: the last one of each entry.
TEST_F(Sync, GeneratedHouseholdsEndEqualWithEveryChange)
{
    RisingClock rising;
    Clock::ScopedClock pinned(rising);
    std::map<uint64_t, double> truth = StateOf(a->db);
    const auto edit = [](Machine& m, uint64_t id, double amount) {
        std::vector<vemar::TTransaction> all;
        m.db.GetTransactions(all, false);
        for (const vemar::TTransaction& t : all) {
            if (t.GetId() != id)
                continue;
            auto changed = std::make_unique<vemar::TTransaction>(t);
            changed->amountOut = amount;
            m.db.BeginUndoStep(vemar::ukEdit);
            ASSERT_NE(m.db.StoreEntry(std::move(changed), vemar::CurrentTimestamp()), 0u);
        }
    };
    const auto reopen = [](Machine& m) {
        m.driver = std::make_unique<app::TSyncDriver>(m.db);
        m.Open();
        m.Run();
    };
    std::vector<std::pair<QString, Machine*>> backups;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            Machine& m = chance(50) ? *a : *b;
            const auto held = StateOf(m.db);
            const int what = static_cast<int>(random() % 10);
            if (what < 4 || held.empty()) {
                const double amount = static_cast<double>(random() % 1000) / 4;
                truth[m.Add(amount)] = amount;
            } else if (what < 6) {
                auto it = held.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(random() % held.size()));
                const double amount = static_cast<double>(random() % 1000) / 4;
                edit(m, it->first, amount);
                truth[it->first] = amount;
            } else if (what < 7) {
                auto it = held.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(random() % held.size()));
                m.db.BeginUndoStep(vemar::ukDelete);
                ASSERT_TRUE(m.db.DeleteEntry(vemar::tblTransactions, it->first));
                truth.erase(it->first);
            }
            m.Run(chance(20));
            if (chance(15)) {
                if (!chance(70)) {
                    ASSERT_TRUE(QFile::setPermissions(m.path, QFileDevice::ReadOwner));
                }
                m.db.SaveDataBase(false);
                ASSERT_TRUE(QFile::setPermissions(m.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            }
            if (chance(20)) {
                const QString copy = m.path + QStringLiteral(".backup%1").arg(backups.size());
                ASSERT_TRUE(QFile::copy(m.path, copy));
                backups.emplace_back(copy, &m);
            }
            if (!chance(20))
                continue;
            // Killed after the timer's run, or closed; a backup perhaps put back; opened again.
            m.Run();
            if (chance(50))
                m.db.CloseDataBase(true);
            else if (m.db.CloseDataBase(false) != 0)
                m.db.CloseDataBase(true);
            QStringList own;
            for (const auto& [copy, owner] : backups)
                if (owner == &m)
                    own.push_back(copy);
            if (!own.isEmpty() && chance(60)) {
                ASSERT_TRUE(QFile::remove(m.path));
                ASSERT_TRUE(QFile::copy(own[static_cast<qsizetype>(random() % own.size())], m.path));
                ASSERT_TRUE(QFile::setPermissions(m.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            }
            reopen(m);
            // Opened, it holds the household's state at once: never its backup with some change
            // files on top.
            ASSERT_EQ(StateOf(m.db), truth);
            a->Run(true);
            b->Run(true);
            a->Run();
            ASSERT_EQ(StateOf(a->db), truth);
            ASSERT_EQ(StateOf(b->db), truth);
        }
    }
}

// A shared folder whose change folder cannot be written (here a file stands where the folder
// belongs): the run says so, naming the folder, instead of keeping the changes here unsaid.
TEST_F(Sync, ARunThatCouldNotWriteToTheSharedFolderSaysSo)
{
    ASSERT_TRUE(QDir(RemoteFolder()).removeRecursively());
    {
        QFile blocker(share + QStringLiteral("/Home.sync"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const uint64_t id = a->Add(10);
    const auto run = a->Run();
    EXPECT_NE(run.status, 0);
    EXPECT_NE(a->Run(true).status, 0);
    // The fault mended: one run sends everything, and the other side has it.
    ASSERT_TRUE(QFile::remove(share + QStringLiteral("/Home.sync")));
    EXPECT_EQ(a->Run().status, 0);
    b->Run();
    EXPECT_TRUE(b->Has(id));
}

// A shared folder that cannot be written (mounted read-only, no permission, a full disk: every copy
// into it fails so): a run tells why and names the folder, whether it only exchanged change files or
// also had to replace the shared copy; the changes stay here, and once the fault is gone one run makes
// both sides equal.
TEST_F(Sync, ARunThatCouldNotWriteToTheSharedFolderTellsWhy)
{
    const struct {
        const char* what;
        int error;
        int status;
        const char* reason;
    } cases[] = {
        {"a read-only mount", EROFS, vemar::dbReadOnlyDisk, "is on a disk that is read-only"},
        {"no permission", EACCES, vemar::dbWriteDenied, "no permission to write in the shared folder"},
        {"a full disk", ENOSPC, vemar::dbDiskFull, "no space left on the disk of the shared folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool failing = true;
        app::TSyncDriver::THooks hooks;
        hooks.copy = [&](const QString& from, const QString& to, const app::TCopyOptions& options) {
            if (failing && to.startsWith(share)) {
                if (options.error)
                    *options.error = c.error;
                return false;
            }
            return app::CopyFileSafely(from, to, options);
        };
        a->driver = std::make_unique<app::TSyncDriver>(a->db, hooks);
        const uint64_t id = a->Add(10);
        for (const bool force : {false, true}) {
            SCOPED_TRACE(force ? "forced" : "light");
            const auto run = a->Run(force);
            EXPECT_EQ(run.status, c.status);
            EXPECT_TRUE(run.message.startsWith(QStringLiteral("This computer's changes could not be written to the "
                                                              "shared folder")))
                << run.message.toStdString();
            EXPECT_TRUE(run.message.contains(QDir::toNativeSeparators(share))) << run.message.toStdString();
            EXPECT_TRUE(run.message.contains(QLatin1String(c.reason))) << run.message.toStdString();
        }
        b->Run();
        EXPECT_FALSE(b->Has(id));
        failing = false;
        EXPECT_EQ(a->Run().status, 0);
        b->Run();
        EXPECT_TRUE(b->Has(id));
    }
}

// What one copy into the shared folder meets decides what the run tells: the shared database copy
// that cannot be written in a full run is told with its reason, also where the shared copy is missing
// (which alone would only say that it cannot be opened); a change file whose name another computer
// took at the same moment is out already, and no fault.
TEST_F(Sync, EachCopyIntoTheSharedFolderThatFailsIsToldWithItsReason)
{
    const struct {
        const char* what;
        bool sharedCopy; // the copy that fails: the shared database copy, else the change files
        int error;
        bool sharedMissing;
        int status;
        const char* reason; // nullptr: nothing is told
    } cases[] = {
        {"the shared copy onto a full disk", true, ENOSPC, false, vemar::dbDiskFull,
         "no space left on the disk of the shared folder"},
        {"the shared copy missing too, onto a read-only disk", true, EROFS, true, vemar::dbReadOnlyDisk,
         "is on a disk that is read-only"},
        {"a change file's name taken meanwhile", false, EEXIST, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool failing = true;
        app::TSyncDriver::THooks hooks;
        hooks.copy = [&](const QString& from, const QString& to, const app::TCopyOptions& options) {
            const bool hit = c.sharedCopy ? to == Remote() : to.startsWith(RemoteFolder());
            if (failing && hit) {
                if (options.error)
                    *options.error = c.error;
                return false;
            }
            return app::CopyFileSafely(from, to, options);
        };
        a->driver = std::make_unique<app::TSyncDriver>(a->db, hooks);
        if (c.sharedMissing) {
            ASSERT_TRUE(QFile::remove(Remote()));
        }
        const auto stamp = app::StampOfFile(Remote());
        const uint64_t id = a->Add(10);
        const auto run = a->Run(true);
        EXPECT_EQ(run.status, c.status);
        if (c.reason) {
            EXPECT_TRUE(run.message.contains(QDir::toNativeSeparators(share))) << run.message.toStdString();
            EXPECT_TRUE(run.message.contains(QLatin1String(c.reason))) << run.message.toStdString();
            EXPECT_EQ(app::StampOfFile(Remote()), stamp) << "the shared copy stays as it was";
        } else {
            EXPECT_TRUE(run.message.isEmpty()) << run.message.toStdString();
        }
        failing = false;
        EXPECT_EQ(a->Run(true).status, 0);
        b->Run();
        EXPECT_TRUE(b->Has(id));
    }
}

// The shared folder of change files that cannot be made is told with the system's reason, also on a
// run that has no change file to send (here its name is longer than the file system allows).
TEST_F(Sync, ASharedChangeFolderThatCannotBeMadeIsToldWithItsReason)
{
    const QString longShared = share + u'/' + QString(251, u'h') + QStringLiteral(".xqd");
    ASSERT_TRUE(QFile::copy(Remote(), longShared));
    ASSERT_FALSE(QDir().mkdir(app::ChangeFolderOf(longShared))) << "a name the file system takes";
    a->Use();
    app::TSyncSet(a->db.Header().databaseId, a->path).Store(true, longShared, true);
    a->FullRunDone();
    ASSERT_TRUE(app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId).isEmpty());
    const auto run = a->Run();
    EXPECT_EQ(run.status, vemar::dbFileError);
    EXPECT_TRUE(run.message.contains(u'\n' + QDir::toNativeSeparators(share) + QStringLiteral("\n\n")))
        << run.message.toStdString();
    EXPECT_TRUE(run.message.contains(qt_error_string(ENAMETOOLONG))) << run.message.toStdString();
}

// While the share is away (a folder removed, a share not mounted) a run waits: nothing is saved for a
// copy that cannot be made, nothing is made where the share belongs, the changes stay here. Sync now
// and the timer's runs name the shared folder that is not there; once it is back, one run sends
// everything.
TEST_F(Sync, ARunWhileTheShareIsAwayWaitsAndNamesTheFolder)
{
    const uint64_t id = a->Add(10);
    const auto saved = app::StampOfFile(a->path);
    const QString away = dir->path() + QStringLiteral("/Share away");
    ASSERT_TRUE(QDir().rename(share, away));
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "Sync now" : "the timer's run");
        const auto run = a->Run(force);
        EXPECT_EQ(run.status, vemar::dbFolderMissing);
        EXPECT_TRUE(run.message.contains(u'\n' + QDir::toNativeSeparators(share) + QStringLiteral("\n\n")))
            << run.message.toStdString();
        EXPECT_TRUE(run.message.contains(QStringLiteral("The shared folder is not there"))) << run.message.toStdString();
        EXPECT_EQ(app::StampOfFile(a->path), saved) << "no save for a copy that cannot be made";
        EXPECT_FALSE(QFileInfo::exists(share));
    }
    EXPECT_FALSE(app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId).isEmpty());
    ASSERT_TRUE(QDir().rename(away, share));
    EXPECT_EQ(a->Run().status, 0);
    b->Run();
    EXPECT_TRUE(b->Has(id));
}

// A folder where the shared file belongs: every run names the shared file and says what is wrong
// with it; the change files still go out, the folder is never replaced, and the database file is
// not rewritten for a copy that cannot be made. Once the file is back, it is merged and replaced.
TEST_F(Sync, ASharedFileReplacedByAFolderIsNamedAndNothingIsSavedForIt)
{
    const uint64_t fromB = b->Add(5);
    ASSERT_EQ(b->Run(true).status, 0);
    const QString aside = share + QStringLiteral("/Home.xqd.aside");
    ASSERT_TRUE(QFile::rename(Remote(), aside));
    ASSERT_TRUE(QDir().mkdir(Remote()));
    const uint64_t fromA = a->Add(10);
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    const auto saved = app::StampOfFile(a->path);
    for (const bool force : {false, true, false}) {
        SCOPED_TRACE(force ? "Sync now" : "the timer's run");
        const auto run = a->Run(force);
        EXPECT_EQ(run.status, vemar::dbFileError);
        EXPECT_TRUE(run.message.contains(QDir::toNativeSeparators(Remote()))) << run.message.toStdString();
        EXPECT_TRUE(run.message.contains(QStringLiteral("This is a folder, not a file."))) << run.message.toStdString();
        EXPECT_FALSE(run.message.contains(QStringLiteral("could not be written to the shared folder")))
            << run.message.toStdString();
        EXPECT_EQ(app::StampOfFile(a->path), saved) << "saved for a copy that cannot be made";
        EXPECT_TRUE(QFileInfo(Remote()).isDir());
    }
    b->Run();
    EXPECT_TRUE(b->Has(fromA)) << "the change file went out";

    ASSERT_TRUE(QDir().rmdir(Remote()));
    ASSERT_TRUE(QFile::rename(aside, Remote()));
    EXPECT_EQ(a->Run(true).status, 0);
    EXPECT_TRUE(a->Has(fromB));
    vemar::TDataBase shared;
    ASSERT_EQ(shared.OpenDataBase(Remote().toStdU16String()), 0);
    EXPECT_NE(shared.FindEntry(fromA, vemar::tblTransactions), nullptr);
}

// The reason of a copy that fails mid-way reaches the message through the real copy functions, not
// only through the test's stand-in: while the process's files may not grow past a few bytes (as a
// full disk stops a write), a change file is sent.
TEST_F(Sync, TheSystemsReasonOfAFailedCopyReachesTheMessage)
{
    a->Add(10);
    a->driver->WritePendingChanges();
    a->Use();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 16;
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto run = a->driver->Run(false);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    ::signal(SIGXFSZ, handler);
    EXPECT_EQ(run.status, vemar::dbFileError);
    EXPECT_TRUE(run.message.contains(QDir::toNativeSeparators(RemoteFolder()))) << run.message.toStdString();
    EXPECT_TRUE(run.message.contains(qt_error_string(EFBIG))) << run.message.toStdString();
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_TRUE(RemoteChangeFiles().size() == 1);
}

// Local change files go only once the database file holds them: while saves are not made (or fail)
// the old ones stay, even in a folder of more than eight whose change files the shared folder has.
TEST_F(Sync, OldChangeFilesGoOnlyOnceTheFileHoldsThem)
{
    for (int i = 0; i < 11; ++i) {
        a->Add(i + 1);
        a->Run();
    }
    const QStringList written = app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId);
    ASSERT_EQ(written.size(), 11);
    for (const QString& name : written)
        ASSERT_TRUE(QFileInfo::exists(RemoteFolder() + name));
    a->Run();
    EXPECT_EQ(app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId), written);
    ASSERT_EQ(a->db.SaveDataBase(false), 0);
    a->Run();
    EXPECT_EQ(app::ListSyncFiles(a->LocalFolder(), a->db.Header().databaseId), written.mid(0, 8));
}

// A change file applied here follows the file as it stands: killed before a save and opened while
// the share is away, the file takes it again from its own folder.
TEST_F(Sync, AnAppliedChangeFileComesBackAfterAKill)
{
    const uint64_t fromB = b->Add(5);
    b->Run();
    a->Run();
    ASSERT_TRUE(a->Has(fromB));
    a->db.CloseDataBase(true); // killed
    const QString away = dir->path() + QStringLiteral("/Share away");
    ASSERT_TRUE(QDir().rename(share, away));
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Open();
    a->Run();
    EXPECT_TRUE(a->Has(fromB));
    ASSERT_TRUE(QDir().rename(away, share));
}

// A backup put back on a computer that sends its changes only with the daily run: the run after the
// open still fetches the change files that only the shared folder has, and so reaches the household's
// state.
TEST_F(Sync, ABackupPutBackFetchesWhatOnlyTheSharedFolderHasOnALightRun)
{
    a->Enable(false);
    a->FullRunDone();
    const QString backup = BackupThenSixteenChangeSets();
    ASSERT_EQ(a->db.CloseDataBase(false), 0);
    const uint64_t fromB = b->Add(50);
    b->Run();
    ASSERT_TRUE(QFile::remove(a->path));
    ASSERT_TRUE(QFile::copy(backup, a->path));
    a->driver = std::make_unique<app::TSyncDriver>(a->db);
    a->Open();
    a->FullRunDone();
    EXPECT_EQ(a->Run().status, 0);
    EXPECT_TRUE(a->Has(fromB));
}

// The shared file opened itself is not a copy of the synchronised file: it is not asked about, is
// not kept in step with itself, and neither it nor its folder of change files is replaced or pruned.
TEST_F(Sync, TheSharedFileOpenedItselfIsNotAskedAbout)
{
    for (int i = 0; i < 10; ++i) {
        b->Add(i + 1);
        b->Run();
    }
    const QStringList changeFiles = RemoteChangeFiles();
    Machine itself(share, share);
    itself.ini = a->ini; // on A's computer
    int asked = 0;
    app::TSyncDriver::THooks hooks;
    hooks.askToJoin = [&asked](const QString&, const QString&) {
        ++asked;
        return true;
    };
    itself.driver = std::make_unique<app::TSyncDriver>(itself.db, hooks);
    itself.Open();
    itself.Use();
    EXPECT_NE(app::TSyncSet(itself.db.Header().databaseId, Remote()).Part(), app::TSyncPart::Undecided);
    const auto stamp = app::StampOfFile(Remote());
    itself.Run();
    itself.Run(true);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(itself.driver->Enabled());
    EXPECT_EQ(app::StampOfFile(Remote()), stamp);
    EXPECT_EQ(RemoteChangeFiles(), changeFiles);
    itself.db.CloseDataBase(true);
}

// The shared file opened itself takes in at its open only its own change files recorded after its
// own state (the way out after a kill there): neither the other computers' change files in its folder
// nor one recorded after another state of it.
TEST_F(Sync, TheSharedFileOpenedItselfTakesInOnlyWhatFollowsIt)
{
    Machine itself(share, share);
    itself.ini = a->ini; // on A's computer
    itself.Open();
    itself.Run();
    const uint64_t own = itself.Add(1);
    itself.Run();
    itself.db.CloseDataBase(true); // killed
    const uint64_t fromB = b->Add(2);
    b->Run();
    const QStringList before = RemoteChangeFiles();
    const uint64_t fromBLater = b->Add(3);
    b->Run();
    QStringList later = RemoteChangeFiles();
    for (const QString& name : before)
        later.removeAll(name);
    ASSERT_EQ(later.size(), 1);
    app::TChangeLedger ledger = app::TChangeLedger::Read(RemoteFolder());
    ledger.Set(later.front(), app::TChangeLedger::TKind::After, QStringLiteral("00000000000000ff"));
    ASSERT_TRUE(ledger.Write(Remote()));

    itself.driver = std::make_unique<app::TSyncDriver>(itself.db);
    itself.Open();
    itself.Run();
    EXPECT_TRUE(itself.Has(own));
    EXPECT_FALSE(itself.Has(fromB));
    EXPECT_FALSE(itself.Has(fromBLater));
    itself.db.CloseDataBase(true);
}

// Change files that a save of the file holds go at once from a copy kept apart, as from a file that
// is not synchronised; a copy nobody was asked about yet leaves them where they are, also at its next
// open, until it is decided.
TEST_F(Sync, HeldChangeFilesGoFromACopyKeptApartAndStayBesideAnUndecidedOne)
{
    for (const bool apart : {true, false}) {
        SCOPED_TRACE(apart ? "kept apart" : "undecided");
        const QString copyPath =
            dir->path() + (apart ? QStringLiteral("/A/Apart/Home.xqd") : QStringLiteral("/A/Undecided/Home.xqd"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copyPath).absolutePath()));
        ASSERT_EQ(a->db.SaveDataBaseCopy(copyPath.toStdU16String()), 0);
        Machine copy(QFileInfo(copyPath).absolutePath(), share);
        copy.ini = a->ini; // the same computer
        app::TSyncDriver::THooks hooks;
        if (apart)
            hooks.askToJoin = [](const QString&, const QString&) { return false; };
        copy.driver = std::make_unique<app::TSyncDriver>(copy.db, hooks);
        copy.Open();
        copy.Run();
        const uint64_t id = copy.Add(7);
        copy.Run();
        const auto changeFiles = [&copy] { return app::ListSyncFiles(copy.LocalFolder(), copy.db.Header().databaseId); };
        ASSERT_EQ(changeFiles().size(), 1);
        ASSERT_EQ(copy.db.SaveDataBase(false), 0);
        EXPECT_EQ(changeFiles().isEmpty(), apart) << "after the save";
        copy.driver = std::make_unique<app::TSyncDriver>(copy.db, hooks);
        copy.Open();
        copy.Run();
        EXPECT_EQ(changeFiles().isEmpty(), apart) << "opened again";
        EXPECT_TRUE(copy.Has(id));
        copy.db.CloseDataBase(true);
    }
}

// A copy kept in step on the computer of the file it copies keeps records of the runs of its own:
// its merge of the shared file does not count as the original's, which merges it too (and so never
// writes itself over what it did not see).
TEST_F(Sync, AJoinedCopyKeepsItsOwnRecordsOfTheRuns)
{
    const QString copyPath = dir->path() + QStringLiteral("/A/Kept/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copyPath).absolutePath()));
    ASSERT_TRUE(QFile::copy(a->path, copyPath));
    Machine copy(QFileInfo(copyPath).absolutePath(), share);
    copy.ini = a->ini; // the same computer
    app::TSyncDriver::THooks yes;
    yes.askToJoin = [](const QString&, const QString&) { return true; };
    copy.driver = std::make_unique<app::TSyncDriver>(copy.db, yes);
    copy.Open();
    ASSERT_EQ(copy.Run().status, 0);
    ASSERT_TRUE(copy.driver->Enabled());
    a->Run();

    // Only the shared copy carries B's change.
    const uint64_t fromB = b->Add(20);
    b->Run(true);
    for (const QString& name : RemoteChangeFiles())
        QFile::remove(RemoteFolder() + name);
    copy.Run();
    EXPECT_TRUE(copy.Has(fromB));
    a->Run();
    EXPECT_TRUE(a->Has(fromB));
    // A's own full run leaves it in the shared copy.
    a->Run(true);
    vemar::TDataBase shared;
    ASSERT_EQ(shared.OpenDataBase(Remote().toStdU16String()), 0);
    EXPECT_NE(shared.FindEntry(fromB, vemar::tblTransactions), nullptr);
    copy.db.CloseDataBase(true);
}

// Synchronisation switched off, then on again in another file of the database (a copy made before a
// change that only the shared copy carries): that file starts without the records of the old file's
// runs, so its first run merges the shared copy instead of taking it as seen.
TEST_F(Sync, SwitchedOnInAnotherFileTheOldFilesRunsAreForgotten)
{
    const QString copyPath = dir->path() + QStringLiteral("/A/Other/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copyPath).absolutePath()));
    ASSERT_EQ(a->db.SaveDataBaseCopy(copyPath.toStdU16String()), 0);
    const uint64_t later = a->Add(5);
    a->Run(true);
    for (const QString& name : RemoteChangeFiles())
        QFile::remove(RemoteFolder() + name);
    a->Use();
    const uint64_t id = a->db.Header().databaseId;
    app::TSyncSet(id, a->path).Store(false, Remote(), true);

    Machine other(QFileInfo(copyPath).absolutePath(), share);
    other.ini = a->ini; // the same computer
    other.Open();
    other.Use();
    app::TSyncSet(id, copyPath).Store(true, Remote(), true);
    EXPECT_EQ(other.Run().status, 0);
    EXPECT_TRUE(other.Has(later));
    other.db.CloseDataBase(true);
}

TEST(SyncFiles, NamesSortLargestFirstAndFoldersFollowTheDatabase)
{
    QTemporaryDir dir;
    for (const char* name : {"77.5", "77.100", "77.abc", "77.42", "78.999", "77.-3"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir().mkdir(dir.filePath(QStringLiteral("77.1000")));
    EXPECT_EQ(app::ListSyncFiles(dir.path() + u'/', 77),
              (QStringList{QStringLiteral("77.100"), QStringLiteral("77.42"), QStringLiteral("77.5"),
                           QStringLiteral("77.abc"), QStringLiteral("77.-3")}));
    EXPECT_EQ(app::ChangeFolderOf(QStringLiteral("/data/Home.xqd")), QStringLiteral("/data/Home.sync/"));
    EXPECT_EQ(app::ChangeFolderOf(QStringLiteral("/data/Home.old.xqd")), QStringLiteral("/data/Home.old.sync/"));
    EXPECT_EQ(app::ChangeFolderOf(QStringLiteral("/data/Home")), QStringLiteral("/data/Home.sync/"));
}

} // namespace
