/*
 * Takes the main window from one open database to the next. OpenDataBase runs the steps in a fixed
 * order: lock the new file, close the old database, swap the locks, open, log in, then finish in
 * Opened or NotOpened. Login may close the database again, so the last choice rests on whether it
 * is still open and not on the open status. The lock and the database object are shared by these
 * steps and must change together.
 */
#include "app/OpenDatabaseFlow.h"

#include <vector>

#include "app/StatusMessages.h"
#include "app/StoredPaths.h"
#include "app/ShellTexts.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/core/Clock.h"
#include "model/ADate.h"
#include "model/User.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/SectionFrame.h"

namespace app {

QString DatabaseInUseText(const QString& path)
{
    return ui::Tr(kTextDatabaseInUse, kEnglishDatabaseInUse) + u'\n' + path;
}

TOpenDatabaseFlow::TOpenDatabaseFlow(IOpenDatabaseHost& host, vemar::TDataBase& db) : host_(host), db_(db) {}

QString TOpenDatabaseFlow::LockedPath() const
{
    return lock_ ? lock_->DatabasePath() : QString();
}

void TOpenDatabaseFlow::Closed()
{
    lock_.reset();
}

void TOpenDatabaseFlow::OpenDataBase(const QString& path, bool fresh)
{
    // A file open in another program is refused before anything changes here.
    std::unique_ptr<TDatabaseLock> lock;
    // Opening the file that is already open keeps the lock held: no second one is acquired and the
    // local pointer stays null.
    const bool reopening = lock_ && db_.IsOpen() && lock_->DatabasePath() == path;
    if (!path.isEmpty() && !reopening) {
        lock = TDatabaseLock::Acquire(path);
        if (lock->Status() == TDatabaseLock::TStatus::InUse) {
            ui::ShowMessage(host_.DialogOwner(), ui::TMessageKind::Error, DatabaseInUseText(path));
            return;
        }
    }

    host_.StopTimers();
    host_.ForgetAppliedChangeFiles();
    host_.WritePendingChanges();
    if (const int saved = db_.CloseDataBase(false); saved != 0) {
        // The copy is named before the change files: they are not asked for then.
        const QString copy = host_.CopyHoldingEveryChange();
        const QString changeFolder = copy.isEmpty() ? host_.FolderKeepingUnsavedChanges() : QString();
        if (!ui::AskYesNo(host_.DialogOwner(),
                          CloseAfterFailedSaveQuestion(saved, QString::fromStdU16String(db_.Path()), copy, changeFolder)))
            return; // the database stays open, unsaved; the timers stay stopped
    }
    // The old lock is let go only here, once the question above can no longer end the flow with
    // the old database still open. When reopening, moving the null pointer in would drop the lock
    // still needed. An empty path also leaves it null, and there the release is wanted.
    if (!reopening)
        lock_ = std::move(lock);

    host_.AutoBackup(path);
    int status = db_.OpenDataBase(path.toStdU16String());
    // This code and dbOccurrencesHeldBack come with an opened database. They are told and then set
    // to 0; otherwise the branch for failures below would skip the recent files and the login.
    if (status == vemar::dbConverted) {
        ui::ShowMessage(host_.DialogOwner(), ui::TMessageKind::Information,
                        ui::Tr(1096, "The database is updated to newest version. Your previous version database "
                                     "backup stored in file:") +
                            u'\n' + path + QStringLiteral(".backup"));
        status = 0;
    }
    if (status == vemar::dbOccurrencesHeldBack) {
        // Opened; the schedules were far behind.
        ui::ShowMessage(host_.DialogOwner(), ui::TMessageKind::Information, DbResultMessage(status));
        status = 0;
    }
    if (status != 0) {
        // With an empty path there is no file to name, so a failure stays silent and the window
        // just ends in NotOpened.
        if (!path.isEmpty())
            ui::ShowMessage(host_.DialogOwner(), ui::TMessageKind::Error, DbResultMessage(status) + u'\n' + path);
    } else {
        Settings::CSettingsStorage& settings = Settings::GetSettings();
        settings.AddRecentFile(path);
        host_.UpdateReopenMenu();
        settings.SetLastOpened(ToStoredPath(path, GetDataFolder()));
        Login(fresh);
    }
    // A refused login leaves status at 0 but the database closed, so IsOpen decides here.
    if (db_.IsOpen())
        Opened(fresh);
    else
        NotOpened();
    host_.EnableControls(db_.IsOpen());
}

void TOpenDatabaseFlow::Login(bool fresh)
{
    // A fresh demo copy without a database password needs no dialog: user 0, the Administrator, is
    // logged in at once.
    if (fresh && db_.GetDataBasePassword().empty()) {
        db_.LoginUser(0);
        return;
    }
    std::vector<vemar::TUser> users;
    db_.GetUsers(users, true);
    bool loggedIn = false;
    // With fewer than two users there is nobody to choose between, so the database password alone
    // decides and user 0 is logged in here. With two or more, the host's dialog does the login
    // itself.
    if (users.size() < 2) {
        loggedIn = host_.CheckDatabasePassword(db_.GetDataBasePassword(),
                                               QString::fromStdU16String(db_.GetFixedString(vemar::TDataBase::kPasswordHintSlot)));
        if (loggedIn)
            db_.LoginUser(0);
    } else {
        loggedIn = host_.Login();
    }
    if (!loggedIn)
        db_.CloseDataBase(true);
}

void TOpenDatabaseFlow::Opened(bool fresh)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    if (fresh) {
        const vemar::ADate today = vemar::ADate::Today();
        const int year = vemar::ADate::Year(today);
        const int month = vemar::ADate::Month(today);
        vemar::ViewState& view = db_.GetViewState();
        view.periodStart = vemar::ADate::Encode(year, month, 1);
        // Day 0 of the next month stands for the last day of this one. In December this passes
        // month 13 and day 0, so Encode has to accept both.
        view.periodEnd = vemar::ADate::Encode(year, month + 1, 0);
    }
    const int today = static_cast<int>(Clock::TodayValue());
    // The download is off unless the setting is 1, and is skipped when the stored day is already
    // today.
    if (settings.ReadInteger(QStringLiteral("Main"), QStringLiteral("AutoUpdateExRates"), 0) == 1 &&
        settings.ReadInteger(QStringLiteral("Main"), QStringLiteral("LastUpdateExRates"), 2) < today)
        host_.DownloadRates();
    // A missing or 0 setting restores the last panel. Its stored index is clamped, so that -1, for
    // example, becomes 0 and a number past the last section becomes the last one.
    if (settings.ReadInteger(QStringLiteral("Settings"), QStringLiteral("SummaryStartPage"), 0) == 0)
        host_.ActivatePanel(ui::Clamp(settings.ReadInteger(QStringLiteral("MainSettings"),
                                                           QStringLiteral("ActivePanel"), 0),
                                      0, ui::kSectionCount - 1));
    else
        host_.ActivatePanel(ui::siToday);
    const int result = host_.Synchronize(false);
    ShowSyncOutcome(host_.DialogOwner(), result, host_.SyncMessage());
    host_.StartAutoSave();
    host_.ShowDatabasePath(QString::fromStdU16String(db_.Path()));
}

void TOpenDatabaseFlow::NotOpened()
{
    // The lock was taken before the open was tried. Kept after a failed open or a refused login,
    // it would mark a file as in use that is not open here.
    lock_.reset();
    host_.ShowDatabasePath(QString());
    host_.StopAutoSave();
    host_.ActivatePanel(ui::siNone);
}

} // namespace app
