// The commands of the main window's menus and toolbar.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>

#include "app/ApplicationSettingsDialog.h"
#include "app/HelpPages.h"
#include "app/MainForm.h"
#include "app/SmallDialogs.h"
#include "app/StartDialogs.h"
#include "app/MainRules.h"
#include "app/NewBaseWizard.h"
#include "app/NewDatabase.h"
#include "app/ShellTexts.h"
#include "app/StatusMessages.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "ui/common/Calculator.h"
#include "ui/common/FormGround.h"
#include "ui/common/Hourglass.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/CustomFieldsForm.h"
#include "interchange/TextCodec.h"
#include "ui/interchange/CsvExportDialog.h"
#include "ui/interchange/CsvImportDialog.h"
#include "ui/interchange/FileKinds.h"
#include "ui/interchange/OfxImportDialog.h"
#include "ui/interchange/QifExportDialog.h"
#include "ui/interchange/QifImportDialog.h"
#include "ui/lists/AccountsDialog.h"
#include "ui/lists/CurrencyListDialog.h"
#include "ui/lists/RateDownload.h"
#include "ui/lists/TypesDialog.h"
#include "ui/transactions/ReconciliationForm.h"
#include "ui/users/SetPasswordDialog.h"
#include "ui/users/UsersDialog.h"

namespace app {

namespace {
// A null sender gives 0, and so does an action without data, because an invalid QVariant converts
// to 0. The callers use the number as a command, a section or a dialog argument.
int TagOf(const QAction* sender)
{
    return sender ? sender->data().toInt() : 0;
}

// The file dialog of Import or Export, made once and kept (it remembers its folder and filter).
QFileDialog* InterchangeFileDialog(QWidget* owner, const char* objectName, bool save)
{
    // The object name is the key under which a later call finds the dialog again, so Import and
    // Export have to pass different names. The owner is the dialog's parent and deletes it.
    QFileDialog* dialog = owner->findChild<QFileDialog*>(QLatin1String(objectName));
    if (dialog)
        return dialog;
    dialog = new QFileDialog(owner);
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(save ? ui::ExportFileFilters() : ui::ImportFileFilters());
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Set only when the dialog is made. A later call returns further up, so the folder the user
    // went to is kept.
    dialog->setDirectory(GetDataFolder());
    return dialog;
}

// The 1-based index of the filter chosen in the dialog.
int ChosenFilter(const QFileDialog& dialog)
{
    // The filter is looked up by its text. The first one gives 0 + 1 = 1; a text that is not in
    // the list gives -1 + 1 = 0.
    return static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
}
} // namespace

// ---- File --------------------------------------------------------------------------------------------

void TFormMain::BtNewBaseClick(QAction*)
{
    // A save that succeeds asks nothing. After a failed one the user decides, and a No ends the
    // command before the wizard is shown.
    if (const int status = db_.SaveDataBase(false); status != 0) {
        // The copy is named before the change files: they are not asked for then.
        const QString copy = CopyHoldingEveryChange();
        const QString changeFolder = copy.isEmpty() ? FolderKeepingUnsavedChanges() : QString();
        if (!ui::AskYesNo(this, CloseAfterFailedSaveQuestion(status, QString::fromStdU16String(db_.Path()), copy,
                                                             changeFolder)))
            return;
    }
    WritePendingChanges();
    QString path;
    TFormNewBaseWizard wizard(this, &db_);
    // The wizard fills path only when it returns true, so after a cancel or a failure there is
    // nothing to open.
    if (!wizard.Execute(path))
        return;
    // Read before the opening, which may download rates itself and so move the day on. If the day
    // is 45000 here and 45001 afterwards, the rates have just come and are not fetched again; if
    // it is still 45000, DownloadRates runs below.
    const int lastDownload = ui::LastDownloadDay();
    OpenDataBase(path, false);
    // A new database gets today's rates when the user asked for automatic updates, also on a day they
    // were fetched for another database; the opening may just have fetched them.
    if (db_.IsOpen() && ui::AutomaticDownloadOn() && ui::LastDownloadDay() == lastDownload)
        DownloadRates();
}

// The dialog is made at the first use, as a child of the window, and found by its object name
// after that, so later openings show the same dialog.
void TFormMain::BtOpenBaseClick(QAction*)
{
    QFileDialog* dialog = findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
    if (!dialog)
        dialog = MakeDatabaseFileDialog(this, "OpenDialog1", false);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        OpenDataBase(dialog->selectedFiles().front(), false);
}

// Common entry of the menu's save and the timer's. saving_ stays true from here until EndOfSave,
// which allows one save at a time, and automaticSave_ remembers who asked, so that EndOfSave can
// choose between a message box and the warning label.
void TFormMain::StartSave(bool automatic)
{
    // An automatic request that meets a running save is dropped. A request from the menu sets
    // saveAsked_, and several of them still lead to one further save.
    if (saving_) {
        // File > Save during the automatic save: saved again once that one is done, so that what
        // changed since it began is written too.
        saveAsked_ = saveAsked_ || !automatic;
        return;
    }
    if (!db_.IsOpen())
        return;
    // Must be set before the event loop runs again: SaveFinished ignores a call that finds it
    // false, and the save would then never be closed.
    saving_ = true;
    automaticSave_ = automatic;
    setWindowTitle(caption_ + QStringLiteral(" - ") +
                   (automatic ? ui::Tr(44, "Autosaving...") : ui::Tr(54, "Saving...")));
    // The file is written by a thread of the store's own; the window goes on meanwhile and hears of
    // the end through its event queue.
    const int status = db_.BeginSave(
        [this] { QMetaObject::invokeMethod(this, &TFormMain::SaveFinished, Qt::QueuedConnection); });
    // Two cases end here without waiting for SaveFinished: the save could not begin, and its
    // status is reported as it is, or no save is running any more after the call, and EndSave
    // gives the result.
    if (status != 0 || !db_.SaveRunning())
        EndOfSave(status != 0 ? status : db_.EndSave());
}

// Posted by the callback given to BeginSave. A save that StartSave has already closed itself left
// saving_ false, and EndSave is then not called for it a second time.
void TFormMain::SaveFinished()
{
    if (saving_)
        EndOfSave(db_.EndSave());
}

// Closes a save, whether it came through SaveFinished or straight from StartSave. saving_ has to
// be cleared before the StartSave at the end, which would otherwise take the old save for a
// running one and only set saveAsked_ again.
void TFormMain::EndOfSave(int status)
{
    saving_ = false;
    setWindowTitle(caption_);
    // Success of either kind of save takes the warning away. A failed save from the menu leaves an
    // earlier warning standing, as it reports through a message box.
    if (status == 0)
        SetSaveWarning(QString());
    // The panel is reactivated after a save from the menu, failed or not. An automatic save does
    // not touch it and opens no message box, so the user's work is not interrupted.
    if (!automaticSave_) {
        if (status != 0)
            ShowSaveFailure(status);
        ReactivatePanel();
    } else if (status != 0) {
        // The warning puts its own full stop after the reason.
        QString reason = DbResultMessage(status);
        if (reason.endsWith(u'.'))
            reason.chop(1);
        SetSaveWarning(ui::Tr(kTextAutoSaveFailed, kEnglishAutoSaveFailed).arg(reason));
    }
    // The flag is cleared before the new save starts. That save can end inside StartSave and come
    // back here at once; with the flag still set, a save that cannot begin would be started over
    // and over. The repeated save counts as one from the menu, so its failure is shown in a
    // message box.
    if (saveAsked_) {
        saveAsked_ = false;
        StartSave(false);
    }
}

void TFormMain::ShowSaveFailure(int status)
{
    ui::ShowMessage(this, ui::TMessageKind::Error, SaveFailedMessage(status, QString::fromStdU16String(db_.Path())));
}

// An empty text hides the label, which is how EndOfSave withdraws the warning.
void TFormMain::SetSaveWarning(const QString& text)
{
    LbSaveWarning->setText(text);
    LbSaveWarning->setVisible(!text.isEmpty());
}

void TFormMain::BtSaveClick(QAction*)
{
    StartSave(false);
}

void TFormMain::AutoSaveTimerTimer()
{
    StartSave(true);
}

// Writes a copy under another name but does not open it; the window goes on with the database it
// had.
void TFormMain::BtSaveAsClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    QFileDialog* dialog = findChild<QFileDialog*>(QStringLiteral("SaveDialog1"));
    if (!dialog) {
        dialog = MakeDatabaseFileDialog(this, "SaveDialog1", true);
        // Only the first showing proposes the path of the open database. A dialog found again
        // comes up as it was left.
        dialog->selectFile(QString::fromStdU16String(db_.Path()));
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString chosen = dialog->selectedFiles().front();
    const QString name = WithDatabaseExtension(chosen);
    if (!ConfirmAppendedName(this, chosen, name))
        return;
    int status = 0;
    {
        // The block ends the hourglass before a message box can appear.
        ui::THourglass hourglass;
        status = db_.SaveDataBaseCopy(name.toStdU16String());
    }
    if (status != 0) {
        ui::ShowMessage(this, ui::TMessageKind::Error, SaveCopyFailedMessage(status, name));
        return;
    }
    // These values belong together and describe one moment: where the copy lies, which database it
    // was made from, that database's change count and header stamps, and the stamp of the written
    // file. They are set only after a successful write, so a failed attempt leaves the record of
    // the previous copy intact.
    copyPath_ = name;
    copiedDatabase_ = db_.Path();
    copiedChanges_ = db_.ChangeCount();
    copiedHeader_ = db_.HeaderStamps();
    copiedStamp_ = StampOfFile(name);
}

void TFormMain::BtSyncNowClick(QAction*)
{
    // With synchronizing switched off the command shows its settings dialog instead and ends
    // there. Switching it on in that dialog does not synchronize at once; the command has to be
    // given again.
    if (!sync_.Enabled()) {
        BtAutoSyncClick(nullptr);
        return;
    }
    // The outcome is shown here whatever the status, while the timer's call passes false and
    // ignores the result.
    const int status = Synchronize(true);
    ShowSyncOutcome(this, status, SyncMessage());
}

void TFormMain::BtSetPasswordClick(QAction*)
{
    ui::TSetPasswordForm form(this, &db_);
    form.Execute();
}

void TFormMain::BtPrintClick(QAction*)
{
    // A section without a frame prints nothing.
    if (ui::TSectionFrame* frame = Frame(activeSection_))
        frame->Print();
}

void TFormMain::BtExitClick(QAction*)
{
    // Goes through the window's close event like the title bar's button, so whatever handles
    // closing there applies here too.
    close();
}

// Builds the whole menu anew from the stored list, so it has to be called again after each change
// of that list. An empty list gives one disabled entry and no Clear command.
void TFormMain::UpdateReopenMenu()
{
    QMenu* menu = Menu(QStringLiteral("BtReopenMenu"));
    for (QAction* action : menu->actions())
        action->deleteLater();
    menu->clear();
    const QStringList files = Settings::GetSettings().LoadRecentFiles();
    if (files.isEmpty()) {
        QAction* none = menu->addAction(QStringLiteral("<none>"));
        none->setObjectName(QStringLiteral("OpenNone"));
        none->setEnabled(false);
        return;
    }
    for (int n = 0; n < files.size(); ++n) {
        // Numbered, the number its letter; an "&" of the path is shown as it is.
        // A long path keeps the file's name, its folders cut in the middle.
        QString caption = platform::MenuPathCaption(*menu, files[n]);
        // Only nine entries can have a single digit as their key: n = 0 gets "&1 ", n = 8 gets "&9
        // ", and from n = 9 on the caption has no number.
        if (n < 9)
            caption = QStringLiteral("&%1 ").arg(n + 1) + caption;
        QAction* item = menu->addAction(QIcon::fromTheme(QStringLiteral("document-open-recent")), caption);
        item->setObjectName(QStringLiteral("OpenLast_%1").arg(n));
        item->setToolTip(files[n]);
        item->setStatusTip(files[n]);
        connect(item, &QAction::triggered, this, [this, item] { ReopenClick(item); });
    }
    QAction* clear = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-clear-history")), ui::Tr(17, "Clear"));
    clear->setObjectName(QStringLiteral("ClearLastOpened"));
    connect(clear, &QAction::triggered, this, [this, clear] { ClearLastOpenedClick(clear); });
    MarkMenuAccessKeys(*menu);
}

// The path comes from the status tip, where UpdateReopenMenu put it unaltered. The caption would
// not do, since it carries the number and may be shortened. Whoever changes the status tip changes
// what is opened.
void TFormMain::ReopenClick(QAction* sender)
{
    if (sender)
        OpenDataBase(sender->statusTip(), false);
}

void TFormMain::ClearLastOpenedClick(QAction*)
{
    Settings::GetSettings().ClearRecentFiles();
    UpdateReopenMenu();
}

// ---- Edit --------------------------------------------------------------------------------------------

QString TFormMain::GetHistoryActionName(uint32_t kind) const
{
    // A kind outside 1 to 5 gives an empty text. The 0 that stands for nothing to undo or redo
    // does not get here, as BtEditClick tests for it first.
    switch (kind) {
    case 1: return ui::Tr(40, "import");
    case 2: return ui::Tr(37, "add");
    case 3: return ui::Tr(38, "edit");
    case 4: return ui::Tr(39, "delete");
    case 5: return ui::Tr(41, "reconciliation");
    default: return {};
    }
}

// Brings the Undo and Redo entries in line with the history. In English, kind 2 gives "Undo add"
// and an enabled entry, kind 0 a plain "Undo" and a disabled one. Without an open database both
// kinds count as 0 and the store is not asked.
void TFormMain::BtEditClick(QAction*)
{
    const bool open = db_.IsOpen();
    const uint32_t undo = open ? db_.GetUndoKind() : 0;
    const uint32_t redo = open ? db_.GetRedoKind() : 0;
    QAction* btUndo = Action(QStringLiteral("BtUndo"));
    QAction* btRedo = Action(QStringLiteral("BtRedo"));
    SetCommandCaption(*btUndo, undo == 0 ? ui::Tr(35, "Undo") : ui::Tr(35, "Undo") + u' ' + GetHistoryActionName(undo));
    SetCommandCaption(*btRedo, redo == 0 ? ui::Tr(36, "Redo") : ui::Tr(36, "Redo") + u' ' + GetHistoryActionName(redo));
    btUndo->setEnabled(open && undo != 0);
    btRedo->setEnabled(open && redo != 0);
}

void TFormMain::BtUndoClick(QAction*)
{
    // The entry's enabled state dates from the last run of BtEditClick and may be out of date by
    // now, so the history is asked again.
    if (!db_.IsOpen() || db_.GetUndoKind() == 0)
        return;
    db_.Undo();
    ReactivatePanel();
}

void TFormMain::BtRedoClick(QAction*)
{
    if (!db_.IsOpen() || db_.GetRedoKind() == 0)
        return;
    db_.Redo();
    ReactivatePanel();
}

// The action carries the command's number in its data, and the frame of the active section carries
// it out. The same action can therefore do different things in different sections.
void TFormMain::ActionButtonClick(QAction* sender)
{
    ui::TSectionFrame* frame = Frame(activeSection_);
    if (sender && frame)
        frame->ExecuteCommand(TagOf(sender));
}

// ---- View --------------------------------------------------------------------------------------------

void TFormMain::BtActivatePanelMenuClick(QAction* sender)
{
    if (!db_.IsOpen() || !sender) {
        ActivatePanel(activeSection_); // keeps the group's check marks as they were
        return;
    }
    ActivatePanel(TagOf(sender));
    // The chosen section's list takes the keys at once: Insert adds there, the arrows move in it,
    // wherever the focus stood before (a control of the section left, or none).
    const ui::TSectionFrame* frame = Frame(activeSection_);
    if (QWidget* target = frame != nullptr ? frame->KeysTarget() : nullptr) {
        // Has to come before setFocus: a widget receives the keyboard focus only while its window
        // is the active one.
        activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    }
}

// ---- Directories and Tools: the dialogs of the lists, users and tools ------------------------------

void TFormMain::BtCurrenciesClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    ui::TFormCurrences form(this, &db_);
    form.Execute();
    // Done whatever happened in the dialog, as its result is not looked at. The accounts,
    // categories, users, import and reconciliation commands do the same, while BtExtraFieldsClick
    // waits for a true result.
    ReactivatePanel();
}

void TFormMain::BtAccountsClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    ui::TFormAccounts form(this, &db_);
    form.Execute();
    ReactivatePanel();
}

void TFormMain::BtCategoriesClick(QAction* sender)
{
    if (!db_.IsOpen())
        return;
    ui::TFormTypes form(this, &db_);
    // The menu entry's number goes to the dialog as its argument; without a sender it is 0.
    form.Execute(static_cast<uint64_t>(TagOf(sender)));
    ReactivatePanel();
}

void TFormMain::BtUsersClick(QAction*)
{
    // Any user whose number is not 0 gets no dialog and no message.
    if (!db_.IsOpen() || db_.CurrentUser() != 0)
        return;
    ui::TFormUsers form(this, &db_);
    form.Execute();
    ReactivatePanel();
}

void TFormMain::BtExportClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    QFileDialog* dialog = InterchangeFileDialog(this, "ExportFileDialog", true);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString chosen = dialog->selectedFiles().front();
    // The kind follows the chosen filter alone, not the extension typed. The name is then fitted
    // to the kind, and if that changed it, ConfirmAppendedName asks before an existing file is
    // replaced.
    const ui::TExportKind kind = ui::ExportKindFor(ChosenFilter(*dialog));
    const QString path = ui::WithExportExtension(chosen, kind);
    if (!ConfirmAppendedName(this, chosen, path))
        return;
    // The file dialog has no encoding list: the export dialogs offer theirs, starting on UTF-8.
    const int encoding = ExportUtils::eeUtf8;
    // QIF has a form of its own; the other kinds share the CSV form and differ in the file kind
    // passed to it. The panel is not reactivated after an export.
    if (kind == ui::TExportKind::Qif) {
        ui::TFormExportToQIF form(this, &db_);
        form.Execute(path, encoding, 0);
    } else {
        ui::TFormExportToCSV form(this, &db_);
        form.Execute(path, kind == ui::TExportKind::Csv ? ui::TFormExportToCSV::kCsvFile : ui::TFormExportToCSV::kTextFile,
                     0, encoding);
    }
}

void TFormMain::BtImportClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    QFileDialog* dialog = InterchangeFileDialog(this, "ImportFileDialog", false);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().front();
    const int filter = ChosenFilter(*dialog);
    const ui::TImportChoice choice = ui::ChooseImport(filter, path);
    // The filter and the path together settle the kind, which may differ from the filter's. The
    // user is told so but not asked, and the import goes on with the kind found.
    if (choice.otherKind)
        ui::ShowMessage(this, ui::TMessageKind::Information, ui::OtherKindNote(filter, choice.kind));
    const ui::TImportKind kind = choice.kind;
    // The braces around the cases are needed: each form is an initialized local object, and C++
    // does not let a later case label jump into its scope.
    switch (kind) {
    case ui::TImportKind::Qif: {
        ui::TFormImportFromQIF form(this, &db_);
        form.Execute(path, 0);
        break;
    }
    case ui::TImportKind::Ofx: {
        ui::TFormImportFromOFX form(this, &db_);
        form.Execute(path, 0);
        break;
    }
    case ui::TImportKind::CsvFile:
    case ui::TImportKind::TextFile: {
        ui::TFormImportFromCSV form(this, &db_);
        form.Execute(path, kind == ui::TImportKind::CsvFile ? ui::TFormImportFromCSV::kCsvFile
                                                           : ui::TFormImportFromCSV::kTextFile,
                     0);
        break;
    }
    }
    ReactivatePanel();
}

// BtSyncNowClick calls this with a null action, so the parameter must not be relied on.
void TFormMain::BtAutoSyncClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    TFormAutoSynchronize dialog(this, &db_);
    dialog.Execute();
}

void TFormMain::BtMenuReconciliationClick(QAction*)
{
    if (!db_.IsOpen())
        return;
    ui::TFormReconciliation form(this, &db_);
    form.Execute();
    ReactivatePanel();
}

void TFormMain::BtMenuCalculatorClick(QAction*)
{
    // The calculator on its own: its result goes nowhere.
    double value = 0;
    ui::RunCalculator(this, value, QChar());
}

void TFormMain::BtExtraFieldsClick(QAction*)
{
    if (!db_.IsOpen()) return;
    ui::TCustomFieldsForm form(this, &db_);
    if (form.Execute()) ReactivatePanel();
}

void TFormMain::BtSettingsClick(QAction*)
{
    // There is no test for an open database, so the settings can be changed without one. When the
    // dialog returns false, neither the texts nor the panel are renewed.
    TFormApplicationSettings dialog(this, &db_);
    if (!dialog.Execute())
        return;
    Localize();
    ReactivatePanel();
}

// ---- Help --------------------------------------------------------------------------------------------

void TFormMain::BtHelpClick(QAction*)
{
    OpenHelp(this);
}

void TFormMain::BtOpenHelpPageClick(QAction*)
{
    OpenSupportPage(this);
}

void TFormMain::BtOpenHomePageClick(QAction*)
{
    OpenHomePage(this);
}

void TFormMain::BtOpenUpdatesPageClick(QAction*)
{
    // The day is stored before the question is asked, so a No counts as a check as well.
    Settings::GetSettings().SetLastUpdatesCheck(Clock::TodayValue());
    if (ui::AskYesNo(this, ui::Tr(1061, "Check for updates? (Internet connection required)")))
        OpenUpdatesPage(this);
}

void TFormMain::BtAboutClick(QAction*)
{
    TAboutBox about(this);
    about.exec();
}

void TFormMain::AutoSyncTimerTimer()
{
    // While a modal dialog is in front the main window is not the active one, so the timer does
    // not synchronize beneath a dialog. It also keeps out of a running save. A skipped tick is not
    // made up for here.
    if (isActiveWindow() && !saving_)
        Synchronize(false);
}

} // namespace app
