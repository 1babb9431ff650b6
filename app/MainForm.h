#pragma once
// TFormMain: the program's one main window. It hosts the eight section frames (one visible while a
// database is open) in a stack, carries the menus, toolbar and status bar built from the command
// table (MainCommands.h), and owns the two timers (auto-save and synchronisation). It keeps no
// financial data: it switches sections, forwards the section commands to the visible section,
// applies the language, enables commands by whether a database is open and shows the current user,
// the last synchronisation and the open file.
//
// The deciding code lives in plain classes beside it: the open sequence (TOpenDatabaseFlow), the
// close query and the start-up choices (MainRules.h), synchronisation, backups and the wizards'
// file work. The window reaches the one database object through vemar::DataBase(); it creates the
// settings storage over the settings file of the run mode when it is built and frees it when it is
// destroyed. User interface thread only.
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/MainCommands.h"
#include "app/OpenDatabaseFlow.h"
#include "app/SyncDriver.h"
#include "store/DataBase.h"
#include "store/entries/TableObserver.h"
#include "ui/common/SectionFrame.h"

class QLabel;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace vemar {
class TDataBase;
}

namespace app {

// The look every window of the program shares: the Fusion style and the Breeze icon theme (which Qt
// finds by itself on no platform but the desktop's own). Called once, before any window is built.
void PrepareApplicationLook();

class TFormMain : public QMainWindow, private IOpenDatabaseHost {
    Q_OBJECT
public:
    // Builds the eight section frames, by section index, with the window as owner.
    using TSectionFactory = std::function<std::array<ui::TSectionFrame*, ui::kSectionCount>(QWidget* owner)>;
    static std::array<ui::TSectionFrame*, ui::kSectionCount> BuildSections(QWidget* owner);

    // arguments: the command line without the program name (the first one is the file to open).
    explicit TFormMain(QStringList arguments, TSectionFactory sections = BuildSections);
    ~TFormMain() override;

    // --- sections, commands, language and status bar ----------------------------------------------
    // 0..7 shows that section (and activates it, also when it was visible); -1 hides all.
    void ActivatePanel(int index) override;
    void ReactivatePanel();
    void EnableControls(bool open) override;
    void Localize();
    void UpdateStatusBar();
    int ActiveSection() const { return activeSection_; }
    ui::TSectionFrame* Frame(int index) const;
    QAction* Action(const QString& objectName) const;
    QMenu* Menu(const QString& objectName) const;

    // --- opening, synchronising --------------------------------------------------------------------
    void OpenDataBase(const QString& path, bool fresh);
    int Synchronize(bool force) override;
    QString SyncMessage() override;
    // A save (File > Save or the automatic one) is under way: its file is being written while the
    // window goes on.
    bool Saving() const { return saving_; }

    // --- start-up: the steps of the first activation, run once; showEvent posts it ---------------
    void FormActivate();
    bool Initialised() const { return initialised_; }
    // Set when the first start's agreement was declined: the program ends without a close query.
    bool TerminateRequested() const { return terminate_; }
    // Shows the window as the settings say (maximised or in its stored size).
    void ShowAtStart();

    // --- the commands (the command table points at these) ----------------------------------------
    void BtNewBaseClick(QAction* sender);
    void BtOpenBaseClick(QAction* sender);
    void BtSaveClick(QAction* sender);
    void BtSaveAsClick(QAction* sender);
    void BtSyncNowClick(QAction* sender);
    void BtSetPasswordClick(QAction* sender);
    void BtPrintClick(QAction* sender);
    void BtExitClick(QAction* sender);
    void BtEditClick(QAction* sender);
    void BtUndoClick(QAction* sender);
    void BtRedoClick(QAction* sender);
    void ActionButtonClick(QAction* sender);
    void BtActivatePanelMenuClick(QAction* sender);
    void BtCurrenciesClick(QAction* sender);
    void BtAccountsClick(QAction* sender);
    void BtCategoriesClick(QAction* sender);
    void BtUsersClick(QAction* sender);
    void BtExportClick(QAction* sender);
    void BtImportClick(QAction* sender);
    void BtAutoSyncClick(QAction* sender);
    void BtMenuReconciliationClick(QAction* sender);
    void BtMenuCalculatorClick(QAction* sender);
    void BtExtraFieldsClick(QAction* sender);
    void BtSettingsClick(QAction* sender);
    void BtHelpClick(QAction* sender);
    void BtOpenHelpPageClick(QAction* sender);
    void BtOpenHomePageClick(QAction* sender);
    void BtOpenUpdatesPageClick(QAction* sender);
    void BtAboutClick(QAction* sender);
    void ReopenClick(QAction* sender);
    void ClearLastOpenedClick(QAction* sender);
    void AutoSaveTimerTimer();
    void AutoSyncTimerTimer();

    void UpdateReopenMenu() override;
    // The word of an undo step kind ("add"...); empty for other kinds.
    QString GetHistoryActionName(uint32_t kind) const;

    // The exchange-rate download dialog, run after an open (once a day when the settings ask for it)
    // and after File > New. The currencies code installs it; without one nothing is downloaded.
    using TRateDownload = std::function<void(QWidget* owner, bool autoStart)>;
    void SetRateDownload(TRateDownload download) { rateDownload_ = std::move(download); }

    // --- controls --------------------------------------------------------------------------------
    QToolBar* ToolBar1;
    QStackedWidget* Sections;
    std::array<QLabel*, 3> StatusPanels; // user, last synchronisation, open file
    QLabel* LbSaveWarning;               // a lasting warning after a failed automatic save
    QTimer* AutoSaveTimer;
    QTimer* AutoSyncTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // IOpenDatabaseHost
    QWidget* DialogOwner() override { return this; }
    void StopTimers() override;
    void StartAutoSave() override;
    void StopAutoSave() override;
    void ForgetAppliedChangeFiles() override;
    void WritePendingChanges() override;
    void AutoBackup(const QString& path) override;
    bool CheckDatabasePassword(const std::u16string& stored, const QString& hint) override;
    bool Login() override;
    void DownloadRates() override;
    void ShowDatabasePath(const QString& path) override;
    QString CopyHoldingEveryChange() override;
    QString FolderKeepingUnsavedChanges() override;

    // Starts a save with the caption telling so; its end is told as the kind of save asks (a
    // message after File > Save, a lasting warning after the automatic save).
    void StartSave(bool automatic);
    // The store's save thread is done: its outcome is taken in and told.
    void SaveFinished();
    void EndOfSave(int status);
    void ShowSaveFailure(int status);
    void SetSaveWarning(const QString& text);
    void LoadExtraIcons();
    void RestoreGeometry();
    void StoreGeometry();
    std::array<int, ui::kSectionCount> InitOrder() const;
    // Runs work on a thread of its own while the window keeps painting (user input waits).
    bool RunOffThread(const std::function<bool()>& work);
    // The steps of the first activation that run on a first launch; false when the agreement was
    // declined.
    bool FirstLaunch();

    // Every change of the store, made in a section, a dialog or a synchronisation, queues one update
    // of Undo and Redo on the window's thread, so that they follow the undo history.
    class TUndoFollower : public vemar::ITableObserver {
    public:
        explicit TUndoFollower(TFormMain& form) : form_(form) {}
        void EntryChanged(uint32_t, const vemar::TBaseEntry*, const vemar::TBaseEntry*) override { Queue(); }
        void TablesReset() override { Queue(); }

    private:
        void Queue();
        TFormMain& form_;
        std::atomic<bool> queued_{false};
    };

    QStringList arguments_;
    vemar::TDataBase& db_;
    TUndoFollower undoFollower_{*this};
    std::array<ui::TSectionFrame*, ui::kSectionCount> frames_{};
    QWidget* noSection_ = nullptr;
    TBuiltCommands commands_;
    TOpenDatabaseFlow openFlow_;
    TSyncDriver sync_;
    TRateDownload rateDownload_;
    int activeSection_ = ui::siNone;
    bool initialised_ = false;
    bool activationPosted_ = false;
    bool terminate_ = false;
    bool closed_ = false;
    bool saving_ = false;  // a save is under way: the automatic synchronisation waits, a close takes it in first
    bool automaticSave_ = false;
    bool saveAsked_ = false; // File > Save was asked for while the automatic save ran
    bool syncing_ = false; // a synchronisation run is under way (its copy lets the window paint)
    // The outcome of the last synchronisation run of the open file; the status bar tells a failure.
    TSyncDriver::TRunResult lastSync_;
    QString caption_;
    // What the last "Save as" wrote: the copy, the database it was made of, the store's change
    // count then and the copy's stamp. While that database is open, the count unchanged and the
    // copy there as written, the copy holds every change.
    QString copyPath_;
    std::u16string copiedDatabase_;
    uint64_t copiedChanges_ = 0;
    vemar::TDataBase::THeaderStamps copiedHeader_;
    TFileStamp copiedStamp_;
};

} // namespace app
