/*
 * Drives the opening of a database file from the lock on its path through password, login and
 * synchronisation to the enabled controls, and checks the rules around it: status texts, the lock
 * file, the start file and the window size. A fake main window answers the flow's questions from
 * fields that a test sets beforehand and writes many of the calls into a list, which the tests
 * search or compare as a whole. Messages are read from `boxes` and questions answered by
 * `answerYes`, both supplied by the fixture base. The database, the flow and the list live for a
 * whole test, so a test that opens several files clears the list and the boxes before the step it
 * wants to judge alone.
 */
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <sys/wait.h>

#include "AppFixture.h"
#include "app/DatabaseLock.h"
#include "app/MainRules.h"
#include "app/OpenDatabaseFlow.h"
#include "app/StatusMessages.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "model/ADate.h"
#include "model/Account.h"
#include "model/ByteStreams.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "store/file/Compression.h"
#include "store/file/DatabaseFileRecord.h"
#include "store/DataBase.h"
#include "store/file/DatabaseFile.h"

namespace {

using namespace apptest;

// Writes down what the flow asks of the main window; the dialogs answer as told.
class RecordingHost : public app::IOpenDatabaseHost {
public:
    // Entries are appended in the order of the calls, so a test can compare the whole sequence and
    // not just look for one step.
    std::vector<std::string> calls;
    // The defaults let an open run to its end; a test sets one answer to false to stop the flow at
    // that step.
    bool passwordAnswer = true;
    bool loginAnswer = true;
    // 0 is a run that went through; another value is a status code, which the flow turns into a
    // warning.
    int syncResult = 0;
    QString syncMessage; // what the run has to tell
    QString shownPath;
    QString copy; // what the window answers for the copy "Save as" wrote
    QString keptIn; // and for the folder of change files that keeps what is unsaved
    // Kept out of `calls`: a refused save with no copy to name asks for the folder, and
    // ARefusedSaveKeepsTheOpenDatabase compares the whole list without such an entry.
    int keptInAsked = 0;

    QWidget* DialogOwner() override { return nullptr; }
    void StopTimers() override { calls.push_back("StopTimers"); }
    void StartAutoSave() override { calls.push_back("StartAutoSave"); }
    void StopAutoSave() override { calls.push_back("StopAutoSave"); }
    // Some entries are shorter than the method's name. `Called` needs the string written here:
    // "Forget" is found, "ForgetAppliedChangeFiles" would not be.
    void ForgetAppliedChangeFiles() override { calls.push_back("Forget"); }
    void WritePendingChanges() override { calls.push_back("WritePending"); }
    // The path is dropped, so the list shows when a backup was asked for but not of which file.
    void AutoBackup(const QString&) override { calls.push_back("AutoBackup"); }
    // The flow asks this for a file without a password too and leaves it to the window to pass at
    // once, which is why "PasswordCheck" turns up in a plain open.
    bool CheckDatabasePassword(const std::u16string&, const QString&) override
    {
        calls.push_back("PasswordCheck");
        return passwordAnswer;
    }
    bool Login() override
    {
        calls.push_back("Login");
        return loginAnswer;
    }
    void DownloadRates() override { calls.push_back("DownloadRates"); }
    // The index becomes part of the entry: a failed open leaves "Activate -1", a stored section 3
    // leaves "Activate 3".
    void ActivatePanel(int index) override { calls.push_back("Activate " + std::to_string(index)); }
    int Synchronize(bool force) override
    {
        calls.push_back(force ? "Sync forced" : "Sync");
        return syncResult;
    }
    QString SyncMessage() override { return syncMessage; }
    void UpdateReopenMenu() override { calls.push_back("Reopen"); }
    // Not entered in `calls`, so the exact sequences say nothing about when the path is shown; the
    // last path given is kept.
    void ShowDatabasePath(const QString& path) override { shownPath = path; }
    void EnableControls(bool open) override { calls.push_back(open ? "Enable" : "Disable"); }
    QString CopyHoldingEveryChange() override { return copy; }
    QString FolderKeepingUnsavedChanges() override
    {
        ++keptInAsked;
        return keptIn;
    }

    // Compares whole entries, so "Sync" does not match "Sync forced". It tells that a step took
    // place, not how often or in which order.
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
};

// Joins the flow to the recording host and a real database. The flow works on these very objects,
// so after a call the tests read its outcome from `db` and `host`.
class OpenFlow : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        flow = std::make_unique<app::TOpenDatabaseFlow>(host, db);
    }
    void TearDown() override
    {
        // The database is closed while the flow still exists, and the base is torn down last,
        // since the files of the test lie in the folder it provides.
        db.CloseDataBase(true);
        flow.reset();
        AppFixture::TearDown();
    }
    // Puts a further user beside the administrator, which is what makes the flow ask for a login.
    // The password given here is not typed by a test, as the host's `loginAnswer` stands in for
    // the login dialog.
    uint64_t AddUser(const std::u16string& name)
    {
        vemar::TUser user;
        user.name = name;
        vemar::TPasswordStatus status;
        const std::u16string password = u"secret";
        return db.SaveUser(user, true, &password, status);
    }

    RecordingHost host;
    vemar::TDataBase db;
    // Declared after `host` and `db`: members are destroyed in reverse order, so the flow goes
    // before the objects it was built on, even if TearDown did not reset it.
    std::unique_ptr<app::TOpenDatabaseFlow> flow;
};

// The row with 254 cast to int8_t stands for a status that went through one signed byte: 254 - 256
// is -2, so it must give the text of -2.
TEST(StatusMessages, EveryCodeHasItsTextAndOtherCodesTheirNumber)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {1, "Version mismatch. Update data base file first."},
        {3, "Data base ID mismatch, synchronization impossible."},
        {4, "Invalid password!"},
        {-1, "This is not a valid Hollowmere data base file."},
        {-2, "Can't open file"},
        {static_cast<int8_t>(254), "Can't open file"},
        {-3, "Update failed."},
        {-4, "Can't create backup file. Update failed."},
        {-5, "Data base version too old. Update impossible."},
        {-6, "Unknown data base version. Update software to latest version to open this file."},
        {0, "Error code: 0"},
        {2, "Error code: 2"},
        {6, "Error code: 6"},
        {7, "Some schedules have more occurrences due than can be entered at once. The rest are entered step by "
            "step while the database is in use."},
        {-7, "Another program is saving this database. Try again in a moment."},
        {-9, "There is no space left on the disk. Free some space and try again."},
        {-10, "The folder of the file no longer exists: it was removed or renamed, or its disk is no longer "
              "attached. Nothing was written there. Use \"Save as\" to keep your changes in another folder."},
        {-11, "The folder of the file is on a disk that is read-only (it is mounted read-only or locked against "
              "writing). Nothing was written there. Use \"Save as\" to keep your changes in another folder."},
        {-12, "You have no permission to write in the folder of the file. Nothing was written there. Use \"Save "
              "as\" to keep your changes in another folder."},
        {-13, "Error code: -13"},
    };
    // EXPECT and not ASSERT, so that one wrong text does not hide the rows after it; the code is
    // printed to tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(app::DbResultMessage(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(OpenFlow, AFileThatCannotBeUsedIsToldWithItsPathAndNothingIsOpen)
{
    // Each file gives its status from the open; the user reads the status text and the path.
    auto header = [](uint32_t version) {
        // 1100 zero bytes are longer than the stored offset of 1024 and leave 76 bytes behind it.
        QByteArray bytes(1100, '\0');
        const uint32_t offset = 1024;
        // Both numbers are copied in the byte order of the machine, the offset to bytes 0 to 3 and
        // the version to bytes 4 to 7; the signature follows from byte 8.
        memcpy(bytes.data(), &offset, 4);
        memcpy(bytes.data() + 4, &version, 4);
        memcpy(bytes.data() + 8, vemar::kDataBaseSignature, vemar::kDataBaseSignatureSize);
        return bytes;
    };
    // The three files made by `header` differ in the version alone, so the version picks the
    // message: 441 is newer than the program knows, 100 is too old to be updated, and 300 is taken
    // for an update that then fails on the zero bytes.
    struct Case {
        const char* name;
        QByteArray contents;
        bool exists;
        const char* text;
    } cases[] = {
        {"missing.xqd", {}, false, "Can't open file"},
        {"text.xqd", QByteArray("just some text, not a database"), true, "This is not a valid Hollowmere data base file."},
        {"newer.xqd", header(441), true,
         "Unknown data base version. Update software to latest version to open this file."},
        {"ancient.xqd", header(100), true, "Data base version too old. Update impossible."},
        {"old.xqd", header(300), true, "Update failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = DataFolder() + QLatin1String(c.name);
        if (c.exists) {
            // The QFile lives in this block alone, so its destructor has written out and closed
            // the file before the flow opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        boxes.clear();
        host.calls.clear();
        flow->OpenDataBase(path, false);
        EXPECT_FALSE(db.IsOpen());
        // ASSERT, because the next lines read boxes[0] and must not run on an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text) + u'\n' + path);
        // A failed open still brings the window into its closed state: no section is active and
        // the controls are off.
        EXPECT_TRUE(host.Called("Activate -1"));
        EXPECT_TRUE(host.Called("Disable"));
        EXPECT_FALSE(host.Called("StartAutoSave"));
        // The lock on the path has to be given back after a failure, or the file would stay shut
        // to other programs while nothing is open here.
        EXPECT_TRUE(flow->LockedPath().isEmpty());
    }
    // An empty path fails without a word.
    boxes.clear();
    flow->OpenDataBase(QString(), false);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(OpenFlow, AnOpenRemembersTheFileAndRunsTheStepsInOrder)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Sub/Home.xqd"));
    flow->OpenDataBase(path, false);
    ASSERT_TRUE(db.IsOpen());
    // The whole list is compared, so an added, missing or moved step fails. The first three steps
    // let go of the database open until now: a refused save stops right after them. Automatic
    // saving starts after the synchronisation, and the controls come on last.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"StopTimers", "Forget", "WritePending", "AutoBackup", "Reopen",
                                                     "PasswordCheck", "Activate 0", "Sync", "StartAutoSave",
                                                     "Enable"}));
    EXPECT_EQ(host.shownPath, path);
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // "../" in the stored path is a marker for the data folder itself, not for its parent: the
    // data folder plus "Sub/Home.xqd" becomes "../Sub/Home.xqd". The list of recent files keeps
    // the path whole.
    EXPECT_EQ(settings.GetLastOpened(QString()), QStringLiteral("../Sub/Home.xqd"));
    EXPECT_EQ(settings.LoadRecentFiles().value(0), path);
    EXPECT_EQ(flow->LockedPath(), path);
}

TEST_F(OpenFlow, APathOutsideTheDataFolderIsStoredWhole)
{
    // The data folder is compared exactly: the same letters in another case are another folder.
    const QString other = dir->path() + QStringLiteral("/DATA/Home.xqd");
    MakeDatabase(other);
    flow->OpenDataBase(other, false);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(Settings::GetSettings().GetLastOpened(QString()), other);
}

TEST_F(OpenFlow, TheStartSectionFollowsTheSettings)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    // The stored section is held to 0 to 7: 9 gives 7 and -3 gives 0. With SummaryStartPage at 1
    // the stored 5 is passed over and section 0 is shown.
    struct Case {
        int summary;
        int stored;
        const char* shown;
    } cases[] = {{0, 3, "Activate 3"}, {0, 9, "Activate 7"}, {0, -3, "Activate 0"}, {1, 5, "Activate 0"}};
    for (const Case& c : cases) {
        SetSetting(QStringLiteral("Settings"), QStringLiteral("SummaryStartPage"), QString::number(c.summary));
        SetSetting(QStringLiteral("MainSettings"), QStringLiteral("ActivePanel"), QString::number(c.stored));
        host.calls.clear();
        // The same file is opened again while it is still open, and the settings are read anew
        // each time, so the values of the row take effect.
        flow->OpenDataBase(path, false);
        EXPECT_TRUE(host.Called(c.shown)) << c.summary << " " << c.stored;
    }
}

TEST_F(OpenFlow, WhoLogsInDependsOnTheUsersThePasswordAndAFreshDemo)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Family.xqd"));
    // The file is prepared through the store, without the flow: user 0 logs in, the password and
    // the second user are saved, and the database is closed so that the flow starts from a closed
    // one.
    ASSERT_EQ(db.OpenDataBase(path.toStdU16String()), 0);
    db.LoginUser(0);
    ASSERT_EQ(db.SetDataBasePassword(u"db-secret", u"hint"), vemar::TPasswordStatus::Done);
    AddUser(u"Kate");
    ASSERT_EQ(db.SaveDataBase(true), 0);
    db.CloseDataBase(true);

    // Several users: the login dialog; cancelled, the database closes.
    host.loginAnswer = false;
    // `passwordAnswer` is still true, so the flow gets past the database password and the login
    // alone decides.
    flow->OpenDataBase(path, false);
    EXPECT_TRUE(host.Called("Login"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(host.Called("Disable"));
    // The file was remembered all the same.
    EXPECT_EQ(Settings::GetSettings().LoadRecentFiles().value(0), path);

    host.calls.clear();
    host.loginAnswer = true;
    flow->OpenDataBase(path, false);
    EXPECT_TRUE(host.Called("Login"));
    EXPECT_TRUE(db.IsOpen());

    // Opened again later, not fresh: the login dialog again.
    host.calls.clear();
    flow->OpenDataBase(path, false);
    EXPECT_TRUE(host.Called("Login"));
}

TEST_F(OpenFlow, AFreshDemoCopyWithoutPasswordOpensForTheAdministratorInThisMonth)
{
    const QString demo = MakeDatabase(DataFolder() + QStringLiteral("Demo.xqd"));
    // The second argument marks the file as a fresh demo copy: password check and login are both
    // skipped, and the flow logs in user 0 by itself.
    flow->OpenDataBase(demo, true);
    EXPECT_FALSE(host.Called("Login"));
    EXPECT_FALSE(host.Called("PasswordCheck"));
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.CurrentUser(), 0u);
    const vemar::ADate today = vemar::ADate::Today();
    const vemar::ViewState& view = db.GetViewState();
    EXPECT_EQ(view.periodStart, vemar::ADate::Encode(vemar::ADate::Year(today), vemar::ADate::Month(today), 1));
    // The day after the end of the period must be a first, which makes the end the last day of its
    // month whatever the month's length: the 30th of April plus one is the 1st of May. The next
    // check ties it to the current month.
    EXPECT_EQ(vemar::ADate::Day(view.periodEnd + 1), 1);
    EXPECT_EQ(vemar::ADate::Month(view.periodEnd), vemar::ADate::Month(today));
    // The same file opened again, not fresh: the password check (which passes at once without one).
    host.calls.clear();
    flow->OpenDataBase(demo, false);
    EXPECT_TRUE(host.Called("PasswordCheck"));
}

TEST_F(OpenFlow, AWrongPasswordClosesTheDatabase)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    // The file is already open and locked when the password is asked for, so a refusal has to undo
    // both.
    host.passwordAnswer = false;
    flow->OpenDataBase(path, false);
    EXPECT_TRUE(host.Called("PasswordCheck"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(flow->LockedPath().isEmpty());
}

TEST_F(OpenFlow, ARefusedSaveKeepsTheOpenDatabase)
{
    const QString first = MakeDatabase(DataFolder() + QStringLiteral("First.xqd"));
    const QString second = MakeDatabase(DataFolder() + QStringLiteral("Second.xqd"));
    flow->OpenDataBase(first, false);
    ASSERT_TRUE(db.IsOpen());
    FailingCreates disk;
    db.SetFileEnv(&disk);
    AddTransaction(db);
    // Creating files fails from here on, after the transaction is in, so the save refused is the
    // one the flow tries when it lets go of the first file.
    disk.failCreates = true;

    host.calls.clear();
    answerYes = false;
    flow->OpenDataBase(second, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_EQ(QString::fromStdU16String(db.Path()), first);
    EXPECT_TRUE(db.IsModified());
    // The list ends where the question was answered with no: nothing that belongs to the second
    // file has run, and the lock stays with the first.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"StopTimers", "Forget", "WritePending"}));
    EXPECT_EQ(flow->LockedPath(), first);

    answerYes = true;
    // The disk still refuses, so yes means that the unsaved transaction is given up and the second
    // file opens all the same.
    flow->OpenDataBase(second, false);
    EXPECT_EQ(QString::fromStdU16String(db.Path()), second);
    EXPECT_EQ(flow->LockedPath(), second);
    // `disk` is a local and is gone before TearDown closes the database, so the database must stop
    // using it here.
    db.SetFileEnv(nullptr);
}

// After a refused save the question names the copy "Save as" wrote that holds every change, else the
// folder of change files that does; while a copy is named the change files are not asked for (that
// writes a change file and looks at the files).
TEST_F(OpenFlow, AfterARefusedSaveTheQuestionNamesTheCopyElseTheChangeFiles)
{
    const QString first = MakeDatabase(DataFolder() + QStringLiteral("First.xqd"));
    const QString second = MakeDatabase(DataFolder() + QStringLiteral("Second.xqd"));
    flow->OpenDataBase(first, false);
    ASSERT_TRUE(db.IsOpen());
    FailingCreates disk;
    db.SetFileEnv(&disk);
    AddTransaction(db);
    disk.failCreates = true;
    const QString copy = DataFolder() + QStringLiteral("Safe/First.xqd");
    const QString folder = DataFolder() + QStringLiteral("First.sync/");
    // The first row offers both a copy and a folder, so it shows which of them wins; the last
    // offers neither, and the question then says that the changes will be lost.
    const struct {
        const char* what;
        QString copy, keptIn;
        QString named;
        int folderAsked;
    } cases[] = {
        {"a copy", copy, folder, copy, 0},
        {"change files", QString(), folder, folder, 1},
        {"neither", QString(), QString(), QStringLiteral("(unsaved data will be lost)"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.copy = c.copy;
        host.keptIn = c.keptIn;
        host.keptInAsked = 0;
        boxes.clear();
        // The answer no keeps the first file open with its unsaved transaction, so each row runs
        // into the same refused save again.
        answerYes = false;
        flow->OpenDataBase(second, false);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(c.named)) << boxes[0].text.toStdString();
        EXPECT_EQ(host.keptInAsked, c.folderAsked);
        EXPECT_EQ(QString::fromStdU16String(db.Path()), first);
    }
    db.SetFileEnv(nullptr);
}

// The run after the open: a failure is a warning with what the run told, else the status text; what
// a run that went through told (change files beside the file not applied) is shown as information.
TEST_F(OpenFlow, AnUpgradeNoticeAndASynchronisationWarningAreShown)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    const struct {
        int status;
        QString told;
        // Empty means that no box may appear at all.
        std::optional<ui::TMessageKind> kind;
        QString text;
    } cases[] = {
        {3, QString(), ui::TMessageKind::Warning,
         QStringLiteral("Synchronization failed\n\nData base ID mismatch, synchronization impossible.")},
        {-11, QStringLiteral("Not written there."), ui::TMessageKind::Warning,
         QStringLiteral("Synchronization failed\n\nNot written there.")},
        {0, QStringLiteral("Not applied."), ui::TMessageKind::Information, QStringLiteral("Not applied.")},
        {0, QString(), std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        host.syncResult = c.status;
        host.syncMessage = c.told;
        boxes.clear();
        flow->OpenDataBase(path, false);
        // A failed synchronisation is told but does not close the database: it is open in every
        // row, also after 3 and -11.
        ASSERT_TRUE(db.IsOpen());
        ASSERT_EQ(boxes.size(), c.kind ? 1u : 0u);
        if (c.kind) {
            EXPECT_EQ(boxes[0].kind, *c.kind);
            EXPECT_EQ(boxes[0].text, c.text);
        }
    }
}

// A file whose schedules are far behind opens as any other, after a word that the rest of the due
// occurrences is entered step by step.
TEST_F(OpenFlow, ASchedulesBacklogIsToldAndTheDatabaseOpens)
{
    vemar::TVemarDB scratch;
    // The account goes in first because the schedule needs its id as the account to pay from.
    const uint64_t cash = scratch.AddEntry(std::make_unique<vemar::TAccount>(), 0, 1);
    auto rent = std::make_unique<vemar::TScheduledTransaction>();
    rent->schedule.kind = vemar::ScheduleRecord::kEveryNDays;
    // One occurrence a day since 1900 makes more than 43,000 due (120 years of 365 days are
    // 43,800), far beyond what is entered in one go.
    rent->schedule.stepOrDay = 1;
    rent->schedule.start = vemar::ADate::Encode(1900, 0, 1);
    rent->fromAccountId = cash;
    scratch.AddEntry(std::move(rent), 0, 1);
    vemar::OutputStream entries;
    entries.CreateMemory();
    ASSERT_TRUE(scratch.SaveEntries(entries));
    vemar::FileHeaderRecord record = vemar::FileHeaderRecord::Default();
    record.databaseId = 77;
    // The file is put together by hand: the head goes in uncompressed, then DeflateAll adds the
    // compressed entries behind it.
    const auto head = vemar::EncodeDatabaseHead(vemar::EncodeHeaderRecord(record), {});
    vemar::MemoryFile file;
    file.bytes.assign(head.begin(), head.end());
    const std::vector<uint8_t> plain = entries.TakeBytes();
    ASSERT_TRUE(vemar::DeflateAll(plain.data(), plain.size(), file));
    const QString path = DataFolder() + QStringLiteral("Behind.xqd");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<qint64>(file.bytes.size()));
    // Closing writes out what QFile still buffers; the flow would otherwise read an incomplete
    // file.
    out.close();

    flow->OpenDataBase(path, false);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_TRUE(host.Called("PasswordCheck"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Information);
    // The box holds the status text alone, without the path that a failed open adds below it.
    EXPECT_EQ(boxes[0].text, app::DbResultMessage(vemar::dbOccurrencesHeldBack));
}

TEST_F(OpenFlow, TheRatesAreDownloadedOnceADayWhenAsked)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    const int today = app::TodayCount();
    struct Case {
        int automatic;
        int last;
        bool downloads;
    } cases[] = {{0, 0, false}, {1, today - 1, true}, {1, today, false}};
    for (const Case& c : cases) {
        SetSetting(QStringLiteral("Main"), QStringLiteral("AutoUpdateExRates"), QString::number(c.automatic));
        SetSetting(QStringLiteral("Main"), QStringLiteral("LastUpdateExRates"), QString::number(c.last));
        host.calls.clear();
        flow->OpenDataBase(path, false);
        EXPECT_EQ(host.Called("DownloadRates"), c.downloads) << c.automatic << " " << c.last;
    }
}

TEST_F(OpenFlow, ADatabaseOpenInAnotherProgramIsRefusedInWords)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    const QString mine = MakeDatabase(DataFolder() + QStringLiteral("Mine.xqd"));
    flow->OpenDataBase(mine, false);
    ASSERT_TRUE(db.IsOpen());
    // Another program holds the lock: nothing changes here.
    auto other = app::TDatabaseLock::Acquire(path);
    // The lock is taken in this same process and still shuts the flow out, so it goes by the
    // object that holds it, not by the process.
    ASSERT_EQ(other->Status(), app::TDatabaseLock::TStatus::Held);
    host.calls.clear();
    flow->OpenDataBase(path, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, app::DatabaseInUseText(path));
    // Not even "StopTimers" was called: the lock is tried before anything of the open database is
    // touched, so a refusal leaves it running as it was.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(QString::fromStdU16String(db.Path()), mine);
    // Once the other program has let go, the file opens.
    other.reset();
    flow->OpenDataBase(path, false);
    EXPECT_EQ(QString::fromStdU16String(db.Path()), path);
    // Our own lock tells a second program so.
    EXPECT_EQ(app::TDatabaseLock::Acquire(path)->Status(), app::TDatabaseLock::TStatus::InUse);
    // Opening the open file again keeps its lock.
    flow->OpenDataBase(path, false);
    // A new Acquire on this path reports InUse, as just seen, so the flow has to recognise its own
    // file and go on with the lock it already holds.
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(flow->LockedPath(), path);
}

TEST(DatabaseLock, TheLockOfAProgramThatDiedIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Home.xqd"));
    // The child reports through this pipe that it has tried the lock; without it the parent could
    // get to the file first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        auto lock = app::TDatabaseLock::Acquire(path);
        const char held = lock->Status() == app::TDatabaseLock::TStatus::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause(); // killed below, holding the lock
        // _exit leaves out destructors and exit handlers, so the child's copy of `dir` cannot
        // remove the folder that the parent is still using.
        _exit(0);
    }
    char held = 0;
    // Blocks until the child has written its byte, so the next check meets a lock that is already
    // held.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(app::TDatabaseLock::Acquire(path)->Status(), app::TDatabaseLock::TStatus::InUse);
    kill(child, SIGKILL);
    // Waits until the child is really gone; kill alone returns before the system has released what
    // the process held.
    waitpid(child, nullptr, 0);
    // The dead program's lock file is still there; its lock is not.
    EXPECT_TRUE(QFileInfo::exists(app::TDatabaseLock::LockPathOf(path)));
    auto mine = app::TDatabaseLock::Acquire(path);
    EXPECT_EQ(mine->Status(), app::TDatabaseLock::TStatus::Held);
    // Letting go in the normal way also removes the lock file, unlike the death of the holder,
    // which leaves it behind.
    mine.reset();
    EXPECT_FALSE(QFileInfo::exists(app::TDatabaseLock::LockPathOf(path)));
    close(ready[0]);
    close(ready[1]);
}

TEST(StartFile, TheMarkerBelongsToStoredPathsOnly)
{
    const QString data = QStringLiteral("/home/ann/Hollowmere/");
    // A stored "../Home.xqd" or "..\Home.xqd" means a file in the data folder. The same text as an
    // argument is an ordinary relative path: from /work/here it leads to /work/Home.xqd. An
    // argument also wins over the stored path.
    struct Case {
        QStringList arguments;
        const char* stored;
        const char* expected;
    } cases[] = {
        {{}, "../Home.xqd", "/home/ann/Hollowmere/Home.xqd"},
        {{}, "..\\Home.xqd", "/home/ann/Hollowmere/Home.xqd"},
        {{}, "/srv/Home.xqd", "/srv/Home.xqd"},
        {{QStringLiteral("../Home.xqd")}, "../Other.xqd", "/work/Home.xqd"},
        {{QStringLiteral("Home.xqd")}, "", "/work/here/Home.xqd"},
        {{QStringLiteral("/srv/Home.xqd")}, "", "/srv/Home.xqd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::StartFile(c.arguments, QLatin1String(c.stored), data, QStringLiteral("/work/here")),
                  QLatin1String(c.expected))
            << c.stored;
}

TEST(StartUp, TheUpdateReminderAndTheWindowSize)
{
    const int feb7 = static_cast<int>(Clock::EncodeDate(2018, 2, 7));
    EXPECT_FALSE(app::UpdateReminderDue(feb7 - 1, 0));
    EXPECT_TRUE(app::UpdateReminderDue(feb7, 0));
    // With a reminder shown before, 30 days (100 - 70) are too few and 31 (100 - 69) are enough.
    // With 0, none shown yet, the fixed first day decides.
    EXPECT_FALSE(app::UpdateReminderDue(feb7 + 100, feb7 + 70));
    EXPECT_TRUE(app::UpdateReminderDue(feb7 + 100, feb7 + 69));
    const QSize minimum(1023, 538);
    // Width and height are held to their bounds separately: 1000 is raised to the minimum of 1023,
    // while 700 lies between 538 and 900 and stays.
    EXPECT_EQ(app::MainWindowSize(1000, 700, minimum, QSize(1400, 900)), QSize(1023, 700));
    EXPECT_EQ(app::MainWindowSize(3000, 3000, minimum, QSize(1400, 900)), QSize(1400, 900));
    // A screen narrower than the minimum: the bounds swap.
    EXPECT_EQ(app::MainWindowSize(1000, 500, minimum, QSize(800, 480)), QSize(1000, 500));
    // With the bounds swapped, the width runs from 800 to 1023 and the height from 480 to 538:
    // 1200 x 600 is cut to 1023 x 538, while 1000 x 500 above lies inside and stays.
    EXPECT_EQ(app::MainWindowSize(1200, 600, minimum, QSize(800, 480)), QSize(1023, 538));
}

} // namespace
