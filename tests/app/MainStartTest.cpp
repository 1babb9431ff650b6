// The main window's first activation and the commands that start the application's dialogs.
#include <QAction>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>

#include "AppFixture.h"
#include "app/ApplicationSettingsDialog.h"
#include "app/MainForm.h"
#include "app/MainRules.h"
#include "app/NewBaseWizard.h"
#include "app/SmallDialogs.h"
#include "app/StartDialogs.h"
#include "app/SyncDriver.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "model/Transaction.h"
#include "platform/ShellOpen.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"

namespace {

using namespace apptest;
using app::TFormMain;

// The window under test, made and activated step by step. A test writes its settings first, builds
// the window with Make, then calls FormActivate, which runs the start and its modal dialogs; URLs
// the application opens land in opened.
class MainStart : public AppFixture {
protected:
    // The base fixture comes first and the recorder after it. The callback captures this, so the
    // recorder may not outlive the fixture; it keeps each URL in opened and returns true.
    void SetUp() override
    {
        AppFixture::SetUp();
        recorder = std::make_unique<platform::TUrlRecorder>([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Undoes SetUp in reverse: the window goes while the recorder and the base fixture are still
    // there, so whatever it does on closing still meets them.
    void TearDown() override
    {
        form.reset();
        recorder.reset();
        AppFixture::TearDown();
    }
    // Builds a window and hands its ownership to form. The new window is constructed before the
    // assignment destroys an old one, so a test with two starts must call form.reset() between
    // them, or both windows live at once.
    TFormMain& Make(QStringList arguments = {})
    {
        form = std::make_unique<TFormMain>(arguments);
        return *form;
    }
    // Stores one value in the Main section. The tests call it before Make, so that the start finds
    // the value.
    void Later(const char* key, const QString& value) { SetSetting(QStringLiteral("Main"), QLatin1String(key), value); }
    // A launch after the first one, without the update reminder.
    void NotFirst()
    {
        Later("FirstLaunch", QStringLiteral("0"));
        // The reminder records its day as the same TodayCount, so today's number here means that
        // it was already asked today.
        Later("LastUpdatesCheck", QString::number(app::TodayCount()));
    }

    // Members are destroyed in reverse order, which would leave the window until after the
    // recorder; TearDown therefore resets both explicitly.
    std::unique_ptr<TFormMain> form;
    std::vector<QUrl> opened;
    std::unique_ptr<platform::TUrlRecorder> recorder;
};

TEST_F(MainStart, ADeclinedAgreementEndsTheProgramAndComesAgainNextTime)
{
    // The dialogs run modally inside FormActivate, which does not return until they close. The
    // handler that clicks has to be armed before that call.
    uitest::WhenModalOf<app::TFormLicenseAgreement>(
        [](app::TFormLicenseAgreement* f) { QTest::mouseClick(f->BtCancel, Qt::LeftButton); });
    TFormMain& f = Make();
    f.FormActivate();
    EXPECT_TRUE(f.TerminateRequested());
    EXPECT_FALSE(vemar::DataBase().IsOpen());
    // The fallback is 1, so the check holds whether the setting was never written or still says 1;
    // a 0 would mean that declining had used up the first start.
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("FirstLaunch"), 1), 1);
    EXPECT_FALSE(f.isVisible()); // closed without a close query
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainStart, AFirstStartShowsTheSettingsThenTheStartDialogWhoseNewFileIsCreated)
{
    uitest::WhenModalOf<app::TFormLicenseAgreement>(
        [](app::TFormLicenseAgreement* f) { QTest::mouseClick(f->BtOK, Qt::LeftButton); });
    // The click toggles the captions box before OK. Captions are on by default, so the toolbar
    // must change to icons only, which is checked after the activation.
    uitest::WhenModalOf<app::TFormApplicationSettings>([](app::TFormApplicationSettings* f) {
        uitest::Click(f->CBToolbarMenuCaptions);
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    // Each dialog opens from a click in the one before it, so the handlers nest: the inner one is
    // armed first, then the button that opens its dialog is clicked. The file name is given
    // without extension, and the database is expected as Family.xqd.
    uitest::WhenModalOf<app::TFormOpenDemoWizard>([this](app::TFormOpenDemoWizard* f) {
        uitest::WhenModalOf<app::TFormNewBaseWizard>([this](app::TFormNewBaseWizard* w) {
            uitest::WhenModalOf<QFileDialog>(
                [this](QFileDialog* d) { uitest::ChooseFile(d, DataFolder() + QStringLiteral("Family")); });
            QTest::mouseClick(w->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtCreate, Qt::LeftButton);
    });
    TFormMain& f = Make();
    f.FormActivate();
    EXPECT_FALSE(f.TerminateRequested());
    EXPECT_EQ(f.ToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly); // the settings took effect
    ASSERT_TRUE(vemar::DataBase().IsOpen());
    EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), DataFolder() + QStringLiteral("Family.xqd"));
    // A new database made from the start dialog turns the dialog off, its box left ticked or not.
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), -1), 0);
    EXPECT_TRUE(boxes.empty());
}

// The start after the first one: a new database made from the start dialog opens without the
// dialog, whether its box was left ticked or not; after the demo, and after a new database that was
// not made after all, the box decides. No start asks about updates: the reminder counts from the
// first start. Without the dialog the file used last opens.
TEST_F(MainStart, TheSecondStartFollowsTheStartDialogAndDoesNotAskAboutUpdates)
{
    // The values index the names array in the trace below, so both must keep the same order.
    enum class First { create, demo, createCancelled };
    // For create, shownAgain is false whatever the box says. For the demo it is the opposite of
    // untick: {demo, true} clears the box, and the second start opens Demo.xqd without a dialog.
    const struct {
        First choice;
        bool untick;
        bool shownAgain;
    } cases[] = {{First::create, false, false},         {First::create, true, false},
                 {First::demo, false, true},            {First::demo, true, false},
                 {First::createCancelled, false, true}};
    for (const auto& c : cases) {
        const char* const names[] = {"new file", "demo", "new file cancelled"};
        SCOPED_TRACE(std::string(names[static_cast<int>(c.choice)]) + (c.untick ? ", box cleared" : ", box ticked"));
        // Without a settings file each pass begins as a first start. The databases of the previous
        // pass go too: the demo is copied only when no copy exists, and Family.xqd has to come
        // from this pass.
        QFile::remove(SettingsPath());
        QFile::remove(DataFolder() + QStringLiteral("Family.xqd"));
        QFile::remove(DataFolder() + QStringLiteral("Demo.xqd"));
        boxes.clear();
        uitest::WhenModalOf<app::TFormLicenseAgreement>(
            [](app::TFormLicenseAgreement* f) { QTest::mouseClick(f->BtOK, Qt::LeftButton); });
        uitest::WhenModalOf<app::TFormApplicationSettings>(
            [](app::TFormApplicationSettings* f) { QTest::mouseClick(f->BtOk, Qt::LeftButton); });
        // Capturing c by reference is sound because FormActivate runs this handler within the same
        // pass of the loop.
        uitest::WhenModalOf<app::TFormOpenDemoWizard>([this, &c](app::TFormOpenDemoWizard* f) {
            if (c.untick)
                uitest::Click(f->CBOpenThisDialog);
            if (c.choice == First::demo) {
                QTest::mouseClick(f->BtOpenDemo, Qt::LeftButton);
                return;
            }
            const bool cancel = c.choice == First::createCancelled;
            // Armed only on the create path. The demo choice has returned by now, and no wizard
            // opens there.
            uitest::WhenModalOf<app::TFormNewBaseWizard>([this, cancel](app::TFormNewBaseWizard* w) {
                if (cancel) {
                    QTest::mouseClick(w->BtCancel, Qt::LeftButton);
                    return;
                }
                uitest::WhenModalOf<QFileDialog>(
                    [this](QFileDialog* d) { uitest::ChooseFile(d, DataFolder() + QStringLiteral("Family")); });
                QTest::mouseClick(w->BtOk, Qt::LeftButton);
            });
            QTest::mouseClick(f->BtCreate, Qt::LeftButton);
        });
        Make().FormActivate();
        // Only the cancelled wizard leaves the first start without an open database; the demo and
        // the new file both open one.
        ASSERT_EQ(vemar::DataBase().IsOpen(), c.choice != First::createCancelled);
        // Kept for the second start, which must reopen this file when no dialog shows. After a
        // cancelled wizard it is not compared, since that case expects the dialog and then the
        // demo.
        const QString first = QString::fromStdU16String(vemar::DataBase().Path());
        if (c.choice == First::create) {
            EXPECT_EQ(first, DataFolder() + QStringLiteral("Family.xqd"));
        }
        // Ends the first run before the second window is built. Make alone would construct the
        // second window while the first still existed.
        form.reset();
        EXPECT_TRUE(boxes.empty());

        // Counts the start dialogs that show and chooses the demo in each.
        struct StartDialogWatch : QObject {
            int shown = 0;
            bool ticked = false;
            // An event filter on the application sees every widget's Show event, so it can also
            // prove that the dialog did not appear, with shown staying 0. It returns false to let
            // the events go on to their receivers.
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (auto* f = qobject_cast<app::TFormOpenDemoWizard*>(o); f != nullptr && e->type() == QEvent::Show) {
                    ++shown;
                    ticked = f->CBOpenThisDialog->isChecked();
                    // The Show event arrives while the dialog is still opening. The queued click
                    // runs later, from the dialog's own event loop, when it can close the dialog
                    // normally.
                    QMetaObject::invokeMethod(f->BtOpenDemo, "click", Qt::QueuedConnection);
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        Make().FormActivate();
        qApp->removeEventFilter(&watch);
        EXPECT_EQ(watch.shown, c.shownAgain ? 1 : 0);
        // ticked stays false when no dialog shows. When one does, its box must still be ticked,
        // because a cleared box would have kept it away; one expected value therefore covers both
        // outcomes.
        EXPECT_EQ(watch.ticked, c.shownAgain);
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
        ASSERT_TRUE(vemar::DataBase().IsOpen());
        // Traced: {create, false} shows no dialog and reopens Family.xqd, while {createCancelled,
        // false} shows it, and the watch chooses the demo, so Demo.xqd is open.
        EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()),
                  c.shownAgain ? DataFolder() + QStringLiteral("Demo.xqd") : first);
        form.reset();
    }
}

TEST_F(MainStart, TheInstalledProgramShowsNoAgreement)
{
    // A mode.dat holding one zero byte makes run mode 0, the installed program. It must exist
    // before the window is built, since the mode is checked right after Make.
    QFile mode(ProgramFolder() + QStringLiteral("mode.dat"));
    ASSERT_TRUE(mode.open(QIODevice::WriteOnly));
    mode.write(QByteArray(1, '\0'));
    mode.close();
    // Counts agreements that show (and declines them).
    struct AgreementWatch : QObject {
        int shown = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<app::TFormLicenseAgreement*>(o)) {
                ++shown;
                // Rejecting the agreement keeps the test from hanging in a modal dialog if one
                // does appear; the count then reports the failure.
                QMetaObject::invokeMethod(o, "reject", Qt::QueuedConnection);
            }
            return false;
        }
    } agreements;
    qApp->installEventFilter(&agreements);
    // An installed program skips the agreement, but its first start still shows the settings
    // dialog. Cancelling that dialog does not stop the start: the database given as argument
    // opens.
    uitest::WhenModalOf<app::TFormApplicationSettings>(
        [](app::TFormApplicationSettings* f) { QTest::mouseClick(f->BtCancel, Qt::LeftButton); });
    // The installed program keeps its settings and data in the user's folders: here, a home of the test's own.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // Both variables are changed before the window is built, so that the settings folder resolves
    // inside the test's directory; the check on GetSettingsFolder confirms it.
    qputenv("HOME", QFile::encodeName(dir->path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->path() + QStringLiteral("/home/.config")));
    QDir().mkpath(dir->path() + QStringLiteral("/home/.config"));
    const QString path = MakeDatabase(dir->path() + QStringLiteral("/Home.xqd"));
    TFormMain& f = Make({path});
    EXPECT_EQ(GetRunMode(), 0);
    EXPECT_TRUE(GetSettingsFolder().startsWith(dir->path()));
    f.FormActivate();
    qApp->removeEventFilter(&agreements);
    EXPECT_EQ(agreements.shown, 0);
    EXPECT_TRUE(vemar::DataBase().IsOpen());
    // The window goes while HOME still points into the test's directory, so anything written at
    // closing stays there. Only then are the mode file and the environment put back.
    form.reset();
    QFile::remove(ProgramFolder() + QStringLiteral("mode.dat"));
    // The mode is read again once the file is gone, so that mode 0 does not stay in force for
    // later tests in this process.
    ReadRunMode();
    qputenv("HOME", home);
    // qgetenv gives an empty array for a variable that was not set, so an empty value is restored
    // by unsetting the variable.
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

// Settings that are there but cannot be read (a folder where the file belongs) are no first start:
// no agreement and no settings dialog, the user is told where they are, the program runs on its
// defaults, and nothing is written over them.
TEST_F(MainStart, UnreadableSettingsAreToldAndLeftAsTheyAre)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    const QString settings = SettingsPath();
    // The file has to go first, because mkpath cannot make a folder where a file of that name
    // stands. The file kept inside makes the folder non-empty, so a simple removal of the folder
    // would fail, and its loss would show.
    QFile::remove(settings);
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile kept(settings + QStringLiteral("/kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Counts both first-start dialogs with one number and rejects them, so that an unexpected one
    // fails the check instead of blocking the test.
    struct DialogWatch : QObject {
        int shown = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && (qobject_cast<app::TFormLicenseAgreement*>(o) ||
                                              qobject_cast<app::TFormApplicationSettings*>(o))) {
                ++shown;
                QMetaObject::invokeMethod(o, "reject", Qt::QueuedConnection);
            }
            return false;
        }
    } dialogs;
    qApp->installEventFilter(&dialogs);
    TFormMain& f = Make({path});
    f.FormActivate();
    qApp->removeEventFilter(&dialogs);
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_FALSE(f.TerminateRequested());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The settings could not be read from:")));
    EXPECT_TRUE(boxes[0].text.contains(QDir::toNativeSeparators(settings)));
    EXPECT_TRUE(vemar::DataBase().IsOpen());
    // The window is destroyed before the folder is checked, so that writes made at closing are
    // covered as well.
    form.reset();
    EXPECT_TRUE(QFileInfo(settings).isDir());
    EXPECT_TRUE(QFile::exists(settings + QStringLiteral("/kept")));
}

TEST_F(MainStart, TheUpdateReminderRecordsTheDayWhateverTheAnswer)
{
    // FirstLaunch is 0 but LastUpdatesCheck is left unset, so the reminder is due. NotFirst would
    // set today's count and silence it.
    Later("FirstLaunch", QStringLiteral("0"));
    Later("OpenBaseWizard", QStringLiteral("0"));
    answerYes = false;
    TFormMain& f = Make({MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"))});
    f.FormActivate();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, QStringLiteral("Check for updates? (Internet connection required)"));
    // The answer was no, yet today's count is stored: the reminder does not ask again the same
    // day. No page was opened either.
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("LastUpdatesCheck"), 0), app::TodayCount());
    EXPECT_TRUE(opened.empty());
    answerYes = true;
    f.Action(QStringLiteral("BtOpenUpdatesPage"))->trigger();
    ASSERT_EQ(opened.size(), 1u);
}

TEST_F(MainStart, SyncNowWhileSynchronisationIsOffOpensItsDialogAndOtherwiseCopiesTheDatabase)
{
    NotFirst();
    Later("OpenBaseWizard", QStringLiteral("0"));
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    TFormMain& f = Make({path});
    f.FormActivate();
    vemar::TDataBase& db = vemar::DataBase();
    ASSERT_TRUE(db.IsOpen());

    const QString shared = dir->path() + QStringLiteral("/Share/Home.xqd");
    QDir().mkpath(dir->path() + QStringLiteral("/Share"));
    // The shared file starts as a copy of the open database, made before the new transaction
    // below. That transaction can therefore reach it only through a synchronisation.
    ASSERT_EQ(db.SaveDataBaseCopy(shared.toStdU16String()), 0);
    // With synchronisation off the command opens this dialog; enabling it and typing the shared
    // path sets up the second trigger, which has no dialog to answer.
    uitest::WhenModalOf<app::TFormAutoSynchronize>([&shared](app::TFormAutoSynchronize* s) {
        uitest::Click(s->CBEnabled);
        QTest::keyClicks(s->EdFileName, shared);
        QTest::mouseClick(s->BtOk, Qt::LeftButton);
    });
    f.Action(QStringLiteral("BtSyncNow"))->trigger();
    EXPECT_TRUE(boxes.empty());

    // Now on: Sync now makes a full run, the copy of the database going on its own thread.
    const uint64_t id = AddTransaction(db, 9);
    f.Action(QStringLiteral("BtSyncNow"))->trigger();
    EXPECT_TRUE(boxes.empty());
    // A separate database object reads the shared file from disk, so the transaction is found in
    // the file and not in the open database's memory.
    vemar::TDataBase copy;
    ASSERT_EQ(copy.OpenDataBase(shared.toStdU16String()), 0);
    EXPECT_NE(copy.FindEntry(id, vemar::tblTransactions), nullptr);
    EXPECT_TRUE(f.AutoSyncTimer->isActive());
    EXPECT_FALSE(f.StatusPanels[1]->text().isEmpty());
}

TEST_F(MainStart, OpeningAnotherDatabaseWritesThePendingChangesFirst)
{
    NotFirst();
    Later("OpenBaseWizard", QStringLiteral("0"));
    const QString home = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    const QString other = MakeDatabase(DataFolder() + QStringLiteral("Other.xqd"));
    TFormMain& f = Make({home});
    f.FormActivate();
    vemar::TDataBase& db = vemar::DataBase();
    // Taken now, because db is the application's one database object and will describe Other.xqd
    // after the switch.
    const uint64_t databaseId = db.Header().databaseId;
    const QString local = app::ChangeFolderOf(home);
    // Counted first, since change files may already be there; the test expects exactly one more.
    const int before = app::ListSyncFiles(local, databaseId).size();
    const uint64_t id = AddTransaction(db);
    // The save at the close fails, and the database closes anyway: the change lives on in the change
    // file written before (once a save holds it, a change file beside a file not synchronised goes).
    ASSERT_TRUE(QFile::setPermissions(home, QFileDevice::ReadOwner));
    answerYes = true;
    f.OpenDataBase(other, false);
    ASSERT_EQ(QString::fromStdU16String(db.Path()), other);
    EXPECT_EQ(app::ListSyncFiles(local, databaseId).size(), before + 1);
    ASSERT_TRUE(QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The file itself could not take the transaction while it was read-only. Finding it after
    // reopening shows that the change file was read back in.
    f.OpenDataBase(home, false);
    EXPECT_NE(db.FindEntry(id, vemar::tblTransactions), nullptr);
}

TEST_F(MainStart, ABackupIsMadeBeforeTheFileOpens)
{
    NotFirst();
    Later("OpenBaseWizard", QStringLiteral("0"));
    const QString home = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    TFormMain& f = Make({home});
    f.FormActivate();
    // Exactly one file is expected after one start, named after the database with a suffix behind
    // "Home.xqd.".
    const QStringList backups = QDir(DataFolder() + QStringLiteral("Backup")).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].startsWith(QStringLiteral("Home.xqd.")));
}

TEST_F(MainStart, HelpAndAboutComeFromTheHelpMenu)
{
    NotFirst();
    Later("OpenBaseWizard", QStringLiteral("0"));
    TFormMain& f = Make({MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"))});
    f.FormActivate();
    // BtHelp is only checked for being enabled; the other three commands are also triggered below.
    for (const char* name : {"BtHelp", "BtOpenHelpPage", "BtOpenHomePage", "BtAbout"})
        EXPECT_TRUE(f.Action(QLatin1String(name))->isEnabled()) << name;
    f.Action(QStringLiteral("BtOpenHomePage"))->trigger();
    f.Action(QStringLiteral("BtOpenHelpPage"))->trigger();
    ASSERT_EQ(opened.size(), 2u);
    // URLs are recorded in the order of the triggers: the home page is at index 0, the help page
    // at index 1.
    EXPECT_TRUE(opened[1].toString().endsWith(QStringLiteral("/support.html")));
    uitest::WhenModalOf<app::TAboutBox>([](app::TAboutBox* a) { QTest::mouseClick(a->BtOk, Qt::LeftButton); });
    f.Action(QStringLiteral("BtAbout"))->trigger();
}

} // namespace
