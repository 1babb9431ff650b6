#pragma once
// The one road by which a database file becomes the open database of the main window: it saves and
// closes what is open, makes the automatic backup, opens the file, reports its status, remembers the
// file, logs the user in, sets the start period of a fresh demo copy, starts the optional rate
// download, shows the start section, synchronises and starts the auto-save timer. When the open
// fails the window ends with no database open and every database command disabled.
//
// The flow also holds the lock that marks the open database as in use (TDatabaseLock): a file that
// another program has open is refused in words before anything else happens, and the lock goes with
// the database when it closes.
//
// What it needs of the main window comes through IOpenDatabaseHost, so that tests drive the flow
// with a recording host and a real database in a temporary folder. Messages go through
// ui::ShowMessage and ui::AskYesNo. User interface thread only.
#include <QString>
#include <memory>
#include <string>

#include "app/DatabaseLock.h"

class QWidget;

namespace vemar {
class TDataBase;
}

namespace app {

class IOpenDatabaseHost {
public:
    virtual ~IOpenDatabaseHost() = default;
    virtual QWidget* DialogOwner() = 0;
    virtual void StopTimers() = 0;
    virtual void StartAutoSave() = 0;
    virtual void StopAutoSave() = 0;
    // Forgets the change files applied since the last open.
    virtual void ForgetAppliedChangeFiles() = 0;
    // Writes the changes not yet in a change file, before the database closes.
    virtual void WritePendingChanges() = 0;
    virtual void AutoBackup(const QString& path) = 0;
    // The database-password dialog; true on a match (at once when no password is set).
    virtual bool CheckDatabasePassword(const std::u16string& stored, const QString& hint) = 0;
    // The login dialog; true when a user logged in.
    virtual bool Login() = 0;
    virtual void DownloadRates() = 0;
    virtual void ActivatePanel(int index) = 0;
    virtual int Synchronize(bool force) = 0;
    // What the last synchronisation run has to tell beside its status: what it could not write
    // where and why, change files beside the file that were not applied. Empty when the status
    // text (if any) says it all.
    virtual QString SyncMessage() = 0;
    virtual void UpdateReopenMenu() = 0;
    // Status bar panel 2 (the open file) and panels 0 and 1.
    virtual void ShowDatabasePath(const QString& path) = 0;
    virtual void EnableControls(bool open) = 0;
    // The copy "Save as" wrote of the open database while it still holds every change; empty when
    // there is none. The question after a failed save names it.
    virtual QString CopyHoldingEveryChange() = 0;
    // Writes what is not yet in a change file and gives the folder whose change files hold every
    // change the database file does not (taken in again at the next open); empty when they do not.
    // The question after a failed save says so; asked only when there is no copy to name.
    virtual QString FolderKeepingUnsavedChanges() = 0;
};

class TOpenDatabaseFlow {
public:
    TOpenDatabaseFlow(IOpenDatabaseHost& host, vemar::TDataBase& db);

    // fresh: the start dialog has just copied the demo database.
    void OpenDataBase(const QString& path, bool fresh);

    // The database has been closed by someone else (the close query, the new-database dialog):
    // the in-use lock goes with it.
    void Closed();
    // The path whose in-use lock is held; empty when none.
    QString LockedPath() const;

private:
    void Login(bool fresh);
    void Opened(bool fresh);
    void NotOpened();

    IOpenDatabaseHost& host_;
    vemar::TDataBase& db_;
    std::unique_ptr<TDatabaseLock> lock_;
};

// The message of a database that another program has open.
QString DatabaseInUseText(const QString& path);

} // namespace app
