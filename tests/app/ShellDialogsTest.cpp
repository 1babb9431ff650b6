// The settings dialog, the start dialog, the synchronisation dialog, the About box and the agreement,
// driven through their real controls.
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/ApplicationSettings.h"
#include "app/ApplicationSettingsDialog.h"
#include "app/HelpPages.h"
#include "app/SmallDialogs.h"
#include "app/StartDialogs.h"
#include "app/SyncSet.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "platform/ShellOpen.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"

namespace {

using namespace apptest;

// Gives the dialog tests an installed pair of languages, a database that stays closed unless the
// test calls OpenDatabase, and a recorder that catches each address meant for the desktop.
class Dialogs : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        QDir().mkpath(ProgramFolder() + QStringLiteral("Lang"));
        // The files stay empty: their names are enough to fill the language list, which the
        // settings test expects to hold these two.
        for (const char* name : {"English.txt", "Russian.txt"}) {
            QFile f(ProgramFolder() + QStringLiteral("Lang/") + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Catches the addresses from its construction until TearDown resets it. Returning true
        // reports the page as shown; the test of a page that cannot be shown uses one that returns
        // false.
        recorder = std::make_unique<platform::TUrlRecorder>([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        db.CloseDataBase(true);
        recorder.reset();
        AppFixture::TearDown();
    }
    // A failed ASSERT in here leaves this helper alone, not the test that called it; the failure
    // is still recorded.
    void OpenDatabase()
    {
        const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
        ASSERT_EQ(db.OpenDataBase(path.toStdU16String()), 0);
    }
    // Selects the old text first so that the keys replace it. Real key presses are sent because a
    // text set by code does not raise the signals of an edit by the user.
    static void Type(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }

    vemar::TDataBase db;
    std::vector<QUrl> opened;
    std::unique_ptr<platform::TUrlRecorder> recorder;
};

TEST_F(Dialogs, SettingsShowWhatIsStoredHeldToItsRange)
{
    SetSetting(QStringLiteral("Main"), QStringLiteral("LocaleFileName"), QStringLiteral("Lang/English.txt"));
    // Above the largest size the dialog offers: 20 is shown as 13 further down. The backup time of
    // 7 is likewise brought back to index 2.
    SetSetting(QStringLiteral("Main"), QStringLiteral("FontSize"), QStringLiteral("20"));
    SetSetting(QStringLiteral("Settings"), QStringLiteral("BackupTime"), QStringLiteral("7"));
    Settings::CreateSettings(SettingsPath()); // reads the font size anew
    OpenDatabase();
    db.SetFirstDayOfWeek(9);
    app::TFormApplicationSettings form(nullptr, &db);
    // Fills the controls without running the dialog, so they can be read here directly, with no
    // modal loop.
    form.Prepare();
    // The stored "Lang/English.txt" is shown without its folder and extension.
    EXPECT_EQ(form.CBLanguage->currentText(), QStringLiteral("English"));
    EXPECT_EQ(form.CBLanguage->count(), 2);
    EXPECT_EQ(form.CBFontSize->currentText(), QStringLiteral("13"));
    EXPECT_EQ(form.CBFirstDayOfWeek->currentIndex(), 0); // a value out of range shows Monday
    EXPECT_EQ(form.CBBackupTime->currentIndex(), 2);
    // Nothing is stored for these three boxes, so they show the defaults: captions and backup on,
    // the summary as start page off.
    EXPECT_TRUE(form.CBToolbarMenuCaptions->isChecked());
    EXPECT_TRUE(form.CBBackup->isChecked());
    EXPECT_FALSE(form.CBSummaryStartPage->isChecked());
}

TEST_F(Dialogs, SettingsAreStoredOnOkAndTheExampleFollowsTheDateFormat)
{
    OpenDatabase();
    app::TFormApplicationSettings form(nullptr, &db);
    // The callback has to be registered before Execute, which does not return until the dialog is
    // closed. It therefore has to close the dialog itself, here with OK at its end; the other
    // dialog tests work the same way.
    uitest::WhenModalOf<app::TFormApplicationSettings>([this](app::TFormApplicationSettings* f) {
        Type(f->CBDateFormat, QStringLiteral("yyyy-MM-dd"));
        // The example has changed while the dialog is still open, so it follows the typing and
        // does not wait for OK.
        EXPECT_EQ(f->LbDateFormatExample->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        Type(f->CBDecimalSeparator, QStringLiteral(","));
        Type(f->CBThousandSeparator, QStringLiteral(" "));
        f->CBFontSize->setCurrentIndex(1);
        f->CBFirstDayOfWeek->setCurrentIndex(6);
        // A click flips the box: the captions go from their default of on to a stored "0", the
        // summary start page from off to "1".
        uitest::Click(f->CBToolbarMenuCaptions);
        uitest::Click(f->CBSummaryStartPage);
        f->CBBackupTime->setCurrentIndex(0);
        // A folder inside the data folder is stored with the marker, as "../Saves", though the
        // whole path was entered.
        f->EdBackupFolder->setText(DataFolder() + QStringLiteral("Saves"));
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute());
    EXPECT_TRUE(boxes.empty());
    auto text = [this](const char* section, const char* key) { return SettingText(QLatin1String(section), QLatin1String(key)); };
    EXPECT_EQ(text("Settings", "DateFormat"), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(text("Settings", "DecimalSeparator"), QStringLiteral(","));
    EXPECT_EQ(text("Settings", "ThousandSeparator"), QStringLiteral(" "));
    EXPECT_EQ(text("Main", "FontSize"), QStringLiteral("8"));
    EXPECT_EQ(text("Main", "FirstDayOfWeek"), QStringLiteral("6"));
    // The first day of the week goes to two places, the settings and the open database, and both
    // have to agree.
    EXPECT_EQ(db.FirstDayOfWeek(), 6);
    EXPECT_EQ(text("Settings", "ToolbarMenuCaptions"), QStringLiteral("0"));
    EXPECT_EQ(text("Settings", "SummaryStartPage"), QStringLiteral("1"));
    EXPECT_EQ(text("Settings", "BackupTime"), QStringLiteral("0"));
    EXPECT_EQ(text("Settings", "BackupFolder"), QStringLiteral("../Saves"));
    // The new separators hold at once for the settings in use, without creating them again: 1234.5
    // with two decimals gives "1 234,50".
    EXPECT_EQ(Settings::GetSettings().FormatAmount(1234.5, 2), QStringLiteral("1 234,50"));
}

// An OK that leaves the first day of the week as it was changes nothing in the database: the same day
// stamped anew would win the next merge over another computer's later choice.
TEST_F(Dialogs, AnOkThatKeepsTheFirstDayOfWeekLeavesTheDatabaseAlone)
{
    OpenDatabase();
    // Taken before the dialog runs; the stamps must compare equal afterwards, which shows that OK
    // did not stamp the header anew.
    const vemar::TDataBase::THeaderStamps stamps = db.HeaderStamps();
    app::TFormApplicationSettings form(nullptr, &db);
    uitest::WhenModalOf<app::TFormApplicationSettings>([](app::TFormApplicationSettings* f) {
        // Another setting is changed, so OK has something to store while the first day of the week
        // stays as it was.
        f->CBFontSize->setCurrentIndex(1);
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute());
    EXPECT_TRUE(db.HeaderStamps() == stamps);
    EXPECT_FALSE(db.ChangedOutsideJournal());
}

// The date format list offers the format in use, once, chosen; picked back from the list after
// another was typed, it is what OK stores.
TEST_F(Dialogs, TheDateFormatListOffersTheFormatInUse)
{
    const QStringList offered{"dd/MM/yy", "MM/dd/yy", "dd.MM.yyyy", "d/M/yy", "d-MMM-yyyy"};
    // "dd.MM.yyyy" is already among the offered formats and would be listed twice if the format in
    // use were simply added; the other two are not offered and have to be added.
    for (const QString& inUse : {QStringLiteral("d MMM yyyy"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        SCOPED_TRACE(inUse.toStdString());
        SetSetting(QStringLiteral("Settings"), QStringLiteral("DateFormat"), inUse);
        // The settings are created again so that the format just written to the file is the one in
        // use when the dialog is built.
        Settings::CreateSettings(SettingsPath());
        // The database is not open in this test: the dialog has to work on the settings alone.
        app::TFormApplicationSettings form(nullptr, &db);
        uitest::WhenModalOf<app::TFormApplicationSettings>([&](app::TFormApplicationSettings* f) {
            QStringList items;
            for (int i = 0; i < f->CBDateFormat->count(); ++i)
                items << f->CBDateFormat->itemText(i);
            EXPECT_EQ(items.count(inUse), 1) << items.join(QStringLiteral(", ")).toStdString();
            for (const QString& format : offered)
                EXPECT_TRUE(items.contains(format)) << format.toStdString();
            EXPECT_EQ(f->CBDateFormat->currentText(), inUse);
            EXPECT_EQ(f->CBDateFormat->currentIndex(), items.indexOf(inUse));
            Type(f->CBDateFormat, QStringLiteral("MM/dd/yy"));
            f->CBDateFormat->setCurrentIndex(items.indexOf(inUse)); // chosen back from the list
            QTest::mouseClick(f->BtOk, Qt::LeftButton);
        });
        ASSERT_TRUE(form.Execute());
        EXPECT_EQ(SettingText(QStringLiteral("Settings"), QStringLiteral("DateFormat")), inUse);
    }
}

TEST_F(Dialogs, EqualSeparatorsAndAnUnreadableDateFormatAreRefused)
{
    app::TFormApplicationSettings form(nullptr, &db);
    uitest::WhenModalOf<app::TFormApplicationSettings>([this](app::TFormApplicationSettings* f) {
        Type(f->CBDecimalSeparator, QStringLiteral(","));
        Type(f->CBThousandSeparator, QStringLiteral(","));
        // A refused OK leaves the dialog open with Execute still running, so the callback can go
        // on, correct the entry and press again.
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("The decimal separator and the thousand separator must differ."));
        EXPECT_TRUE(f->isVisible());
        // The separators differ from here on, so the refusals that follow can come from the date
        // format alone.
        Type(f->CBThousandSeparator, QStringLiteral("."));
        // A format has to name day, month and year: "dd/MM" lacks the year, "dd/dd/yyyy" the
        // month, and "yy" both day and month.
        for (const char* format : {"dd/MM", "dd/dd/yyyy", "", "yy"}) {
            Type(f->CBDateFormat, QLatin1String(format));
            QTest::mouseClick(f->BtOk, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible()) << format;
        }
        // Each refused press of OK adds one box: one for the separators and four for the formats.
        EXPECT_EQ(boxes.size(), 5u);
        Type(f->CBDateFormat, QStringLiteral("d-MMM-yyyy"));
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute());
    EXPECT_EQ(SettingText(QStringLiteral("Settings"), QStringLiteral("DateFormat")), QStringLiteral("d-MMM-yyyy"));
    EXPECT_TRUE(app::DateFormatReadsBack(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(app::DateFormatReadsBack(QStringLiteral("MM/dd/yy")));
    // "MM/yyyy" has no day, so a date written with it could not be read back as the same date.
    EXPECT_FALSE(app::DateFormatReadsBack(QStringLiteral("MM/yyyy")));
}

TEST_F(Dialogs, CancelStoresNothingAndTheBackupFolderIsBrowsed)
{
    app::TFormApplicationSettings form(nullptr, &db);
    QDir().mkpath(DataFolder() + QStringLiteral("Saves"));
    const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
    QDir().mkpath(elsewhere);
    uitest::WhenModalOf<app::TFormApplicationSettings>([&](app::TFormApplicationSettings* f) {
        // The browse button is an action inside the edit field, with no member of its own to reach
        // it by, so it is looked up by its object name.
        QAction* browse = f->EdBackupFolder->findChild<QAction*>(QStringLiteral("BtBrowseBackupFolder"));
        ASSERT_NE(browse, nullptr);
        // Registered before the trigger, because the trigger runs the file dialog modally inside
        // the settings dialog and comes back when that one is closed.
        uitest::WhenModalOf<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(DataFolder() + QStringLiteral("Saves"));
            d->selectFile(DataFolder() + QStringLiteral("Saves"));
            // QFileDialog declares accept as protected, while it is public in QDialog; the call is
            // virtual, so through the base it still reaches the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
        browse->trigger();
        // A chosen folder inside the data folder is shown with the "../" marker at once; the one
        // chosen next lies outside it and keeps its whole path.
        EXPECT_EQ(f->EdBackupFolder->text(), QStringLiteral("../Saves"));
        uitest::WhenModalOf<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(elsewhere);
            d->selectFile(elsewhere);
            static_cast<QDialog*>(d)->accept();
        });
        browse->trigger();
        EXPECT_EQ(f->EdBackupFolder->text(), elsewhere);
        Type(f->CBDateFormat, QStringLiteral("yyyy/MM/dd"));
        QTest::mouseClick(f->BtCancel, Qt::LeftButton);
    });
    // Both the typed format and the browsed folder must be missing from the settings: browsing
    // fills the field, and nothing is written before OK.
    EXPECT_FALSE(form.Execute());
    EXPECT_TRUE(SettingText(QStringLiteral("Settings"), QStringLiteral("DateFormat")).isEmpty());
    EXPECT_TRUE(SettingText(QStringLiteral("Settings"), QStringLiteral("BackupFolder")).isEmpty());
}

TEST_F(Dialogs, TheStartDialogOffersTheDemoOrANewFileAndRemembersItsBox)
{
    // The order of the rows matters, as the setting carries over: the second row clears the box
    // and stores 0, and the third, which leaves the box alone, must still find 0.
    struct Case {
        const char* press; // "demo", "create", "escape"
        bool uncheck;
        // True for a new file alone; opening the demo and leaving with Escape both give false.
        bool result;
        int stored;
    } cases[] = {{"create", false, true, 1}, {"demo", true, false, 0}, {"escape", false, false, 0}};
    for (const Case& c : cases) {
        app::TFormOpenDemoWizard wizard;
        uitest::WhenModalOf<app::TFormOpenDemoWizard>([&c](app::TFormOpenDemoWizard* w) {
            EXPECT_EQ(w->CBOpenThisDialog->text(), QStringLiteral("Open this dialog on next startup"));
            if (c.uncheck)
                uitest::Click(w->CBOpenThisDialog);
            if (QLatin1String(c.press) == QLatin1String("create"))
                QTest::mouseClick(w->BtCreate, Qt::LeftButton);
            else if (QLatin1String(c.press) == QLatin1String("demo"))
                QTest::mouseClick(w->BtOpenDemo, Qt::LeftButton);
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(wizard.Execute(), c.result) << c.press;
        EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), -1), c.stored) << c.press;
    }
    // The help page opens beside it.
    ASSERT_EQ(opened.size(), 3u);
    // The address is a local file below the program folder, in English because the test sets no
    // language. Each of the three runs of the dialog asked for one page.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(ProgramFolder() + QStringLiteral("Help/help_en.html")));
}

TEST_F(Dialogs, TheSynchronisationDialogChecksTheFileBeforeItStores)
{
    OpenDatabase();
    const QString id = QString::number(db.Header().databaseId);
    // Made as a database of its own, so its id differs and the dialog must refuse it. The copy
    // saved from the open database carries the same id and is accepted.
    const QString strange = MakeDatabase(dir->path() + QStringLiteral("/Strange.xqd"));
    const QString copy = dir->path() + QStringLiteral("/Copy.xqd");
    ASSERT_EQ(db.SaveDataBaseCopy(copy.toStdU16String()), 0);

    app::TFormAutoSynchronize form(nullptr, &db);
    uitest::WhenModalOf<app::TFormAutoSynchronize>([&](app::TFormAutoSynchronize* f) {
        EXPECT_FALSE(f->CBEnabled->isChecked());
        EXPECT_FALSE(f->EdFileName->isEnabled());
        EXPECT_TRUE(f->CBAutomaticSync->isChecked());
        uitest::Click(f->CBEnabled);
        EXPECT_TRUE(f->EdFileName->isEnabled());
        QTest::keyClicks(f->EdFileName, strange);
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Data base ID mismatch, synchronization impossible."));
        EXPECT_TRUE(f->isVisible());
        // Cleared first, since the keys would otherwise be added behind the refused path.
        f->EdFileName->clear();
        QTest::keyClicks(f->EdFileName, copy);
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute());
    // The settings of a synchronised database are filed under its id: the path under the id
    // itself, the two switches under the id with "_enabled" and "_automatic" added.
    EXPECT_EQ(SettingText(QStringLiteral("Synchronization"), id), copy);
    EXPECT_EQ(SettingInt(QStringLiteral("Synchronization"), id + QStringLiteral("_enabled"), 0), 1);
    EXPECT_EQ(SettingInt(QStringLiteral("Synchronization"), id + QStringLiteral("_automatic"), 0), 1);

    // Switched off: automatic is stored off too, whatever its box shows.
    app::TFormAutoSynchronize again(nullptr, &db);
    uitest::WhenModalOf<app::TFormAutoSynchronize>([](app::TFormAutoSynchronize* f) {
        uitest::Click(f->CBEnabled);
        QTest::mouseClick(f->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(again.Execute());
    // The fallback of -1 tells a stored 0 from a key that is missing; a fallback of 0 would let
    // both pass.
    EXPECT_EQ(SettingInt(QStringLiteral("Synchronization"), id + QStringLiteral("_enabled"), -1), 0);
    EXPECT_EQ(SettingInt(QStringLiteral("Synchronization"), id + QStringLiteral("_automatic"), -1), 0);
}

// A shared file that cannot be opened is named, with the reason, and nothing is stored.
TEST_F(Dialogs, TheSynchronisationDialogNamesTheSharedFileItCannotOpenAndWhy)
{
    OpenDatabase();
    const QString id = QString::number(db.Header().databaseId);
    const QString share = dir->path() + QStringLiteral("/Share");
    ASSERT_TRUE(QDir().mkpath(share));
    const struct {
        const char* what;
        QString path;
        const char* reason;
    } cases[] = {
        {"nothing typed", QString(), "No file is chosen: choose the shared copy of this database."},
        {"no file there", share + QStringLiteral("/Home.xqd"), "There is no file at this path."},
        {"a folder", share, "This is a folder, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // The message is built from the failure, the path on a line of its own in the platform's
        // spelling, a blank line and the reason. With nothing typed the line for the path is left
        // out.
        const QString expected = QStringLiteral("Can't open file") +
                                 (c.path.isEmpty() ? QString() : u'\n' + QDir::toNativeSeparators(c.path)) +
                                 QStringLiteral("\n\n") + QString::fromUtf8(c.reason);
        app::TFormAutoSynchronize form(nullptr, &db);
        uitest::WhenModalOf<app::TFormAutoSynchronize>([&](app::TFormAutoSynchronize* f) {
            uitest::Click(f->CBEnabled);
            f->EdFileName->clear();
            QTest::keyClicks(f->EdFileName, c.path);
            QTest::mouseClick(f->BtOk, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible());
            // The refusal keeps the dialog open, so it has to be cancelled for Execute to return;
            // Execute then gives false and nothing is stored.
            QTest::mouseClick(f->BtCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(form.Execute());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
        // Compares just the beginning, so the message may say more after the reason.
        EXPECT_TRUE(boxes[0].text.startsWith(expected)) << boxes[0].text.toStdString();
        EXPECT_EQ(SettingInt(QStringLiteral("Synchronization"), id + QStringLiteral("_enabled"), 0), 0);
    }
}

// In a copy of a synchronised file (every copy shares the database id) that stays apart, the dialog
// shows synchronisation off and its OK leaves the file it was set up for as it was; ticking the box
// there lets the copy take part, and clearing it again lets only the copy go.
TEST_F(Dialogs, InACopyKeptApartTheSynchronisationDialogLeavesTheSetUpFileAlone)
{
    OpenDatabase();
    const QString home = QString::fromStdU16String(db.Path());
    const uint64_t id = db.Header().databaseId;
    const QString shared = dir->path() + QStringLiteral("/Share/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(dir->path() + QStringLiteral("/Share")));
    ASSERT_EQ(db.SaveDataBaseCopy(shared.toStdU16String()), 0);
    // Sets synchronisation up for the first file, before the copy exists. The copy shares its id,
    // so both meet the same stored settings, and TSyncSet needs the path as well to tell them
    // apart.
    app::TSyncSet(id, home).Store(true, shared, true);
    const QString copy = DataFolder() + QStringLiteral("Copy of Home.xqd");
    ASSERT_EQ(db.SaveDataBaseCopy(copy.toStdU16String()), 0);
    // The dialog works on the database that is open, so the first file is closed and the copy
    // opened in its place.
    ASSERT_EQ(db.CloseDataBase(true), 0);
    ASSERT_EQ(db.OpenDataBase(copy.toStdU16String()), 0);
    app::TSyncSet(id, copy).KeepApart();

    // The steps build on each other: the part the copy plays after one row is what the next dialog
    // shows. Kept apart it shows off, an OK changes nothing, a tick joins the copy, and the dialog
    // then shows on until the box is cleared again.
    const struct {
        const char* what;
        bool shownOn;
        bool click;
        app::TSyncPart copyAfter;
    } steps[] = {
        {"OK as shown", false, false, app::TSyncPart::KeptApart},
        {"ticked", false, true, app::TSyncPart::Joined},
        {"cleared again", true, true, app::TSyncPart::KeptApart},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        app::TFormAutoSynchronize form(nullptr, &db);
        uitest::WhenModalOf<app::TFormAutoSynchronize>([&step, &shared](app::TFormAutoSynchronize* f) {
            EXPECT_EQ(f->CBEnabled->isChecked(), step.shownOn);
            // The shared path is shown even while the box is off, as it comes from the settings of
            // the file that was set up.
            EXPECT_EQ(f->EdFileName->text(), shared);
            if (step.click)
                uitest::Click(f->CBEnabled);
            QTest::mouseClick(f->BtOk, Qt::LeftButton);
        });
        ASSERT_TRUE(form.Execute());
        // boxes[0] is read just when the check fails, and then there is a box; with an empty list
        // the text behind << is not evaluated.
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        EXPECT_EQ(app::TSyncSet(id, copy).Part(), step.copyAfter);
        // Checked after every step, since each OK writes settings filed under the id that both
        // files share.
        EXPECT_EQ(app::TSyncSet(id, home).Part(), app::TSyncPart::SetUpHere);
        EXPECT_EQ(app::TSyncSet(id, home).SharedFile(), shared);
    }
}

TEST_F(Dialogs, TheAgreementAndTheAboutBox)
{
    // Escape has to count as a refusal, just like the Cancel button; the OK button alone gives
    // true.
    struct Case {
        bool accept;
        bool escape;
    } cases[] = {{true, false}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        app::TFormLicenseAgreement agreement;
        uitest::WhenModalOf<app::TFormLicenseAgreement>([&c](app::TFormLicenseAgreement* f) {
            EXPECT_TRUE(f->Text->isReadOnly());
            if (c.escape)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                QTest::mouseClick(c.accept ? f->BtOK : f->BtCancel, Qt::LeftButton);
        });
        EXPECT_EQ(agreement.Execute(), c.accept);
    }
    app::TAboutBox about;
    EXPECT_EQ(about.ProductName->text(), QStringLiteral("Hollowmere"));
    EXPECT_EQ(about.LbVersion->text(), GetVersionString(true));
    // Three dots, so the version is written with four parts.
    EXPECT_EQ(about.LbVersion->text().count(u'.'), 3);
    // The signal is raised directly, because the box is not shown here and its link cannot be
    // clicked.
    Q_EMIT about.CompanyURL->linkActivated(app::HomePageAddress());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(app::HomePageAddress()));
}

TEST_F(Dialogs, APageTheDesktopCannotShowIsToldWithItsAddress)
{
    // Made while the fixture's recorder is still in place, it takes over the requests; false
    // reports that the desktop could not show the page.
    platform::TUrlRecorder refusing([this](const QUrl& url) {
        opened.push_back(url);
        return false;
    });
    app::OpenHomePage(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("https://hollowmere.org/"))) << boxes[0].text.toStdString();
    // Beside the start dialog the help opens without a word when nothing shows it.
    QDir().mkpath(app::HelpFolder());
    // The page has to exist, because a missing one is reported before the desktop is asked and
    // this test is about the desktop refusing.
    QFile help(app::HelpFolder() + QStringLiteral("help_en.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    // With true a page that cannot be shown is passed over in silence, so the single box is still
    // the one for the home page; the same call without it adds the second.
    app::OpenHelp(nullptr, true);
    EXPECT_EQ(boxes.size(), 1u);
    app::OpenHelp(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.contains(app::HelpFolder() + QStringLiteral("help_en.html")));
    // One request for the home page and two for the help: each is recorded although it was
    // refused.
    EXPECT_EQ(opened.size(), 3u);
}

// The help's page on backups tells what putting a backup back does with synchronisation set up, and
// how to go back then.
TEST(Help, TheBackupsPageTellsHowToGoBackWithSynchronisation)
{
    // Reads the help page of the project itself, from a folder that the build passes in as a
    // string macro, not from the fixture's program folder.
    QFile file(QStringLiteral(HOLLOWMERE_HELP_FOLDER "/help_en.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(file.readAll());
    const qsizetype start = help.indexOf(QStringLiteral("<h2>Backups</h2>"));
    ASSERT_GE(start, 0);
    // Cuts out the one section, so that a phrase elsewhere in the help does not count. The search
    // for the next heading starts one character further on, or it would find the section's own
    // heading again.
    const QString page = help.mid(start, help.indexOf(QStringLiteral("<h2>"), start + 1) - start);
    for (const char* told : {"With synchronisation set up", "comes back", "switch synchronisation off first",
                             "Tools &gt; Synchronization", "File &gt; Save as", "new folder",
                             "switch synchronisation on again"})
        EXPECT_TRUE(page.contains(QLatin1String(told))) << told;
}

TEST_F(Dialogs, HelpAndPagesFollowTheLanguage)
{
    struct Case {
        const char* file;
        const char* help;
        const char* support;
    } cases[] = {{"Lang/Portuguese.txt", "help_pt.html", "/pt/support.html"},
                 {"Lang/russian.txt", "help_ru.html", "ru.hollowmere.org/support.html"},
                 {"Lang/Swedish.txt", "help_en.html", "hollowmere.org/support.html"}};
    for (const Case& c : cases) {
        const app::TLanguagePages pages = app::PagesOfLanguage(QLatin1String(c.file));
        EXPECT_EQ(pages.helpFile, QLatin1String(c.help));
        EXPECT_TRUE(pages.supportPage.endsWith(QLatin1String(c.support))) << pages.supportPage.toStdString();
    }
    // The last argument decides about the platform: 0 adds "platform=desktop", 4 leaves it out.
    EXPECT_EQ(app::UpdateQuery(QStringLiteral("5.0"), QStringLiteral("123"), 0),
              QStringLiteral("version=5.0&build=123&platform=desktop"));
    EXPECT_EQ(app::UpdateQuery(QStringLiteral("5.0"), QStringLiteral("123"), 4), QStringLiteral("version=5.0&build=123"));
    // No help installed: said in words, nothing opened.
    QFile::remove(app::HelpFolder() + QStringLiteral("help_en.html"));
    app::OpenHelp(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(app::HelpFolder()));
    EXPECT_TRUE(opened.empty());
    // Installed in English only: the English page for any language.
    QDir().mkpath(app::HelpFolder());
    QFile english(app::HelpFolder() + QStringLiteral("help_en.html"));
    // Opening for writing creates an empty file, which is enough: HelpFileFor goes by whether the
    // page exists, not by what it holds.
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.close();
    EXPECT_EQ(app::HelpFileFor(QStringLiteral("Lang/German.txt")), app::HelpFolder() + QStringLiteral("help_en.html"));
    app::OpenUpdatesPage(nullptr);
    // One address in all: neither the missing help page nor the HelpFileFor call above opened
    // anything.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toString().contains(QStringLiteral("update.php?version=")));
}

} // namespace
