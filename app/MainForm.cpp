/*
 * Builds the main window, carries it through its first activation and shuts it down in order. The
 * constructor creates the frames, settings, menus, status bar and stopped timers; the first show
 * event posts FormActivate, which initialises the frames and chooses the file to open. Opening
 * goes through openFlow_, which calls back into the window through its host interface, and
 * synchronising goes through sync_, whose copy runs on a worker thread while the window keeps
 * handling events. Because of that nested event handling, flags such as syncing_, closed_ and
 * terminate_ decide what a timer or a close may do. Changes in the store come back through an
 * observer that refreshes Undo and Redo.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <thread>

#include "app/ApplicationSettingsDialog.h"
#include "app/AutoBackup.h"
#include "app/CloseQuery.h"
#include "app/MainRules.h"
#include "app/SettingsSections.h"
#include "app/ShellTexts.h"
#include "app/StoredPaths.h"
#include "app/SyncStamps.h"
#include "app/NewDatabase.h"
#include "app/SmallDialogs.h"
#include "app/StartDialogs.h"
#include "app/StatusMessages.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "foundation/core/Clock.h"
#include "platform/ElidedLabel.h"
#include "platform/ModalKeys.h"
#include "store/DataBase.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/users/LoginDialogs.h"
#include "ui/planning/BudgetViewFrame.h"
#include "ui/planning/CalendarViewFrame.h"
#include "ui/planning/EventsViewFrame.h"
#include "ui/planning/LoansViewFrame.h"
#include "ui/planning/SchedulerViewFrame.h"
#include "ui/reports/ReportsViewFrame.h"
#include "ui/reports/TodayViewFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

namespace app {

namespace {

const QString kMainSettings = QStringLiteral("MainSettings");
constexpr int kMinimumWidth = 1023;
constexpr int kMinimumHeight = 538;
// In milliseconds, as QTimer takes them: 900000 is 15 minutes between automatic saves, and
// kAutoSyncMs of 5000 is 5 seconds.
constexpr int kAutoSaveMs = 900000;
constexpr int kAutoSyncMs = 5000;

} // namespace

void PrepareApplicationLook()
{
    // The application takes ownership of the style object, so nothing here deletes it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
}

// Each frame is stored under its section constant, so the order of construction can differ from
// the order of the indexes. The frames are created with the owner as parent and need no delete of
// their own.
std::array<ui::TSectionFrame*, ui::kSectionCount> TFormMain::BuildSections(QWidget* owner)
{
    std::array<ui::TSectionFrame*, ui::kSectionCount> frames{};
    // Construction order: Transactions, Budget, Loans, Today, Calendar, Reports, Events, Scheduler.
    frames[ui::siTransactions] = new ui::TTransactionsViewFrame(owner);
    frames[ui::siBudget] = new ui::TFrameBudgetView(owner);
    frames[ui::siLoans] = new ui::TFrameLoansView(owner);
    frames[ui::siToday] = new ui::TTodayViewFrame(owner);
    frames[ui::siCalendar] = new ui::TCalendarViewFrame(owner);
    frames[ui::siReports] = new ui::TFrameReportsView(owner);
    frames[ui::siEvents] = new ui::TEventsViewFrame(owner);
    frames[ui::siScheduler] = new ui::TSchedulerViewFrame(owner);
    return frames;
}

// The one order for Init, Localize and Deinit; it differs from the construction order. Every
// section must stand here exactly once, or its frame would miss all three calls.
std::array<int, ui::kSectionCount> TFormMain::InitOrder() const
{
    return {ui::siTransactions, ui::siScheduler, ui::siToday, ui::siCalendar,
            ui::siBudget,       ui::siLoans,     ui::siReports, ui::siEvents};
}

// The callbacks given to sync_ capture the window while it is still being built, so they may run
// only after construction. Members are initialised in the order the header declares them, whatever
// the order written here.
TFormMain::TFormMain(QStringList arguments, TSectionFactory sections)
    : arguments_(std::move(arguments)), db_(vemar::DataBase()), openFlow_(*this, db_),
      sync_(db_, {[this](const std::function<bool()>& copy) { return RunOffThread(copy); },
                  {},
                  [this](const QString& setUpFor, const QString& sharedFile) {
                      return ui::AskYesNo(this, JoinSynchronisationQuestion(setUpFor, sharedFile));
                  }})
{
    setObjectName(QStringLiteral("FormMain"));
    // What is typed right after Insert (or any key that opens an editor) goes into the editor.
    platform::KeepKeysForModalDialogs();
    // The frames come first; their constructors touch neither the settings nor the database.
    frames_ = sections(this);
    Sections = new QStackedWidget(this);
    Sections->setObjectName(QStringLiteral("Sections"));
    for (ui::TSectionFrame* frame : frames_)
        Sections->addWidget(frame);
    // An empty page of the stack, shown when no section is active. It is added after the frames,
    // so a frame's place in the stack equals its section index.
    noSection_ = new QWidget(Sections);
    noSection_->setObjectName(QStringLiteral("NoSection"));
    Sections->addWidget(noSection_);
    setCentralWidget(Sections);

    // The run mode decides which settings file is used, so it is read before the settings folder
    // is asked for. The storage must exist before RestoreGeometry and ActivatePanel below, which
    // both call GetSettings.
    ReadRunMode();
    Settings::CreateSettings(GetSettingsFolder() +
                             QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                             QStringLiteral(".ini"));
    ui::FillEntryIcons();

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // ActivatePanel and EnableControls work on commands_, so the commands are built before either
    // is called at the end of this constructor.
    commands_ = BuildMainCommands(*this, *menuBar(), *ToolBar1);
    // Gives the toolbar buttons a common least width of 67 pixels, so that short captions do not
    // make narrow buttons; separators are left out.
    for (QAction* action : ToolBar1->actions())
        if (QWidget* button = ToolBar1->widgetForAction(action); button && !action->isSeparator())
            button->setMinimumWidth(67);
    UpdateReopenMenu();

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        // The open file's path loses its folders first where the bar is too short: its name stays in sight.
        StatusPanels[i] =
            i == 2 ? new platform::TElidedLabel(platform::TElidedLabel::Cut::Path, statusBar()) : new QLabel(statusBar());
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        // The path panel alone stretches (factor 1) and takes the room left over; the first two
        // keep the fixed widths UpdateStatusBar gives them.
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    LbSaveWarning = new QLabel(statusBar());
    LbSaveWarning->setObjectName(QStringLiteral("LbSaveWarning"));
    LbSaveWarning->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    // A permanent widget sits at the right end and is not covered by the status bar's temporary
    // messages.
    statusBar()->addPermanentWidget(LbSaveWarning);
    LbSaveWarning->hide();

    // Both timers are only set up here. StartAutoSave starts this one; the synchronisation timer
    // is started at the end of a Synchronize run.
    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    AutoSaveTimer->setInterval(kAutoSaveMs);
    connect(AutoSaveTimer, &QTimer::timeout, this, &TFormMain::AutoSaveTimerTimer);
    AutoSyncTimer = new QTimer(this);
    AutoSyncTimer->setObjectName(QStringLiteral("AutoSyncTimer"));
    AutoSyncTimer->setInterval(kAutoSyncMs);
    connect(AutoSyncTimer, &QTimer::timeout, this, &TFormMain::AutoSyncTimerTimer);

    caption_ = QStringLiteral("Hollowmere ") + GetVersionString(false);
    setWindowTitle(caption_);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    RestoreGeometry();
    ActivatePanel(ui::siNone);
    EnableControls(false);
    ui::ApplyFormFontName(*this);
    // Registered last, when the commands that the follower's update works on exist.
    db_.AddTableObserver(&undoFollower_);
}

// The observer goes first, so that closing the database queues no more updates to a window being
// destroyed. The child frames are deleted by the base classes after this body, so their
// destructors run when the settings and the language are already gone.
TFormMain::~TFormMain()
{
    db_.RemoveTableObserver(&undoFollower_);
    if (db_.IsOpen())
        db_.CloseDataBase(true);
    openFlow_.Closed();
    Settings::FreeSettings();
    Localization::CloseLanguage();
}

// Folds a burst of changes into one update: if three entries change before the event loop runs,
// the first call posts and the other two find queued_ set and return. It touches no widget itself,
// so it may be called off the window's thread.
void TFormMain::TUndoFollower::Queue()
{
    if (queued_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &form_,
        [this] {
            // Cleared before the update runs, so that a change made during it posts another one
            // instead of being lost.
            queued_ = false;
            form_.BtEditClick(nullptr);
        },
        Qt::QueuedConnection);
}

// Null for an index outside the sections, siNone included; ActivatePanel relies on this to fall
// back to the empty page.
ui::TSectionFrame* TFormMain::Frame(int index) const
{
    return index >= 0 && index < ui::kSectionCount ? frames_[index] : nullptr;
}

// Null when no item has that name, so a caller must check the result or be sure of the name.
QAction* TFormMain::Action(const QString& objectName) const
{
    return commands_.actions.value(objectName);
}

QMenu* TFormMain::Menu(const QString& objectName) const
{
    return commands_.menus.value(objectName);
}

// ---- sections, enabling, language, status bar ---------------------------------------------------

void TFormMain::ActivatePanel(int index)
{
    activeSection_ = index;
    // Stored at once; a value the file already holds is not written again (a refresh is frequent).
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // The default of -1 matches no section, so even section 0 is written when the file holds no
    // value yet. Hiding all sections (siNone) writes nothing and leaves the last real section
    // stored.
    if (index >= 0 && settings.ReadInteger(kMainSettings, QStringLiteral("ActivePanel"), -1) != index)
        settings.WriteInteger(kMainSettings, QStringLiteral("ActivePanel"), index);
    // An action's data is its section index, so the action of the shown section is checked and the
    // others are cleared; with siNone none matches.
    for (QAction* action : commands_.sections->actions())
        action->setChecked(action->data().toInt() == index);
    ui::TSectionFrame* frame = Frame(index);
    Sections->setCurrentWidget(frame ? static_cast<QWidget*>(frame) : noSection_);
    // Called also when the section was already visible, which is how ReactivatePanel refreshes it
    // after the data changed.
    if (frame)
        frame->Activate();
}

void TFormMain::ReactivatePanel()
{
    ActivatePanel(activeSection_);
    BtEditClick(nullptr);
}

// Each flag begins with open, so with no database the store is not asked for its user or its undo
// steps and all four flags are false. User 0 is the Administrator.
void TFormMain::EnableControls(bool open)
{
    TEnableState state;
    state.open = open;
    state.administrator = open && db_.CurrentUser() == 0;
    state.canUndo = open && db_.GetUndoKind() != 0;
    state.canRedo = open && db_.GetRedoKind() != 0;
    EnableMainCommands(commands_, state);
}

// Applies the font, the language file and then the captions, in that order, because the captions
// are looked up in the language just loaded. It can be called again at any time after the frames'
// Init, as FirstLaunch does when the settings dialog is accepted.
void TFormMain::Localize()
{
    QFont formFont = font();
    formFont.setPointSize(ui::FormFontSize());
    setFont(formFont);
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const QString error = Localization::LoadLanguage(GetProgramFolder() + settings.GetLocaleFileName());
    // A language file that fails to load is reported, but the rest still runs, so the window gets
    // its captions all the same.
    if (!error.isEmpty())
        ui::ShowMessage(this, ui::TMessageKind::Error, error);
    ToolBar1->setToolButtonStyle(settings.ReadInteger(QStringLiteral("Settings"), QStringLiteral("ToolbarMenuCaptions"),
                                                      1) == 1
                                     ? Qt::ToolButtonTextUnderIcon
                                     : Qt::ToolButtonIconOnly);
    LocalizeMainCommands(commands_);
    // LocalizeMainCommands sets the captions of the table, so the Undo and Redo update has to come
    // after it.
    BtEditClick(nullptr);
    for (int index : InitOrder())
        frames_[index]->Localize();
    UpdateStatusBar();
}

void TFormMain::UpdateStatusBar()
{
    // Sizes a panel to its text plus 32 pixels: a text 80 pixels wide gives a panel of 112. An
    // empty text hides the panel, so it leaves no gap.
    auto show = [](QLabel* panel, const QString& text) {
        panel->setText(text);
        panel->setFixedWidth(text.isEmpty() ? 0 : panel->fontMetrics().horizontalAdvance(text) + 32);
        panel->setVisible(!text.isEmpty());
    };
    if (!db_.IsOpen()) {
        show(StatusPanels[0], QString());
        show(StatusPanels[1], QString());
        return;
    }
    QString user = ui::Tr(26, "Administrator");
    vemar::TUser stored;
    if (db_.CurrentUser() != 0 && db_.LoadUser(db_.CurrentUser(), stored))
        user = QString::fromStdU16String(stored.name);
    show(StatusPanels[0], user);

    // Only for a file kept in step: a copy of a synchronised file that stays apart shows none. A run
    // that failed (also one of the timer, which shows no message) is told here until one goes through.
    const int stamp = sync_.LastExchange();
    QString text = stamp != 0 ? ui::Tr(1209, "Last sync") + QStringLiteral(": ") + FormatFileStamp(stamp) : QString();
    // lastSync_ keeps the outcome of the latest run, so the failure stays visible until a run
    // returns status 0, synchronisation is turned off or ForgetAppliedChangeFiles clears it.
    const bool failed = lastSync_.status != 0 && sync_.Enabled();
    // Without an earlier exchange the panel tells just the failure; with one, the "Last sync" text
    // is set into the failure text, so the time of the last good exchange stays readable. The
    // details go into the tooltip.
    if (failed)
        text = text.isEmpty() ? ui::Tr(1116, "Synchronization failed")
                              : ui::Tr(kTextLastSyncFailed, kEnglishLastSyncFailed).arg(text);
    show(StatusPanels[1], text);
    StatusPanels[1]->setToolTip(failed ? SyncFailureText(lastSync_.status, lastSync_.message) : QString());
}

void TFormMain::ShowDatabasePath(const QString& path)
{
    // UpdateStatusBar never sets this panel, so the path is written here. The tooltip holds it in
    // full, since the label may cut it.
    StatusPanels[2]->setText(path);
    StatusPanels[2]->setToolTip(path);
    UpdateStatusBar();
}

// Returns the path of the last "Save as" copy while it still holds everything, otherwise an empty
// string. The tests in memory come first and the copy's file is looked at last; Exists is asked
// before the comparison, so that a stamp taken of no file cannot match a file that is still
// absent.
QString TFormMain::CopyHoldingEveryChange()
{
    // Any change of the store since, the user's or a merge's, is missing from the copy; a load
    // counts as one too, so a database opened again starts without a copy. A copy deleted, moved
    // or written over since holds nothing of it. A value the header keeps moves no change count.
    if (copyPath_.isEmpty() || !db_.IsOpen() || db_.Path() != copiedDatabase_ || db_.ChangeCount() != copiedChanges_ ||
        db_.HeaderStamps() != copiedHeader_ || !copiedStamp_.Exists() || StampOfFile(copyPath_) != copiedStamp_)
        return {};
    return copyPath_;
}

QString TFormMain::FolderKeepingUnsavedChanges()
{
    return sync_.FolderKeepingUnsavedChanges();
}

// ---- opening ---------------------------------------------------------------------------------------

void TFormMain::OpenDataBase(const QString& path, bool fresh)
{
    // The flow calls back into this window as its host while it runs. Undo and Redo are refreshed
    // afterwards whatever the outcome.
    openFlow_.OpenDataBase(path, fresh);
    BtEditClick(nullptr);
}

void TFormMain::StopTimers()
{
    AutoSaveTimer->stop();
    AutoSyncTimer->stop();
}

void TFormMain::StartAutoSave() { AutoSaveTimer->start(); }

void TFormMain::StopAutoSave() { AutoSaveTimer->stop(); }

void TFormMain::ForgetAppliedChangeFiles()
{
    sync_.Forget();
    // Without this the status bar would go on telling a failure that belonged to the file open
    // before.
    lastSync_ = {};
}

void TFormMain::WritePendingChanges()
{
    sync_.WritePendingChanges();
}

void TFormMain::AutoBackup(const QString& path)
{
    // The qualifier is needed: the plain name would find this member function instead of the free
    // one.
    app::AutoBackup(path, TodayCount());
}

// Returns the status of the run, or 0 when there was nothing to do: a run already under way, or no
// database open. In the second case the timer stays stopped.
int TFormMain::Synchronize(bool force)
{
    if (syncing_)
        return 0;
    AutoSyncTimer->stop();
    if (!db_.IsOpen())
        return 0;
    // Set around the run because the copy handles events while it waits, so a timer or a close can
    // arrive in the middle; both this method and closeEvent test the flag.
    syncing_ = true;
    lastSync_ = sync_.Run(force);
    syncing_ = false;
    if (lastSync_.changed)
        ReactivatePanel();
    UpdateStatusBar();
    // Restarted after the run, so the 5 seconds count from its end and a slow run is not followed
    // at once by the next.
    AutoSyncTimer->start();
    return lastSync_.status;
}

QString TFormMain::SyncMessage()
{
    return lastSync_.message;
}

// Blocks the caller until work has returned, but timers, painting and posted calls still run in
// between, so a caller must be ready for re-entry. User input is held back and delivered later,
// not dropped. Work runs on the other thread and must not touch widgets.
bool TFormMain::RunOffThread(const std::function<bool()>& work)
{
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
        result = work();
        // Set after result, so the loop ends only once the result is there. The join then makes
        // sure that the thread no longer uses these locals when the function returns.
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    worker.join();
    return result;
}

bool TFormMain::CheckDatabasePassword(const std::u16string& stored, const QString& hint)
{
    ui::TFormPasswordCheck dialog(this);
    return dialog.Execute(stored, hint);
}

bool TFormMain::Login()
{
    ui::TFormLogin dialog(this, &db_);
    return dialog.Execute();
}

void TFormMain::DownloadRates()
{
    if (rateDownload_)
        rateDownload_(this, true);
}

// ---- start-up and shutdown -------------------------------------------------------------------------

void TFormMain::RestoreGeometry()
{
    // Needs the settings storage. The position is not stored: the window is centred on the area of
    // the screen left free by panels. With a 1920 x 1040 area and a size of 1200 x 700, the centre
    // (959, 519) less (600, 350) puts the corner at (359, 169).
    const Settings::CSettingsStorage& settings = Settings::GetSettings();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1400, 900);
    const QSize size = MainWindowSize(settings.GetMainWindowWidth(1000), settings.GetMainWindowHeight(700),
                                      QSize(kMinimumWidth, kMinimumHeight), screen.size());
    resize(size);
    move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

void TFormMain::StoreGeometry()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    settings.SetMainWindowMaximized(isMaximized());
    // A maximised or minimised window has no size worth keeping, so the last normal size stays
    // stored for the time it is restored.
    if (!isMaximized() && !isMinimized()) {
        settings.SetMainWindowHeight(height());
        settings.SetMainWindowWidth(width());
    }
}

void TFormMain::ShowAtStart()
{
    if (Settings::GetSettings().GetMainWindowMaximized(true))
        showMaximized();
    else
        show();
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once; the flag lets just the first show post the activation.
    if (!activationPosted_) {
        // The first activation runs once the window has painted, from the event loop.
        activationPosted_ = true;
        QMetaObject::invokeMethod(this, &TFormMain::FormActivate, Qt::QueuedConnection);
    }
}

void TFormMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized() &&
        Settings::GetSettings().GetMainWindowMaximized(true))
        showMaximized();
}

void TFormMain::FormActivate()
{
    if (initialised_)
        return;
    initialised_ = true;
    // The frames are initialised before Localize calls them, and all of this comes before a
    // database is opened and a section activated.
    for (int index : InitOrder())
        frames_[index]->Init();
    LoadExtraIcons();
    Localize();
    ActivatePanel(ui::siNone);

    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const double today = Clock::TodayValue();
    // Tested first, because unreadable settings would otherwise give the default of 1 for
    // FirstLaunch and be taken for a first start.
    if (settings.Unreadable()) {
        // Not a first start: the settings are there but cannot be read. The defaults serve this run
        // and the file is left as it is.
        ui::ShowMessage(this, ui::TMessageKind::Warning,
                        ui::Tr(16112, "The settings could not be read from:\n%1\n\nThe program runs on its default "
                                      "settings (synchronisation is off) and leaves that file as it is; changes made "
                                      "to the settings are not kept.")
                            .arg(QDir::toNativeSeparators(settings.Path())));
    } else if (settings.ReadInteger(kMain, QStringLiteral("FirstLaunch"), 1) == 1) {
        // After a declined agreement the window is already closing, so no database may be opened.
        if (!FirstLaunch())
            return;
    } else if (UpdateReminderDue(static_cast<int>(today), static_cast<int>(settings.GetLastUpdatesCheck()))) {
        BtOpenUpdatesPageClick(nullptr);
    }

    const QString dataFolder = GetDataFolder();
    const QString demoPath = dataFolder + QStringLiteral("Demo.xqd");
    // A file named on the command line goes before the wizard, which is then skipped even if its
    // setting is on.
    if (settings.ReadInteger(kMain, QStringLiteral("OpenBaseWizard"), 1) == 1 && arguments_.isEmpty()) {
        // The dialog stores its box; a new database made from it turns the dialog off, so that the
        // next start opens that file (the one used last) without asking.
        auto* wizard = new TFormOpenDemoWizard(this); // owned by the window
        if (wizard->Execute())
            BtNewBaseClick(nullptr);
        else
            OpenDataBase(demoPath, PrepareDemoBase());
        return;
    }
    // The demo database stands in for the last opened file when the settings hold none.
    OpenDataBase(StartFile(arguments_, settings.GetLastOpened(demoPath), dataFolder, QDir::currentPath()), false);
}

bool TFormMain::FirstLaunch()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    // Run mode 0 skips the agreement.
    if (GetRunMode() != 0) {
        TFormLicenseAgreement agreement(this);
        if (!agreement.Execute()) {
            // Declined: the window closes without a close query, which ends the program (it is the
            // last window); the agreement comes again next time.
            terminate_ = true;
            close();
            return false;
        }
    }
    // Written after the agreement and before the settings dialog, so cancelling that dialog does
    // not make the next start a first one again.
    settings.WriteInteger(kMain, QStringLiteral("FirstLaunch"), 0);
    // The update reminder counts from the first start: a program just installed is current.
    if (settings.GetLastUpdatesCheck() == 0)
        settings.SetLastUpdatesCheck(Clock::TodayValue());
    TFormApplicationSettings dialog(this, &db_);
    if (dialog.Execute()) {
        // FormActivate has localised the window already; this repeats it with the language, font
        // and toolbar style just chosen.
        Localize();
        ReactivatePanel();
    }
    return true;
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (closed_ || terminate_) {
        event->accept();
        return;
    }
    // A close is refused during a synchronisation, since the run is still on the call stack
    // beneath this event. That also covers a second close arriving while the close query's own
    // synchronisation runs.
    if (syncing_) {
        event->ignore();
        return;
    }
    // A save under way ends first (and is told) before the close asks anything.
    SaveFinished();
    // Hands the window's steps to the close query as callbacks, so RunCloseQuery decides which of
    // them run and when, without knowing the window's class.
    TCloseQuery query;
    query.synchronize = [this] { Synchronize(true); };
    query.stopTimers = [this] { StopTimers(); };
    query.deinitSections = [this] {
        for (int index : InitOrder())
            frames_[index]->Deinit();
    };
    query.storeGeometry = [this] { StoreGeometry(); };
    query.copyHoldingEveryChange = [this] { return CopyHoldingEveryChange(); };
    query.folderKeepingUnsavedChanges = [this] { return FolderKeepingUnsavedChanges(); };
    // A refused query leaves the window open and closed_ unset, so the next close asks again.
    if (!RunCloseQuery(query, db_, this)) {
        event->ignore();
        return;
    }
    openFlow_.Closed();
    // From here a further close event is accepted at once, without a second query.
    closed_ = true;
    event->accept();
}

// Off unless the setting is 1. An icon that fails to load is reported and the start goes on.
void TFormMain::LoadExtraIcons()
{
    if (Settings::GetSettings().ReadInteger(QStringLiteral("Settings"), QStringLiteral("ExtraIcons"), 0) != 1)
        return;
    const QString error = ui::LoadUserIcons(GetDataFolder() + QStringLiteral("UserIcons/"));
    if (!error.isEmpty())
        ui::ShowMessage(this, ui::TMessageKind::Error, QStringLiteral("Failed to load extra icons.\n") + error);
}

} // namespace app
