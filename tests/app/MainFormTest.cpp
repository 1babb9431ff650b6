#include <QFile>
#include <functional>
#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileDialog>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <qpa/qwindowsysteminterface.h>
#include <set>

#include "AppFixture.h"
#include "app/AccessKeys.h"
#include "app/MainCommands.h"
#include "app/MainForm.h"
#include "app/MainRules.h"
#include "app/NewBaseWizard.h"
#include "app/StartDialogs.h"
#include "app/SyncSet.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "model/Transaction.h"
#include "platform/CaptionText.h"
#include "platform/ElidedLabel.h"
#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "store/file/DatabaseFile.h"
#include "store/file/FileEnv.h"
#include "support/ui/ScreenSize.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/interchange/CsvExportDialog.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/interchange/OfxImportDialog.h"
#include "ui/interchange/QifExportDialog.h"
#include "ui/interchange/QifImportDialog.h"
#include "ui/lists/CurrencyListDialog.h"
#include "ui/lists/DownloadRatesDialog.h"

namespace {

using namespace apptest;
using app::TFormMain;

// A section that writes down every call the main window makes on it.
class RecordingSection : public ui::TSectionFrame {
public:
    RecordingSection(QWidget* owner, int index, std::vector<std::string>& log)
        : ui::TSectionFrame(owner), index_(index), log_(log)
    {
        log_.push_back("construct " + std::to_string(index));
    }
    void Init() override { Note("Init"); }
    void Localize() override { Note("Localize"); }
    void Activate() override { Note("Activate"); }
    void Print() override { Note("Print"); }
    void ExecuteCommand(int tag) override { Note("Command" + std::to_string(tag)); }
    void Deinit() override { Note("Deinit"); }
    QString SettingsSection() const override { return QStringLiteral("Recording"); }

private:
    void Note(const std::string& what) { log_.push_back(what + " " + std::to_string(index_)); }
    int index_;
    std::vector<std::string>& log_;
};

// The three roads on which the open database closes after a failed save: the window closes, another
// database opens, a new one is made.
enum class Leaving { closeWindow, openAnother, makeNew };

const char* RoadName(Leaving road)
{
    switch (road) {
    case Leaving::closeWindow: return "closing the window";
    case Leaving::openAnother: return "opening another database";
    case Leaving::makeNew: return "making a new database";
    }
    return "";
}

class MainWindow : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        SetStartedBefore();
    }
    void TearDown() override
    {
        form.reset();
        AppFixture::TearDown();
    }

    // A main window with recording sections, not yet activated.
    TFormMain& Make(QStringList arguments = {})
    {
        form = std::make_unique<TFormMain>(arguments, [this](QWidget* owner) {
            std::array<ui::TSectionFrame*, ui::kSectionCount> frames{};
            for (int index : {1, 3, 4, 0, 2, 5, 7, 6})
                frames[index] = new RecordingSection(owner, index, log);
            return frames;
        });
        return *form;
    }
    // Made, activated and with a database open.
    TFormMain& Opened()
    {
        const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
        TFormMain& f = Make({path});
        f.FormActivate();
        EXPECT_TRUE(vemar::DataBase().IsOpen());
        log.clear();
        return f;
    }
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }

    // Waits until the file the window writes beside itself is written; false when that never ends.
    static bool SaveEnded(TFormMain& f)
    {
        return QTest::qWaitFor([&f] { return !f.Saving(); }, 60000);
    }
    // File > Save, waited for.
    static bool SaveAndWait(TFormMain& f)
    {
        f.Action(QStringLiteral("BtSave"))->trigger();
        return SaveEnded(f);
    }
    // Takes the road, answers No to the question the failed save asks and gives its text; the database
    // stays open.
    QString AskedWhenLeaving(TFormMain& f, Leaving road, const QString& other)
    {
        boxes.clear();
        answerYes = false;
        switch (road) {
        case Leaving::closeWindow:
            f.show();
            EXPECT_FALSE(f.close());
            break;
        case Leaving::openAnother: f.OpenDataBase(other, false); break;
        case Leaving::makeNew: f.Action(QStringLiteral("BtNewBase"))->trigger(); break;
        }
        EXPECT_TRUE(vemar::DataBase().IsOpen());
        if (boxes.size() != 1u || boxes[0].kind != ui::TMessageKind::Question) {
            ADD_FAILURE() << "no one question when " << RoadName(road) << " (" << boxes.size() << " boxes)";
            return {};
        }
        return boxes[0].text;
    }
    // The start of the question after a failed save while change files beside the database at path
    // hold every change it does not.
    static QString KeptInChangeFiles(const QString& path)
    {
        return QStringLiteral("Failed to save file. Close anyway? The changes that were not saved are kept in change "
                              "files beside the file, and come back into it the next time it is opened here:\n") +
               QDir::toNativeSeparators(app::ChangeFolderOf(path)) + u'\n';
    }
    // A save that failed told the user so, in one error box.
    void ExpectNotSavedBox() const
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The database was not saved."))) << boxes[0].text.toStdString();
    }

    std::vector<std::string> log;
    std::unique_ptr<TFormMain> form;
};

TEST_F(MainWindow, TheMenusAndTheToolbarAreTheCommandTable)
{
    TFormMain& f = Make();
    f.Localize();
    // Every command of the table is one action or menu of that name, caption, shortcut and tag, in
    // the menu the table names, in the table's order.
    std::map<QString, int> position;
    for (const app::TCommand& c : app::MainCommands()) {
        if (c.kind == app::TCommandKind::Separator) {
            ++position[QLatin1String(c.menu)];
            continue;
        }
        const QString name = QLatin1String(c.objectName);
        SCOPED_TRACE(name.toStdString());
        QAction* action = c.kind == app::TCommandKind::Menu ? f.Menu(name)->menuAction() : f.Action(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(app::ShownCaption(action->text()), QString::fromUtf8(c.english));
        EXPECT_FALSE(app::AccessKey(action->text()).isNull()) << "no access letter: " << action->text().toStdString();
        EXPECT_EQ(action->shortcut(), c.shortcut ? QKeySequence(QLatin1String(c.shortcut)) : QKeySequence());
        if (c.kind == app::TCommandKind::Item) {
            EXPECT_EQ(action->data().toInt(), c.tag);
        }
        const QList<QAction*> siblings =
            c.menu ? f.Menu(QLatin1String(c.menu))->actions() : f.menuBar()->actions();
        const int index = position[c.menu ? QLatin1String(c.menu) : QString()]++;
        ASSERT_LT(index, siblings.size());
        EXPECT_EQ(siblings[index], action);
    }
    // The toolbar: its buttons by name, with their captions, running the shared actions.
    QList<QAction*> buttons = f.ToolBar1->actions();
    ASSERT_EQ(buttons.size(), static_cast<int>(app::MainToolButtons().size()));
    int i = 0;
    for (const app::TToolButton& b : app::MainToolButtons()) {
        QAction* action = buttons[i++];
        if (!b.objectName) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action, f.Action(QLatin1String(b.command)));
        EXPECT_EQ(action->iconText(), QString::fromUtf8(b.english));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(b.english));
        EXPECT_EQ(f.ToolBar1->widgetForAction(action)->objectName(), QLatin1String(b.objectName));
        EXPECT_FALSE(action->icon().isNull()) << b.objectName;
    }
    EXPECT_EQ(app::ShownCaption(f.Action(QStringLiteral("BtEventsView"))->text()), QStringLiteral("Events and tasks"));
    EXPECT_EQ(f.Action(QStringLiteral("BtEventsView"))->iconText(), QStringLiteral("Events"));
}

// Every menu and menu item has an access letter of its own within its menu, and Alt with a menu's
// letter opens it; Alt+C stays the calculator's. So in a language whose file marks no letter but
// for two captions, whose marks the toolbar does not show.
TEST_F(MainWindow, AltAndAMenusLetterOpenIt)
{
    const auto expectOwnLetters = [](TFormMain& f) {
        std::vector<QList<QAction*>> menus = {f.menuBar()->actions()};
        for (QAction* top : f.menuBar()->actions()) menus.push_back(top->menu()->actions());
        for (const QList<QAction*>& items : menus) {
            std::set<char16_t> letters;
            for (QAction* item : items) {
                if (item->isSeparator()) continue;
                const QChar key = app::AccessKey(item->text());
                ASSERT_FALSE(key.isNull()) << "no letter: " << item->text().toStdString();
                EXPECT_TRUE(letters.insert(key.unicode()).second) << "a letter twice: " << item->text().toStdString();
            }
        }
        for (QAction* top : f.menuBar()->actions()) EXPECT_NE(app::AccessKey(top->text()), QChar(u'c'));
    };
    const auto expectAltOpens = [](TFormMain& f) {
        for (QAction* top : f.menuBar()->actions()) {
            const QChar key = app::AccessKey(top->text());
            if (key.isNull()) {
                ADD_FAILURE() << "no letter: " << top->text().toStdString();
                continue;
            }
            QTest::keyClick(f.windowHandle(), static_cast<char>(key.toLatin1()), Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == top->menu(); }))
                << "Alt+" << QString(key).toStdString() << " for " << top->text().toStdString();
            top->menu()->close();
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        }
    };
    {
        TFormMain& f = Opened();
        f.Localize();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QStringList titles;
        for (QAction* top : f.menuBar()->actions()) titles << top->text();
        EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Directories", "&Tools", "&Help"}));
        expectOwnLetters(f);
        expectAltOpens(f);
        form.reset();
    }
    QDir(ProgramFolder()).mkpath(QStringLiteral("Lang"));
    QFile lang(ProgramFolder() + QStringLiteral("Lang/Deutsch.txt"));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write("1030 = \"Datei\";\n34 = \"Bearbeiten\";\n12010 = \"Ansicht\";\n1119 = \"Verzeichnisse\";\n"
               "1063 = \"E&xtras\";\n12 = \"Hilfe\";\n1101 = \"&\xC3\x9C" "bersicht\";\n");
    lang.close();
    SetSetting(QStringLiteral("Main"), QStringLiteral("LocaleFileName"), QStringLiteral("Lang/Deutsch.txt"));
    TFormMain& f = Opened();
    f.Localize();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QStringList titles;
    for (QAction* top : f.menuBar()->actions()) titles << top->text();
    EXPECT_EQ(titles, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Verzeichnisse", "E&xtras", "&Hilfe"}));
    expectOwnLetters(f);
    expectAltOpens(f);
    QAction* overview = f.Action(QStringLiteral("BtTodayView"));
    EXPECT_EQ(app::ShownCaption(overview->text()), QStringLiteral("\u00DCbersicht"));
    EXPECT_EQ(overview->iconText(), QStringLiteral("\u00DCbersicht")) << "the toolbar shows no mark";
    EXPECT_EQ(overview->toolTip(), QStringLiteral("\u00DCbersicht"));
}

// A toolbar caption of the language file that holds an "&" (written "&&", or before no letter) shows
// it on its button as on its tooltip, and marks no letter there.
TEST_F(MainWindow, AToolbarCaptionShowsItsAmpersand)
{
    QDir(ProgramFolder()).mkpath(QStringLiteral("Lang"));
    QFile lang(ProgramFolder() + QStringLiteral("Lang/Deutsch.txt"));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write("1005 = \"Konten && Gruppen\";\n1007 = \"Kategorien & Co\";\n1003 = \"&W\xC3\xA4hrungen\";\n");
    lang.close();
    SetSetting(QStringLiteral("Main"), QStringLiteral("LocaleFileName"), QStringLiteral("Lang/Deutsch.txt"));
    TFormMain& f = Opened();
    f.Localize();
    const struct {
        const char* button;
        QString shown;
    } cases[] = {
        {"BtAccounts", QStringLiteral("Konten & Gruppen")},
        {"BtCategories", QStringLiteral("Kategorien & Co")},
        {"BtCurrencies", QStringLiteral("W\u00E4hrungen")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const auto* button = f.ToolBar1->findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(platform::PaintedCaption(button->text()), c.shown) << button->text().toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), c.shown);
    }
}

TEST_F(MainWindow, FramesAreBuiltInConstructionOrderAndInitialisedOnceInInitOrder)
{
    TFormMain& f = Make();
    EXPECT_EQ(Calls("construct"), (std::vector<std::string>{"construct 1", "construct 3", "construct 4", "construct 0",
                                                             "construct 2", "construct 5", "construct 7",
                                                             "construct 6"}));
    f.FormActivate();
    f.FormActivate();
    EXPECT_EQ(Calls("Init"), (std::vector<std::string>{"Init 1", "Init 6", "Init 0", "Init 2", "Init 3", "Init 4",
                                                        "Init 5", "Init 7"}));
    EXPECT_EQ(Calls("Localize").size(), 8u);
}

TEST_F(MainWindow, ActivatingShowsOneSectionAndRemembersIt)
{
    TFormMain& f = Opened();
    f.ActivatePanel(4);
    f.ActivatePanel(4);
    EXPECT_EQ(Calls("Activate"), (std::vector<std::string>{"Activate 4", "Activate 4"}));
    EXPECT_EQ(f.Sections->currentWidget(), f.Frame(4));
    EXPECT_TRUE(f.Action(QStringLiteral("BtLoansView"))->isChecked());
    EXPECT_EQ(SettingInt(QStringLiteral("MainSettings"), QStringLiteral("ActivePanel"), -1), 4);

    log.clear();
    f.ActivatePanel(-1);
    EXPECT_TRUE(Calls("Activate").empty());
    for (int s = 0; s < ui::kSectionCount; ++s)
        EXPECT_FALSE(f.Frame(s)->isVisibleTo(&f)) << s;
    for (QAction* view : f.Menu(QStringLiteral("BtViewMode"))->actions())
        EXPECT_FALSE(view->isChecked());
    EXPECT_EQ(SettingInt(QStringLiteral("MainSettings"), QStringLiteral("ActivePanel"), -1), 4);

    // The toolbar's section button goes through the same road.
    QTest::mouseClick(f.ToolBar1->findChild<QToolButton*>(QStringLiteral("BtCalendar")), Qt::LeftButton);
    EXPECT_EQ(f.ActiveSection(), 2);
    EXPECT_TRUE(f.Action(QStringLiteral("BtCalendarView"))->isChecked());
}

TEST_F(MainWindow, CommandsGoToTheVisibleSectionOnly)
{
    TFormMain& f = Opened();
    f.ActivatePanel(-1);
    f.Action(QStringLiteral("BtAddEntry"))->trigger();
    f.Action(QStringLiteral("BtPrint"))->trigger();
    EXPECT_TRUE(Calls("Command").empty());
    EXPECT_TRUE(Calls("Print").empty());
    f.ActivatePanel(1);
    struct Case {
        const char* action;
        int tag;
    } cases[] = {{"BtAddEntry", 1}, {"BtCopyEntry", 2}, {"BtEditEntry", 3}, {"BtDeleteEntry", 4},
                 {"BtPreviousInterval", 5}, {"BtNextInterval", 6}, {"BtSearch", 7}};
    for (const Case& c : cases)
        f.Action(QLatin1String(c.action))->trigger();
    f.Action(QStringLiteral("BtPrint"))->trigger();
    EXPECT_EQ(Calls("Command"), (std::vector<std::string>{"Command1 1", "Command2 1", "Command3 1", "Command4 1",
                                                           "Command5 1", "Command6 1", "Command7 1"}));
    EXPECT_EQ(Calls("Print"), std::vector<std::string>{"Print 1"});
}

TEST_F(MainWindow, CommandsFollowWhetherADatabaseIsOpenAndWhoWorks)
{
    TFormMain& f = Make();
    f.Localize();
    std::function<bool(const char*)> enabled = [&f](const char* name) { return f.Action(QLatin1String(name))->isEnabled(); };
    std::function<bool(const char*)> menuEnabled = [&f](const char* name) {
        return f.Menu(QLatin1String(name))->menuAction()->isEnabled();
    };
    for (const char* name : {"BtSave", "BtSaveAs", "BtPrint", "BtSetPassword", "BtTodayView", "BtMenuUsers",
                             "BtAddEntry", "BtUndo", "BtImport", "BtExport"})
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"BtNewBase", "BtOpenBase", "BtExit"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : {"BtEdit", "BtViewMode", "BtDirectories", "BtTools"})
        EXPECT_FALSE(menuEnabled(name)) << name;
    EXPECT_TRUE(menuEnabled("BtFile"));
    EXPECT_TRUE(menuEnabled("BtHelpMenu"));
    EXPECT_TRUE(menuEnabled("BtReopenMenu"));

    // Opened by the argument of the command line.
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    form.reset();
    TFormMain& g = Make({path});
    g.FormActivate();
    ASSERT_TRUE(vemar::DataBase().IsOpen());
    enabled = [&g](const char* name) { return g.Action(QLatin1String(name))->isEnabled(); };
    menuEnabled = [&g](const char* name) { return g.Menu(QLatin1String(name))->menuAction()->isEnabled(); };
    for (const char* name : {"BtSave", "BtSaveAs", "BtPrint", "BtSetPassword", "BtTodayView", "BtMenuUsers",
                             "BtAddEntry", "BtImport", "BtExport"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : {"BtEdit", "BtViewMode", "BtDirectories", "BtTools"})
        EXPECT_TRUE(menuEnabled(name)) << name;

    // A user other than the Administrator may not open the users dialog.
    vemar::TUser user;
    user.name = u"Kate";
    vemar::TPasswordStatus status;
    vemar::DataBase().SetDataBasePassword(u"db", u"");
    const std::u16string password = u"pw";
    const uint64_t kate = vemar::DataBase().SaveUser(user, true, &password, status);
    ASSERT_TRUE(vemar::DataBase().LoginUser(kate));
    g.EnableControls(true);
    EXPECT_FALSE(enabled("BtMenuUsers"));
    EXPECT_TRUE(enabled("BtSave"));
}

TEST_F(MainWindow, TheEditMenuNamesTheStepsToUndoAndRedo)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    AddTransaction(db, 5);
    f.BtEditClick(nullptr);
    EXPECT_EQ(f.Action(QStringLiteral("BtUndo"))->text(), QStringLiteral("&Undo add")) << "its letter kept";
    EXPECT_TRUE(f.Action(QStringLiteral("BtUndo"))->isEnabled());
    EXPECT_EQ(f.Action(QStringLiteral("BtRedo"))->text(), QStringLiteral("&Redo"));
    EXPECT_FALSE(f.Action(QStringLiteral("BtRedo"))->isEnabled());

    log.clear();
    f.Action(QStringLiteral("BtUndo"))->trigger();
    EXPECT_EQ(f.Action(QStringLiteral("BtRedo"))->text(), QStringLiteral("&Redo add"));
    EXPECT_TRUE(f.Action(QStringLiteral("BtRedo"))->isEnabled());
    EXPECT_FALSE(Calls("Activate").empty()); // the section shows the undone state
}

// Undo and Redo follow every change of the store, wherever it was made (a section, a dialog), without
// the Edit menu being opened.
TEST_F(MainWindow, UndoAndRedoFollowEveryChangeOfTheStore)
{
    TFormMain& f = Opened();
    f.Localize();
    f.show();
    QAction* undo = f.Action(QStringLiteral("BtUndo"));
    QAction* redo = f.Action(QStringLiteral("BtRedo"));
    EXPECT_FALSE(undo->isEnabled());
    AddTransaction(vemar::DataBase(), 5); // as a section stores a change
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo->isEnabled(); }));
    EXPECT_EQ(app::ShownCaption(undo->text()), QStringLiteral("Undo add"));
    EXPECT_FALSE(redo->isEnabled());

    // The Edit menu's items, as the keyboard reaches them.
    undo->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return redo->isEnabled(); }));
    EXPECT_FALSE(undo->isEnabled());
    redo->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo->isEnabled(); }));
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(MainWindow, TheReopenMenuListsTheRecentFiles)
{
    TFormMain& f = Make();
    QMenu* reopen = f.Menu(QStringLiteral("BtReopenMenu"));
    ASSERT_EQ(reopen->actions().size(), 1);
    EXPECT_EQ(reopen->actions()[0]->objectName(), QStringLiteral("OpenNone"));
    EXPECT_EQ(reopen->actions()[0]->text(), QStringLiteral("<none>"));
    EXPECT_FALSE(reopen->actions()[0]->isEnabled());

    for (int i = 0; i < 6; ++i)
        Settings::GetSettings().AddRecentFile(DataFolder() + QStringLiteral("db%1.xqd").arg(i));
    f.UpdateReopenMenu();
    const QList<QAction*> items = reopen->actions();
    ASSERT_EQ(items.size(), 6);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(items[n]->objectName(), QStringLiteral("OpenLast_%1").arg(n));
        // Numbered, the number its access letter.
        EXPECT_EQ(items[n]->text(), QStringLiteral("&%1 ").arg(n + 1) + DataFolder() + QStringLiteral("db%1.xqd").arg(5 - n));
    }
    EXPECT_EQ(items[5]->objectName(), QStringLiteral("ClearLastOpened"));
    EXPECT_EQ(items[5]->text(), QStringLiteral("&Clear"));

    // A recent file opens by its item.
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("db4.xqd"));
    items[1]->trigger();
    EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), path);

    reopen->actions().back()->trigger();
    ASSERT_EQ(reopen->actions().size(), 1);
    EXPECT_EQ(reopen->actions()[0]->objectName(), QStringLiteral("OpenNone"));
}

// A recent file whose name holds an "&" shows it as typed; the item's number stays its access letter,
// and the item opens that file.
TEST_F(MainWindow, ARecentFileShowsItsAmpersandsAsTyped)
{
    TFormMain& f = Make();
    const QStringList names = {QStringLiteral("Marks & Spencer.xqd"), QStringLiteral("R&&D.xqd"),
                               QStringLiteral("Tom&")};
    for (const QString& name : names) Settings::GetSettings().AddRecentFile(DataFolder() + name);
    f.UpdateReopenMenu();
    const QList<QAction*> items = f.Menu(QStringLiteral("BtReopenMenu"))->actions();
    ASSERT_EQ(items.size(), names.size() + 1);
    for (int n = 0; n < names.size(); ++n) {
        const QString path = DataFolder() + names[names.size() - 1 - n];
        EXPECT_EQ(platform::PaintedCaption(items[n]->text()), QStringLiteral("%1 ").arg(n + 1) + path);
        EXPECT_EQ(QKeySequence::mnemonic(items[n]->text()), QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + n)));
    }
    const QString path = MakeDatabase(DataFolder() + names[1]);
    items[1]->trigger();
    EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), path);
}

// Deep in long folder names, a file named shortly, named at length (wider than half the room a
// path has, yet narrower than the room), and named longer than the whole room.
struct LongPathFiles {
    QString folder;
    QString shortName;
    QString longName;
    QString tooLongName;
};

LongPathFiles MakeLongPathFiles(const QString& dataFolder, const QFontMetrics& metrics, int room)
{
    LongPathFiles files;
    files.folder = dataFolder;
    for (int i = 0; i < 6; ++i)
        files.folder += QStringLiteral("Household papers and statements of the year %1/").arg(2020 + i);
    files.shortName = QStringLiteral("Family budget.xqd");
    const QStringList words = QStringLiteral("with a rather long file name for testing the menu").split(u' ');
    QString name = QStringLiteral("household budget");
    const auto grow = [&](int width) {
        for (int i = 0; metrics.horizontalAdvance(name + QStringLiteral(".xqd")) < width; ++i)
            name += u' ' + words[i % words.size()];
        return name + QStringLiteral(".xqd");
    };
    files.longName = grow(room * 3 / 5);
    files.tooLongName = grow(room * 5 / 4);
    return files;
}

// A recent file deep in long folder names: its item keeps the whole file name and the path's start
// with "…" between them, no wider than half the screen, however much of that the name takes; only
// a name wider than that on its own is cut, in its middle, its start and extension kept. The item
// opens the whole path.
TEST_F(MainWindow, ARecentFileInALongPathKeepsItsNameWithinHalfTheScreen)
{
    TFormMain& f = Make();
    QMenu* reopen = f.Menu(QStringLiteral("BtReopenMenu"));
    const int room = platform::MenuNameWidth(*reopen) * 3 / 2;
    const LongPathFiles files = MakeLongPathFiles(DataFolder(), reopen->fontMetrics(), room);
    ASSERT_TRUE(QDir().mkpath(files.folder));
    ASSERT_GT(reopen->fontMetrics().horizontalAdvance(files.longName), room / 2);
    for (const QString& name : {files.shortName, files.longName, files.tooLongName}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = MakeDatabase(files.folder + name);
        Settings::GetSettings().AddRecentFile(path);
        f.UpdateReopenMenu();
        QAction* item = reopen->actions().front();
        const QString shown = platform::PaintedCaption(item->text());
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(reopen->fontMetrics().horizontalAdvance(shown.mid(2)), room);
        if (name != files.tooLongName) {
            EXPECT_TRUE(shown.endsWith(u'/' + name)) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(QStringLiteral("1 ") + DataFolder().left(4))) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("1 \u2026/household budget with"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(name.right(12))) << shown.toStdString();
        }
        item->trigger();
        EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), path);
    }
}

// A file deep in long folder names, on a screen of 1024 x 768: the status bar shows the path's start
// and the file's whole name with "…" between them, the whole path in its tool tip, and the path asks
// the window for no width.
TEST_F(MainWindow, TheStatusBarKeepsTheNameOfAFileInALongPath)
{
    const uitest::ScopedScreenSize screen(QSize(1024, 768));
    TFormMain& f = Opened();
    f.resize(1024, 740);
    f.show();
    QCoreApplication::processEvents();
    auto* panel = dynamic_cast<platform::TElidedLabel*>(f.StatusPanels[2]);
    ASSERT_NE(panel, nullptr);
    const LongPathFiles files = MakeLongPathFiles(DataFolder(), panel->fontMetrics(), panel->contentsRect().width());
    ASSERT_TRUE(QDir().mkpath(files.folder));
    for (const QString& name : {files.shortName, files.longName}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = MakeDatabase(files.folder + name);
        f.OpenDataBase(path, false);
        ASSERT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), path);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->text(), path);
        EXPECT_EQ(panel->toolTip(), path);
        const QString shown = panel->ShownText();
        EXPECT_TRUE(shown.endsWith(u'/' + name)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(DataFolder().left(4))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(panel->geometry().right(), f.statusBar()->contentsRect().right());
        EXPECT_LE(f.minimumSizeHint().width(), 1023);
    }
}

TEST_F(MainWindow, TheStatusBarShowsWhoWorksTheLastSynchronisationAndTheFile)
{
    TFormMain& f = Opened();
    f.Localize();
    EXPECT_EQ(f.StatusPanels[0]->text(), QStringLiteral("Administrator"));
    EXPECT_EQ(f.StatusPanels[2]->text(), QString::fromStdU16String(vemar::DataBase().Path()));
    // Never synchronised, or synchronisation switched off: an empty panel.
    EXPECT_TRUE(f.StatusPanels[1]->text().isEmpty());
    const QString id = QString::number(vemar::DataBase().Header().databaseId);
    SetSetting(QStringLiteral("Synchronization"), id + QStringLiteral("_LastDate"), QStringLiteral("45000500"));
    f.UpdateStatusBar();
    EXPECT_TRUE(f.StatusPanels[1]->text().isEmpty());
    SetSetting(QStringLiteral("Synchronization"), id + QStringLiteral("_enabled"), QStringLiteral("1"));
    // Set up for another file of this id (a copy shares it): this one is not kept in step.
    SetSetting(QStringLiteral("Synchronization"), id + QStringLiteral("_Database"), DataFolder() + QStringLiteral("Other.xqd"));
    f.UpdateStatusBar();
    EXPECT_TRUE(f.StatusPanels[1]->text().isEmpty());
    SetSetting(QStringLiteral("Synchronization"), id + QStringLiteral("_Database"),
               QFileInfo(QString::fromStdU16String(vemar::DataBase().Path())).canonicalFilePath());
    f.UpdateStatusBar();
    EXPECT_TRUE(f.StatusPanels[1]->text().startsWith(QStringLiteral("Last sync: ")));
    EXPECT_TRUE(f.StatusPanels[1]->text().endsWith(QStringLiteral(" 12:00")));
    EXPECT_GT(f.StatusPanels[1]->width(), 0);
}

TEST_F(MainWindow, AFailedSaveIsToldAndKeepsTheDataOpen)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    FailingCreates disk;
    db.SetFileEnv(&disk);
    const uint64_t id = AddTransaction(db, 12);
    disk.failCreates = true;

    ASSERT_TRUE(SaveAndWait(f));
    ASSERT_NO_FATAL_FAILURE(ExpectNotSavedBox());
    EXPECT_TRUE(db.IsOpen());
    EXPECT_NE(db.FindEntry(id, vemar::tblTransactions), nullptr);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Hollowmere ") + GetVersionString(false));

    // The automatic save leaves a lasting warning in the status bar instead, until a save succeeds.
    boxes.clear();
    f.AutoSaveTimerTimer();
    ASSERT_TRUE(SaveEnded(f));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(f.LbSaveWarning->isHidden());
    EXPECT_TRUE(f.LbSaveWarning->text().startsWith(QStringLiteral("Automatic save failed")));
    disk.failCreates = false;
    f.AutoSaveTimerTimer();
    ASSERT_TRUE(SaveEnded(f));
    EXPECT_TRUE(f.LbSaveWarning->isHidden());
    db.SetFileEnv(nullptr);
}

// A save onto a full disk says that the disk is full; the file on disk stays as it was and the
// changes stay open for the next save.
TEST_F(MainWindow, ASaveOntoAFullDiskSaysTheDiskIsFull)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray onDisk = before.readAll();
    before.close();
    FailingCreates disk;
    db.SetFileEnv(&disk);
    const uint64_t id = AddTransaction(db, 12);
    disk.diskFull = true;

    ASSERT_TRUE(SaveAndWait(f));
    ASSERT_NO_FATAL_FAILURE(ExpectNotSavedBox());
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("There is no space left on the disk."))) << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("Can't open file")));
    EXPECT_TRUE(boxes[0].text.endsWith(path));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), onDisk);
    EXPECT_NE(db.FindEntry(id, vemar::tblTransactions), nullptr);

    disk.diskFull = false;
    boxes.clear();
    ASSERT_TRUE(SaveAndWait(f));
    EXPECT_TRUE(boxes.empty());
    db.SetFileEnv(nullptr);
}

// A save where nothing can be written says what happened, and so do the automatic save's warning
// and the close question after it: a folder removed while the program runs (the real file system;
// no word of a file on disk, which went with the folder), a read-only disk, a folder the user may
// not write in (the file on disk stays as it was).
TEST_F(MainWindow, ASaveWhereNothingCanBeWrittenSaysWhyAndSoDoesTheCloseQuestion)
{
    const struct {
        const char* what;
        vemar::FileFault fault; // none: the database's folder is removed
        const char* reason;
    } cases[] = {
        {"removed folder", vemar::FileFault::none, "The folder of the file no longer exists"},
        {"read-only disk", vemar::FileFault::readOnly, "is on a disk that is read-only"},
        {"no permission", vemar::FileFault::denied, "You have no permission to write in the folder"},
    };
    const QString keptFile = QStringLiteral("the file on disk was not changed");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const QString folder = DataFolder() + QStringLiteral("Away/");
        const QString path = MakeDatabase(folder + QStringLiteral("Home.xqd"));
        TFormMain& f = Make({path});
        f.FormActivate();
        ASSERT_TRUE(vemar::DataBase().IsOpen());
        f.Localize();
        vemar::TDataBase& db = vemar::DataBase();
        FailingCreates disk;
        db.SetFileEnv(&disk);
        const uint64_t id = AddTransaction(db, 12);
        const bool removed = c.fault == vemar::FileFault::none;
        if (removed) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        } else {
            disk.failCreates = true;
            disk.createFault = c.fault;
        }
        const QString reason = QString::fromUtf8(c.reason);

        ASSERT_TRUE(SaveAndWait(f));
        ASSERT_NO_FATAL_FAILURE(ExpectNotSavedBox());
        const std::string said = boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(reason)) << said;
        EXPECT_EQ(boxes[0].text.contains(keptFile), !removed) << said;
        EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("Can't open file"))) << said;
        EXPECT_TRUE(boxes[0].text.endsWith(path)) << said;
        EXPECT_NE(db.FindEntry(id, vemar::tblTransactions), nullptr);

        f.AutoSaveTimerTimer();
        ASSERT_TRUE(SaveEnded(f));
        EXPECT_TRUE(f.LbSaveWarning->text().contains(reason)) << f.LbSaveWarning->text().toStdString();
        EXPECT_FALSE(f.LbSaveWarning->text().contains(QStringLiteral(".."))) << f.LbSaveWarning->text().toStdString();

        boxes.clear();
        answerYes = false;
        f.show();
        EXPECT_FALSE(f.close());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
        const std::string asked = boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Failed to save file. Close anyway"))) << asked;
        EXPECT_TRUE(boxes[0].text.contains(reason)) << asked;
        EXPECT_TRUE(boxes[0].text.endsWith(path)) << asked;
        EXPECT_TRUE(db.IsOpen());
        answerYes = true;
        EXPECT_TRUE(f.close());
        EXPECT_FALSE(db.IsOpen());
        db.SetFileEnv(nullptr);
        form.reset();
    }
}

// Whichever way the database is left after a save that failed, the question says why the file
// could not be saved, and which file.
TEST_F(MainWindow, EveryRoadOutAfterAFailedSaveAsksWithTheReasonAndTheFile)
{
    const QString other = MakeDatabase(DataFolder() + QStringLiteral("Other.xqd"));
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    FailingCreates disk;
    db.SetFileEnv(&disk);
    AddTransaction(db, 12);
    disk.failCreates = true;
    disk.createFault = vemar::FileFault::denied;
    for (Leaving road : {Leaving::closeWindow, Leaving::openAnother, Leaving::makeNew}) {
        SCOPED_TRACE(RoadName(road));
        const QString asked = AskedWhenLeaving(f, road, other);
        EXPECT_TRUE(asked.startsWith(QStringLiteral("Failed to save file. Close anyway (unsaved data will be lost)?")))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains(QStringLiteral("You have no permission to write in the folder of the file.")))
            << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(u'\n' + path)) << asked.toStdString();
        EXPECT_EQ(QString::fromStdU16String(db.Path()), path);
    }
    db.SetFileEnv(nullptr);
}

// The way out of a database file that cannot be saved: the error says to open the copy "Save as"
// writes, since the window stays on the file; while the copy holds every change, leaving the
// database names the copy instead of saying that the changes will be lost; a change after the copy
// brings the old question back; the copy, opened, saves what is done next.
TEST_F(MainWindow, AfterAFailedSaveTheCopyThatHoldsEveryChangeIsNamedOnTheWayOut)
{
    const QString other = MakeDatabase(DataFolder() + QStringLiteral("Other.xqd"));
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    const uint64_t id = AddTransaction(db, 12);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    ASSERT_TRUE(SaveAndWait(f));
    ASSERT_NO_FATAL_FAILURE(ExpectNotSavedBox());
    const QString said = boxes[0].text;
    EXPECT_TRUE(said.contains(QStringLiteral("Use \"Save as\" to keep your changes in another file. Then open that "
                                             "copy (File > Open) to go on working in it")))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(u'\n' + path)) << said.toStdString();

    const QString copy = DataFolder() + QStringLiteral("Safe/Home copy.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    uitest::WhenModalOf<QFileDialog>([&copy](QFileDialog* dialog) { uitest::ChooseFile(dialog, copy); });
    boxes.clear();
    f.Action(QStringLiteral("BtSaveAs"))->trigger();
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    {
        vemar::TDataBase written;
        ASSERT_EQ(written.OpenDataBase(copy.toStdU16String()), 0);
        EXPECT_NE(written.FindEntry(id, vemar::tblTransactions), nullptr);
    }
    EXPECT_EQ(QString::fromStdU16String(db.Path()), path);

    const QString reason = QStringLiteral("The database file is read-only, so it was not replaced.");
    for (Leaving road : {Leaving::closeWindow, Leaving::openAnother, Leaving::makeNew}) {
        SCOPED_TRACE(RoadName(road));
        const QString asked = AskedWhenLeaving(f, road, other);
        EXPECT_TRUE(asked.startsWith(QStringLiteral("Failed to save file. Close anyway? Nothing is lost: every change "
                                                    "is in the copy saved with \"Save as\". Open it to go on "
                                                    "working:\n") +
                                     copy + u'\n'))
            << asked.toStdString();
        EXPECT_FALSE(asked.contains(QStringLiteral("lost)"))) << asked.toStdString();
        EXPECT_TRUE(asked.contains(reason)) << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(u'\n' + path)) << asked.toStdString();
    }

    // A change after the copy is in no database file, only in a change file beside the file: the
    // question says so instead of naming the copy.
    AddTransaction(db, 3);
    for (Leaving road : {Leaving::closeWindow, Leaving::openAnother, Leaving::makeNew}) {
        SCOPED_TRACE(RoadName(road));
        const QString asked = AskedWhenLeaving(f, road, other);
        EXPECT_TRUE(asked.startsWith(KeptInChangeFiles(path))) << asked.toStdString();
        EXPECT_FALSE(asked.contains(copy)) << asked.toStdString();
        EXPECT_TRUE(asked.contains(reason)) << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(u'\n' + path)) << asked.toStdString();
    }

    // The way out: the copy, opened, takes what is done next and saves it.
    answerYes = true;
    f.OpenDataBase(copy, false);
    ASSERT_EQ(QString::fromStdU16String(db.Path()), copy);
    AddTransaction(db, 4);
    boxes.clear();
    ASSERT_TRUE(SaveAndWait(f));
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_FALSE(db.IsModified());
}

// The copy "Save as" wrote is named on the way out only while it is there as written: deleted,
// moved away or written over since, it holds none of the changes, and the question says what
// becomes of them without it.
TEST_F(MainWindow, AfterAFailedSaveTheCopyIsNamedOnlyWhileItIsThereAsWritten)
{
    const QString strange = MakeDatabase(DataFolder() + QStringLiteral("Strange.xqd"));
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    AddTransaction(db, 12);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const struct {
        const char* what;
        std::function<void(const QString& copy)> change;
    } cases[] = {
        {"deleted", [](const QString& copy) { ASSERT_TRUE(QFile::remove(copy)); }},
        {"moved away", [](const QString& copy) { ASSERT_TRUE(QFile::rename(copy, copy + QStringLiteral(".old"))); }},
        {"written over",
         [&strange](const QString& copy) {
             ASSERT_TRUE(QFile::remove(copy));
             ASSERT_TRUE(QFile::copy(strange, copy));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString copy = DataFolder() + QStringLiteral("Safe/") + QLatin1String(c.what) + QStringLiteral(".xqd");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        uitest::WhenModalOf<QFileDialog>([&copy](QFileDialog* dialog) { uitest::ChooseFile(dialog, copy); });
        boxes.clear();
        f.Action(QStringLiteral("BtSaveAs"))->trigger();
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        ASSERT_TRUE(AskedWhenLeaving(f, Leaving::closeWindow, QString()).contains(copy));

        c.change(copy);
        for (Leaving road : {Leaving::closeWindow, Leaving::openAnother, Leaving::makeNew}) {
            SCOPED_TRACE(RoadName(road));
            const QString asked = AskedWhenLeaving(f, road, strange);
            EXPECT_FALSE(asked.contains(copy)) << asked.toStdString();
            EXPECT_TRUE(asked.startsWith(KeptInChangeFiles(path))) << asked.toStdString();
        }
    }
}

// A change the file's header keeps (the first day of the week, a custom field's name, the password)
// made after the copy is not in it either: the copy is not named, and since no change file holds such
// a change, the question says that it will be lost.
TEST_F(MainWindow, AHeaderChangeAfterTheCopyIsNotTakenAsInIt)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    AddTransaction(db, 12);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString copy = DataFolder() + QStringLiteral("Home copy.xqd");
    uitest::WhenModalOf<QFileDialog>([&copy](QFileDialog* dialog) { uitest::ChooseFile(dialog, copy); });
    boxes.clear();
    f.Action(QStringLiteral("BtSaveAs"))->trigger();
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ASSERT_TRUE(AskedWhenLeaving(f, Leaving::closeWindow, QString()).contains(copy));

    db.SetFirstDayOfWeek(static_cast<uint8_t>(db.FirstDayOfWeek() == 1 ? 2 : 1));
    const QString asked = AskedWhenLeaving(f, Leaving::closeWindow, QString());
    EXPECT_FALSE(asked.contains(copy)) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("unsaved data will be lost"))) << asked.toStdString();
}

// A Save as that failed wrote no copy: the copy an earlier Save as wrote to the same name holds
// none of what changed since, and Exit does not name it.
TEST_F(MainWindow, ASaveAsThatFailedIsNotTakenAsTheCopyThatHoldsTheChanges)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    AddTransaction(db, 12);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString copy = DataFolder() + QStringLiteral("Home copy.xqd");
    const auto saveAs = [&](bool replacing) {
        uitest::WhenModalOf<QFileDialog>([&copy, replacing](QFileDialog* dialog) {
            if (replacing) // the file dialog asks before a file is written over
                uitest::WhenModalOf<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            uitest::ChooseFile(dialog, copy);
        });
        boxes.clear();
        f.Action(QStringLiteral("BtSaveAs"))->trigger();
    };
    saveAs(false);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ASSERT_TRUE(AskedWhenLeaving(f, Leaving::closeWindow, QString()).contains(copy));

    AddTransaction(db, 3);
    FailingCreates disk;
    db.SetFileEnv(&disk);
    disk.failCreates = true;
    saveAs(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The copy was not written."))) << boxes[0].text.toStdString();
    const QString asked = AskedWhenLeaving(f, Leaving::closeWindow, QString());
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Failed to save file. Close anyway (unsaved data will be lost)?")))
        << asked.toStdString();
    EXPECT_FALSE(asked.contains(copy)) << asked.toStdString();
    db.SetFileEnv(nullptr);
}

// A Save as that waited in vain for another program saving the chosen file tells of that file, not
// of the open database, which nobody else is saving.
TEST_F(MainWindow, ASaveAsRefusedForAnotherProgramSavingTellsOfTheCopysFile)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString copy = DataFolder() + QStringLiteral("Home copy.xqd");
    vemar::IFileEnv& env = vemar::DefaultFileEnv();
    const auto held = env.Lock(vemar::LockPathOf(env.RealPath(copy.toStdString())), 0, nullptr);
    ASSERT_NE(held, nullptr);
    db.SetLockTimeout(20);
    uitest::WhenModalOf<QFileDialog>([&copy](QFileDialog* dialog) { uitest::ChooseFile(dialog, copy); });
    boxes.clear();
    f.Action(QStringLiteral("BtSaveAs"))->trigger();
    db.SetLockTimeout(10000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The copy was not written.\n\nAnother program is saving the file chosen "
                                            "for the copy. Try again in a moment.\n") +
                                 copy);
}

// While saves fail, every change the file does not hold stays in change files beside it, however
// many there are: the question on the way out says that they come back at the next open, and they do.
TEST_F(MainWindow, ChangesKeptInChangeFilesAfterAFailedSaveComeBackAtTheNextOpen)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    std::vector<uint64_t> ids;
    for (int i = 0; i < 12; ++i) {
        ids.push_back(AddTransaction(db, i + 1));
        f.Synchronize(false); // one change file each, as the timer writes them
    }
    ASSERT_GT(app::ListSyncFiles(app::ChangeFolderOf(path), db.Header().databaseId).size(), 8);

    boxes.clear();
    answerYes = true;
    f.show();
    ASSERT_TRUE(f.close());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(KeptInChangeFiles(path))) << boxes[0].text.toStdString();
    ASSERT_FALSE(db.IsOpen());

    form.reset();
    TFormMain& again = Make({path});
    again.FormActivate();
    ASSERT_TRUE(db.IsOpen());
    for (const uint64_t id : ids)
        EXPECT_NE(db.FindEntry(id, vemar::tblTransactions), nullptr) << id;
}

// A change file carries entries only: after a failed save, a change of what the header keeps (a
// custom field's name, the Administrator's password, the first day of the week) or a merge of another
// copy would not come back at the next open, and the way out says the changes will be lost.
TEST_F(MainWindow, AfterAFailedSaveChangeFilesArePromisedOnlyWhenTheyHoldEveryChange)
{
    const QString other = MakeDatabase(DataFolder() + QStringLiteral("Other.xqd"));
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    const QString copy = DataFolder() + QStringLiteral("Home copy.xqd");
    ASSERT_EQ(db.SaveDataBaseCopy(copy.toStdU16String()), 0);
    const struct {
        const char* what;
        std::function<void()> change;
        bool kept;
    } cases[] = {
        {"an entry", [&db] { AddTransaction(db, 12); }, true},
        {"a custom field's name", [&db] { db.SetFixedString(0, u"Receipt no."); }, false},
        {"the Administrator's password",
         [&db] { ASSERT_EQ(db.SetDataBasePassword(u"secret", u""), vemar::TPasswordStatus::Done); }, false},
        {"the first day of the week", [&db] { db.SetFirstDayOfWeek(6); }, false},
        {"a merge of another copy", [&db, &copy] { ASSERT_EQ(db.MergeDataBaseFile(copy.toStdU16String()), 0); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        AddTransaction(db, 3); // an entry with it, which a change file holds
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        for (Leaving road : {Leaving::closeWindow, Leaving::openAnother, Leaving::makeNew}) {
            SCOPED_TRACE(RoadName(road));
            const QString asked = AskedWhenLeaving(f, road, other);
            if (c.kept)
                EXPECT_TRUE(asked.startsWith(KeptInChangeFiles(path))) << asked.toStdString();
            else
                EXPECT_TRUE(asked.startsWith(
                    QStringLiteral("Failed to save file. Close anyway (unsaved data will be lost)?")))
                    << asked.toStdString();
        }
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        boxes.clear();
        ASSERT_TRUE(SaveAndWait(f));
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    }
}

// A backup put back over a database with change files beside it (a failed save left them) opens as
// the backup: the later changes are not applied on top of it, and the user is told where they went.
// Where they cannot be moved aside (a file stands where the folder for them belongs), the user is
// told that they stay beside the file, not applied, and nothing of them is lost.
TEST_F(MainWindow, ABackupPutBackOpensAsTheBackupAndSaysWhatWasNotApplied)
{
    for (const bool asideBlocked : {false, true}) {
        SCOPED_TRACE(asideBlocked ? "the folder for them blocked" : "moved aside");
        const QString home = DataFolder() + QStringLiteral("Home.xqd");
        QFile::remove(home);
        QDir(app::ChangeFolderOf(home)).removeRecursively();
        TFormMain& f = Opened();
        f.Localize();
        vemar::TDataBase& db = vemar::DataBase();
        const QString path = QString::fromStdU16String(db.Path());
        const QString changes = app::ChangeFolderOf(path);
        const uint64_t early = AddTransaction(db, 1);
        ASSERT_TRUE(SaveAndWait(f));
        const QString backup = DataFolder() + QStringLiteral("Home backup.xqd");
        QFile::remove(backup);
        ASSERT_TRUE(QFile::copy(path, backup));
        const uint64_t later = AddTransaction(db, 2);
        f.Synchronize(false); // the timer writes a change file
        ASSERT_TRUE(SaveAndWait(f));
        const uint64_t unsaved = AddTransaction(db, 3);
        f.Synchronize(false);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
        answerYes = true;
        f.show();
        ASSERT_TRUE(f.close());
        ASSERT_FALSE(db.IsOpen());
        form.reset();

        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(backup, path));
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString aside = changes + QStringLiteral("not applied/");
        QDir(aside).removeRecursively();
        if (asideBlocked) {
            QFile blocker(aside.chopped(1));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const QStringList beside = QDir(changes).entryList(QDir::Files);
        boxes.clear();
        TFormMain& again = Make({path});
        again.FormActivate();
        ASSERT_TRUE(db.IsOpen());
        EXPECT_NE(db.FindEntry(early, vemar::tblTransactions), nullptr);
        EXPECT_EQ(db.FindEntry(later, vemar::tblTransactions), nullptr);
        EXPECT_EQ(db.FindEntry(unsaved, vemar::tblTransactions), nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Information);
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("This file is older than changes kept beside it")))
            << boxes[0].text.toStdString();
        if (!asideBlocked) {
            EXPECT_TRUE(boxes[0].text.endsWith(QDir::toNativeSeparators(aside))) << boxes[0].text.toStdString();
        } else {
            EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("were moved to"))) << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.contains(QDir::toNativeSeparators(changes))) << boxes[0].text.toStdString();
            // Every change file is still there.
            for (const QString& name : beside)
                EXPECT_TRUE(QFileInfo(changes + name).isFile()) << name.toStdString();
            QFile::remove(aside.chopped(1));
        }
        form.reset();
        if (db.IsOpen()) db.CloseDataBase(true);
    }
}

// Sync now on a shared folder where nothing can be written (here a file stands where its folder of
// change files belongs) says so, naming the folder; the timer's runs show no box, but the status bar
// tells that the last synchronisation failed until one goes through.
TEST_F(MainWindow, SyncNowOnASharedFolderThatCannotBeWrittenSaysSo)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString home = QString::fromStdU16String(db.Path());
    const QString shared = dir->path() + QStringLiteral("/Share/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shared).absolutePath()));
    ASSERT_EQ(db.SaveDataBaseCopy(shared.toStdU16String()), 0);
    app::TSyncSet(db.Header().databaseId, home).Store(true, shared, true);
    ASSERT_EQ(f.Synchronize(true), 0);
    const QString changeFolder = app::ChangeFolderOf(shared);
    ASSERT_TRUE(QDir(changeFolder).removeRecursively());
    {
        QFile blocker(changeFolder.chopped(1));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    AddTransaction(db, 2);
    boxes.clear();
    f.Synchronize(false); // a run of the timer
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(f.StatusPanels[1]->text().contains(QStringLiteral("the last synchronization failed")))
        << f.StatusPanels[1]->text().toStdString();
    f.Action(QStringLiteral("BtSyncNow"))->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Synchronization failed\n\nThis computer's changes could not "
                                                        "be written to the shared folder")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QDir::toNativeSeparators(changeFolder))) << boxes[0].text.toStdString();

    ASSERT_TRUE(QFile::remove(changeFolder.chopped(1)));
    boxes.clear();
    f.Action(QStringLiteral("BtSyncNow"))->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(f.StatusPanels[1]->text().contains(QStringLiteral("failed")))
        << f.StatusPanels[1]->text().toStdString();
}

// Sync now names what stops the synchronisation: a shared folder that is not there (removed, a share
// not mounted) by the folder, a shared file that cannot be read (cut short) by the file and why. The
// timer's runs keep the status bar's mark until a run goes through.
TEST_F(MainWindow, SyncNowNamesAMissingSharedFolderAndAnUnreadableSharedFile)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString home = QString::fromStdU16String(db.Path());
    const QString folder = dir->path() + QStringLiteral("/Share");
    const QString away = dir->path() + QStringLiteral("/Share away");
    const QString shared = folder + QStringLiteral("/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(db.SaveDataBaseCopy(shared.toStdU16String()), 0);
    app::TSyncSet(db.Header().databaseId, home).Store(true, shared, true);
    ASSERT_EQ(f.Synchronize(true), 0);
    QByteArray whole;
    const struct {
        const char* what;
        std::function<void()> breakIt, mend;
        QString named;
        const char* why;
    } cases[] = {
        {"the shared folder removed", [&] { ASSERT_TRUE(QDir().rename(folder, away)); },
         [&] { ASSERT_TRUE(QDir().rename(away, folder)); }, QDir::toNativeSeparators(folder),
         "The shared folder is not there"},
        {"the shared file cut short",
         [&] {
             QFile file(shared);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             whole = file.readAll();
             ASSERT_TRUE(file.resize(whole.size() / 2));
         },
         [&] {
             QFile file(shared);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write(whole), whole.size());
         },
         QDir::toNativeSeparators(shared), "damaged or incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        AddTransaction(db, 3);
        boxes.clear();
        f.Action(QStringLiteral("BtSyncNow"))->trigger();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
        EXPECT_TRUE(boxes[0].text.contains(c.named)) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QLatin1String(c.why))) << boxes[0].text.toStdString();
        for (int run = 0; run < 3; ++run) {
            f.Synchronize(false); // a run of the timer
            EXPECT_TRUE(f.StatusPanels[1]->text().contains(QStringLiteral("the last synchronization failed")))
                << run << ": " << f.StatusPanels[1]->text().toStdString();
        }
        EXPECT_EQ(boxes.size(), 1u);
        c.mend();
        EXPECT_EQ(f.Synchronize(false), 0);
        EXPECT_FALSE(f.StatusPanels[1]->text().contains(QStringLiteral("failed")))
            << f.StatusPanels[1]->text().toStdString();
    }
}

// A copy of a synchronised file (a Save as copy shares the database id) opened in the window is asked
// about before it takes part; No leaves the shared file and its folder as they were, and the status
// bar shows no synchronisation for the copy.
TEST_F(MainWindow, ACopyOfASynchronisedFileIsAskedAboutAndNoLeavesTheSharedFileAlone)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString home = QString::fromStdU16String(db.Path());
    const uint64_t databaseId = db.Header().databaseId;
    const QString shared = dir->path() + QStringLiteral("/Share/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shared).absolutePath()));
    ASSERT_EQ(db.SaveDataBaseCopy(shared.toStdU16String()), 0);
    app::TSyncSet(databaseId, home).Store(true, shared, true);
    AddTransaction(db, 2);
    ASSERT_EQ(f.Synchronize(true), 0);
    EXPECT_FALSE(f.StatusPanels[1]->text().isEmpty());
    const QString copy = DataFolder() + QStringLiteral("Copy of Home.xqd");
    ASSERT_EQ(db.SaveDataBaseCopy(copy.toStdU16String()), 0);
    const app::TFileStamp before = app::StampOfFile(shared);
    const QStringList changeFiles = app::ListSyncFiles(app::ChangeFolderOf(shared), databaseId);

    boxes.clear();
    answerYes = false;
    f.OpenDataBase(copy, false);
    ASSERT_EQ(QString::fromStdU16String(db.Path()), copy);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("This file is a copy of %1, which is kept in step through %2: "
                                                        "keep it in step too?")
                                             .arg(QFileInfo(home).canonicalFilePath(), shared)))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(f.StatusPanels[1]->text().isEmpty());

    AddTransaction(db, 3);
    boxes.clear();
    EXPECT_EQ(f.Synchronize(true), 0);
    EXPECT_TRUE(boxes.empty());
    // Not kept in step: Sync now opens the dialog, which shows synchronisation off.
    uitest::WhenModalOf<app::TFormAutoSynchronize>([](app::TFormAutoSynchronize* s) {
        EXPECT_FALSE(s->CBEnabled->isChecked());
        QTest::mouseClick(s->BtCancel, Qt::LeftButton);
    });
    f.Action(QStringLiteral("BtSyncNow"))->trigger();
    EXPECT_EQ(app::StampOfFile(shared), before);
    EXPECT_EQ(app::ListSyncFiles(app::ChangeFolderOf(shared), databaseId), changeFiles);
}

// The shared file opened itself in the window is no copy of the synchronised file: nobody is asked,
// and Sync now leaves it and its folder as they are.
TEST_F(MainWindow, TheSharedFileOpenedItselfIsNotAskedAbout)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString home = QString::fromStdU16String(db.Path());
    const QString shared = dir->path() + QStringLiteral("/Share/Home.xqd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shared).absolutePath()));
    ASSERT_EQ(db.SaveDataBaseCopy(shared.toStdU16String()), 0);
    app::TSyncSet(db.Header().databaseId, home).Store(true, shared, true);
    AddTransaction(db, 2);
    ASSERT_EQ(f.Synchronize(true), 0);

    boxes.clear();
    f.OpenDataBase(shared, false);
    ASSERT_EQ(QString::fromStdU16String(db.Path()), shared);
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_TRUE(f.StatusPanels[1]->text().isEmpty());
    const app::TFileStamp before = app::StampOfFile(shared);
    uitest::WhenModalOf<app::TFormAutoSynchronize>([](app::TFormAutoSynchronize* s) {
        EXPECT_FALSE(s->CBEnabled->isChecked());
        QTest::mouseClick(s->BtCancel, Qt::LeftButton);
    });
    f.Action(QStringLiteral("BtSyncNow"))->trigger();
    EXPECT_EQ(app::StampOfFile(shared), before);
}

// Starting a save repaints the caption but handles no user input: a key the user pressed just before
// waits in the window system's queue until the command has returned, and the file is then written whole.
TEST_F(MainWindow, StartingASaveHandlesNoUserInput)
{
    TFormMain& f = Opened();
    f.Localize();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    AddTransaction(vemar::DataBase(), 12);

    struct KeyWatch : QObject {
        bool saveReturned = false;
        int pressed = 0;
        int pressedInsideSave = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F20 &&
                event->spontaneous()) {
                ++pressed;
                pressedInsideSave += saveReturned ? 0 : 1;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        f.windowHandle(), QEvent::KeyPress, Qt::Key_F20, Qt::NoModifier);
    f.Action(QStringLiteral("BtSave"))->trigger();
    watch.saveReturned = true;
    ASSERT_TRUE(SaveEnded(f));
    EXPECT_FALSE(vemar::DataBase().IsModified());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.pressed > 0; })); // the key was queued indeed, and comes after the save
    EXPECT_EQ(watch.pressedInsideSave, 0);
    qApp->removeEventFilter(&watch);
}

// File > Save writes the file beside the window: what the user changes once the save has begun is
// not in that file and stays to be saved; the next save writes it.
TEST_F(MainWindow, ChangesMadeWhileSavingStayToBeSaved)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const uint64_t before = AddTransaction(db, 12);
    f.Action(QStringLiteral("BtSave"))->trigger();
    EXPECT_TRUE(f.Saving());
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" - Saving...")));
    const uint64_t during = AddTransaction(db, 13);
    ASSERT_TRUE(SaveEnded(f));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Hollowmere ") + GetVersionString(false));
    EXPECT_TRUE(db.IsModified());
    const auto saved = [&db](uint64_t id) {
        vemar::TDataBase file;
        EXPECT_EQ(0, file.OpenDataBase(db.Path()));
        return file.FindEntry(id, vemar::tblTransactions) != nullptr;
    };
    EXPECT_TRUE(saved(before));
    EXPECT_FALSE(saved(during));

    ASSERT_TRUE(SaveAndWait(f));
    EXPECT_FALSE(db.IsModified());
    EXPECT_TRUE(saved(during));
}

// A database file the user made read-only, in a folder that may be written, is never replaced by a
// save: the user is told, the data stays open and the file keeps its bytes and its mode.
TEST_F(MainWindow, SaveLeavesAReadOnlyDatabaseFileAsItIs)
{
    TFormMain& f = Opened();
    f.Localize();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    const uint64_t id = AddTransaction(db, 12);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    const QFileDevice::Permissions mode = QFile::permissions(path);

    ASSERT_TRUE(SaveAndWait(f));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("read-only"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(path));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_NE(db.FindEntry(id, vemar::tblTransactions), nullptr);
    EXPECT_TRUE(db.IsModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(QFile::permissions(path), mode);

    // Made writable again, the next save goes through.
    ASSERT_TRUE(QFile::setPermissions(path, readOnly | QFileDevice::WriteOwner));
    boxes.clear();
    ASSERT_TRUE(SaveAndWait(f));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(db.IsModified());
}

TEST_F(MainWindow, SaveAsWritesACopyUnderTheNameWithTheDatabaseExtension)
{
    TFormMain& f = Opened();
    const QString open = QString::fromStdU16String(vemar::DataBase().Path());
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"Budget", "Budget.xqd"}, {"Other.xqd", "Other.xqd"}, {"Upper.XQD", "Upper.XQD.xqd"}};
    for (const Case& c : cases) {
        uitest::WhenModalOf<QFileDialog>([this, &c](QFileDialog* dialog) {
            uitest::ChooseFile(dialog, DataFolder() + QLatin1String(c.typed));
        });
        f.Action(QStringLiteral("BtSaveAs"))->trigger();
        EXPECT_TRUE(QFileInfo::exists(DataFolder() + QLatin1String(c.written))) << c.typed;
    }
    EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), open);
    EXPECT_TRUE(boxes.empty());

    // A name that became another, existing file asks first; No writes nothing.
    const QDateTime before = QFileInfo(DataFolder() + QStringLiteral("Budget.xqd")).lastModified();
    uitest::WhenModalOf<QFileDialog>([this](QFileDialog* dialog) {
        uitest::ChooseFile(dialog, DataFolder() + QStringLiteral("Budget"));
    });
    answerYes = false;
    f.Action(QStringLiteral("BtSaveAs"))->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_EQ(QFileInfo(DataFolder() + QStringLiteral("Budget.xqd")).lastModified(), before);
}

TEST_F(MainWindow, ClosingSavesDeinitialisesOnceAndStoresTheGeometry)
{
    TFormMain& f = Opened();
    vemar::TDataBase& db = vemar::DataBase();
    const QString path = QString::fromStdU16String(db.Path());
    const uint64_t id = AddTransaction(db, 7);
    f.resize(1100, 700);
    f.show();
    ASSERT_TRUE(f.close());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(Calls("Deinit").size(), 8u);
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("WindowWidth"), 0), 1100);
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("WindowMaximized"), -1), 0);
    vemar::TDataBase check;
    ASSERT_EQ(check.OpenDataBase(path.toStdU16String()), 0);
    EXPECT_NE(check.FindEntry(id, vemar::tblTransactions), nullptr);
}

TEST_F(MainWindow, AFailedFinalSaveAsksAndNoKeepsTheWindowOpen)
{
    TFormMain& f = Opened();
    vemar::TDataBase& db = vemar::DataBase();
    FailingCreates disk;
    db.SetFileEnv(&disk);
    AddTransaction(db);
    disk.failCreates = true;
    f.show();
    answerYes = false;
    EXPECT_FALSE(f.close());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(Calls("Deinit").empty());
    EXPECT_FALSE(f.AutoSaveTimer->isActive());
    answerYes = true;
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(Calls("Deinit").size(), 8u);
    db.SetFileEnv(nullptr);
}

TEST_F(MainWindow, TheCurrenciesCommandOpensTheCurrencyListAndShowsTheSectionAfresh)
{
    TFormMain& f = Opened();
    f.ActivatePanel(1);
    log.clear();
    QAction* command = f.Action(QStringLiteral("BtMenuCurrencies"));
    ASSERT_TRUE(command->isEnabled());
    bool shown = false;
    uitest::WhenModalOf<ui::TFormCurrences>([&shown](ui::TFormCurrences* list) {
        shown = list->LBCurrences->count() > 0;
        list->BtExit->click();
    });
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Calls("Activate"), std::vector<std::string>{"Activate 1"});
}

// Picks the file dialog's filter (1-based) with the keyboard, as a user would, then the file.
void ChooseFilterAndFile(QFileDialog* dialog, int filter, const QString& path)
{
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 1; i < filter; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(dialog->selectedNameFilter(), dialog->nameFilters().value(filter - 1));
    uitest::ChooseFile(dialog, path);
}

// The file's content chooses the import, whatever the filter; a file that is not of its filter's
// kind is said so before its import opens.
TEST_F(MainWindow, ImportOpensTheDialogOfTheContentAndSaysWhenItIsNotOfTheFilter)
{
    TFormMain& f = Opened();
    f.ActivatePanel(1);
    const QByteArray qif = "!Type:Bank\r\nD31/01/24\r\nT-1\r\n^\r\n";
    const QByteArray ofx = "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1></BANKMSGSRSV1></OFX>\r\n";
    const QByteArray csv = "31/01/24;Bakery;-1\r\n";
    struct Case {
        const char* file;
        const QByteArray* content;
        int filter; // 1 QIF, 2 OFX, 3 CSV, 4 text files, 5 all files
        const char* title;
        const char* note; // told first, when not of the filter's kind
    } cases[] = {
        {"a.qif", &qif, 1, "Import from QIF", nullptr},
        {"b.qfx", &ofx, 2, "Import from OFX", nullptr},
        {"c.csv", &csv, 3, "Import from csv file", nullptr},
        {"d.txt", &qif, 4, "Import from QIF", nullptr},
        {"e.ofx", &ofx, 5, "Import from OFX", nullptr},
        {"f.dat", &csv, 5, "Import from text file", nullptr},
        {"g.txt", &csv, 4, "Import from text file", nullptr},
        {"h.qif", &ofx, 1, "Import from OFX", "The file was chosen as QIF, but it holds an OFX statement"},
        {"i.ofx", &qif, 2, "Import from QIF", "The file was chosen as OFX, but it is a QIF file"},
        {"j.qif", &csv, 1, "Import from text file", "The file was chosen as QIF, but it is neither QIF nor OFX"},
    };
    for (const Case& c : cases) {
        const QString path = DataFolder() + QLatin1String(c.file);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*c.content);
        file.close();
        log.clear();
        boxes.clear();
        // A new file dialog each time: the kept one would put its last selection back in the name
        // field when the filter changes, while the test types.
        delete f.findChild<QFileDialog*>(QStringLiteral("ImportFileDialog"));
        QString title;
        uitest::WhenModalOf<QFileDialog>([&](QFileDialog* dialog) {
            ChooseFilterAndFile(dialog, c.filter, path);
            uitest::WhenModal(
                [&title](QWidget* w) {
                    title = w->windowTitle();
                    QTest::keyClick(w, Qt::Key_Escape);
                },
                [](QWidget* w) { return qobject_cast<QFileDialog*>(w) == nullptr; });
        });
        f.Action(QStringLiteral("BtImport"))->trigger();
        EXPECT_EQ(title, QLatin1String(c.title)) << c.file;
        if (c.note != nullptr) {
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Information);
            EXPECT_TRUE(boxes[0].text.startsWith(QLatin1String(c.note))) << boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.empty()) << c.file;
        }
        EXPECT_EQ(Calls("Activate"), std::vector<std::string>{"Activate 1"}) << c.file;
    }
    EXPECT_EQ(vemar::DataBase().GetUndoKind(), vemar::ukNone);
}

TEST_F(MainWindow, ExportWritesUnderTheNameWithTheFiltersExtensionInTheDialogOfTheFilter)
{
    TFormMain& f = Opened();
    struct Case {
        const char* typed;
        int filter; // 1 QIF, 2 CSV, 3 text files
        const char* written;
        const char* title;
    } cases[] = {
        {"list", 2, "list.csv", "Export to csv file"},
        {"list.TXT", 3, "list.TXT", "Export to text file"},
        {"table.csv", 3, "table.csv.txt", "Export to text file"},
        {"books", 1, "books.qif", "Export to QIF"},
    };
    for (const Case& c : cases) {
        delete f.findChild<QFileDialog*>(QStringLiteral("ExportFileDialog"));
        QString title;
        int encoding = -1;
        uitest::WhenModalOf<QFileDialog>([&](QFileDialog* dialog) {
            ChooseFilterAndFile(dialog, c.filter, DataFolder() + QLatin1String(c.typed));
            uitest::WhenModal(
                [&](QWidget* w) {
                    title = w->windowTitle();
                    auto* encodings = w->findChild<QComboBox*>(QStringLiteral("CBEncoding"));
                    encoding = encodings != nullptr ? encodings->currentIndex() : -1;
                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtOK")), Qt::LeftButton);
                },
                [](QWidget* w) { return qobject_cast<QFileDialog*>(w) == nullptr; });
        });
        f.Action(QStringLiteral("BtExport"))->trigger();
        EXPECT_EQ(title, QLatin1String(c.title)) << c.typed;
        EXPECT_EQ(encoding, 3) << c.typed; // UTF-8: the file dialog has no encoding list
        EXPECT_TRUE(QFileInfo::exists(DataFolder() + QLatin1String(c.written))) << c.typed;
    }
    // Each export asked whether to show the folder (No, here).
    EXPECT_EQ(boxes.size(), 4u);
}

// After an open, the automatic download runs when the user turned it on and it did not run today; with
// no quote service set up it says so and sends nothing.
TEST_F(MainWindow, AnOpeningRunsTheAutomaticDownloadWhenAskedFor)
{
    SetSetting(QStringLiteral("Main"), QStringLiteral("AutoUpdateExRates"), QStringLiteral("1"));
    TFormMain& f = Make({MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"))});
    f.SetRateDownload(ui::RunRateDownload);
    f.FormActivate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("No quote service is set up")));
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("LastUpdateExRates"), 2), app::TodayCount());
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("AutoUpdateExRates"), 0), 1);
}

} // namespace

// File > New asks for rates only when the user turned automatic updates on, and not twice when the
// opening of the new database just fetched them.
TEST_F(MainWindow, FileNewDownloadsRatesOnlyWhenAutomaticUpdatesAreOn)
{
    struct Case {
        const char* what;
        const char* automatic;
        int lastDay; // 0: today
        int downloads;
    } cases[] = {
        {"automatic updates off", "0", 2, 0},
        {"on, the opening fetched today's rates", "1", 2, 1},
        {"on, already fetched today for another database", "1", 0, 1},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFormMain& f = Opened();
        SetSetting(QStringLiteral("Main"), QStringLiteral("AutoUpdateExRates"), QLatin1String(c.automatic));
        SetSetting(QStringLiteral("Main"), QStringLiteral("LastUpdateExRates"),
                   QString::number(c.lastDay == 0 ? app::TodayCount() : c.lastDay));
        int downloads = 0;
        f.SetRateDownload([this, &downloads](QWidget*, bool autoStart) {
            EXPECT_TRUE(autoStart);
            ++downloads;
            SetSetting(QStringLiteral("Main"), QStringLiteral("LastUpdateExRates"),
                       QString::number(app::TodayCount()));
        });
        const QString path = DataFolder() + QStringLiteral("New%1").arg(++run);
        uitest::WhenModalOf<app::TFormNewBaseWizard>([&path](app::TFormNewBaseWizard* w) {
            uitest::WhenModalOf<QFileDialog>([&path](QFileDialog* d) { uitest::ChooseFile(d, path); });
            QTest::mouseClick(w->BtOk, Qt::LeftButton);
        });
        f.Action(QStringLiteral("BtNewBase"))->trigger();
        EXPECT_EQ(QString::fromStdU16String(vemar::DataBase().Path()), path + QStringLiteral(".xqd"));
        EXPECT_EQ(downloads, c.downloads);
        form.reset();
    }
}
