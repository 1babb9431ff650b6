#pragma once
// Keeps copies of one database on several computers in step through a second copy of the database
// file (the remote file, usually in a shared folder) and two folders of change files: the local
// folder beside the open database and the remote folder beside the remote file (each named like its
// database with the extension ".sync"). A run writes the changes made since the last run into a
// change file, exchanges change files with the remote folder, applies the change files not applied
// yet, merges the remote file when it changed, and at most once a day (or when forced) replaces the
// remote file with the merged local database.
//
// Nothing is lost or held back on the way:
// - change files and the remote copy are written under a temporary name that no change-file pattern
//   matches and renamed into place, so a peer never reads one half-written;
// - a change file counts as applied, and the remote file as seen, only once it loaded whole; a
//   damaged one is tried again (a change file on the next run, the remote file when it changes or on
//   a forced run); the settings mark the remote file as seen only together with the state of the
//   database file that holds it, so that a merge no save kept (the program stopped first) or a
//   backup put back merges it again, and a run replaces the remote file only from a store that
//   holds it as it stands;
// - only change sets that the remote database file already holds are deleted when a folder keeps
//   more than eight (a local one also when it is in the remote folder): nobody misses a change set;
// - the remote file is compared by its modification time to the nanosecond and its size, and its
//   stamp is checked again right before it is replaced, so a rewrite by another computer is never
//   overwritten unseen.
// - a change file follows the state of the database file it was written or applied after
//   (TChangeLedger): at an open the change files that follow the file are applied whole, and a file
//   older than the change files kept beside it (a backup put back) never opens as a mix. Without
//   synchronisation it opens as it was saved and those change files are moved aside, with a word to
//   the user; kept in step, it is brought to the household's state through the shared file (merged,
//   then every change file applied), and until the shared file can be read nothing of them (nor of
//   what the run fetched from the shared folder) is applied and the user is told;
// - without synchronisation a change file stays only until the database file holds it: while saves
//   fail, the changes they could not write stay beside the file and are taken in again when it is
//   next opened;
// - a run that could not write into the shared folder what it had to (a change file, the shared
//   copy) says so, naming the folder and why; a shared folder that is not there is named as such;
//   a shared file that cannot be merged is told by every run, naming the file and why, until one
//   merges it.
// The settings keep, per database id: the remote file, whether synchronisation is on, whether change
// files go out on every run; and per file in step (TSyncSet::RunKey): the stamps of the last full
// run, of the remote file and of the last exchange. A synchronisation belongs to the file it was
// set up for (TSyncSet): a copy of the file (same id) takes part only once its user said so,
// through the hook that asks, and stays apart otherwise; the shared file opened itself is not kept
// in step with itself, and nothing in its folder but its own change files is touched. User
// interface thread only; the copy of the whole database to the remote folder may run on another
// thread through the hook the caller gives.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "app/ChangeLedger.h"

namespace vemar {
class TDataBase;
}

namespace app {

class TSyncSet;
struct TCopyOptions;
enum class TSyncPart;

// What identifies the contents of a file well enough to see a rewrite.
struct TFileStamp {
    int64_t modifiedNs = 0;
    int64_t size = -1; // -1: no such file
    bool operator==(const TFileStamp&) const = default;
    bool Exists() const { return size >= 0; }
    QString ToText() const;
    static TFileStamp FromText(const QString& text); // size -1 for an unreadable text
};
TFileStamp StampOfFile(const QString& path);

// The file's last-write time as a synchronisation stamp (thousandths of a day); 0 when there is no
// such file.
int32_t GetFileStamp(const QString& path);

// The change-file folder of a database file: its path with the extension replaced by ".sync", and
// a slash.
QString ChangeFolderOf(const QString& databasePath);
// The change files of the database id in the folder (plain files named id + "." + ...), the
// largest number first; a name whose number part is no number sorts as 0. Files that a write in
// progress (or one cut short) leaves behind are not listed.
QStringList ListSyncFiles(const QString& folder, uint64_t databaseId);

class TSyncDriver {
public:
    struct THooks {
        // Runs the copy of the whole database file (off the window's thread, while the window keeps
        // painting); the default runs it at once.
        std::function<bool(const std::function<bool()>& copy)> runCopy;
        // Called right before the remote file is replaced (tests stand for another computer here).
        std::function<void()> beforeRemoteReplace;
        // Asks whether the open file, a copy of setUpFor (same database id) that nobody was asked
        // about yet, is to be kept in step through the shared file too. Without it such a copy
        // stays apart and nothing is recorded.
        std::function<bool(const QString& setUpFor, const QString& sharedFile)> askToJoin;
        // Copies a file as CopyFileSafely does (tests stand for a shared folder that cannot be
        // written here); the default is CopyFileSafely.
        std::function<bool(const QString& from, const QString& to, const TCopyOptions& options)> copy = {};
    };

    explicit TSyncDriver(vemar::TDataBase& db);
    TSyncDriver(vemar::TDataBase& db, THooks hooks);
    ~TSyncDriver();
    TSyncDriver(const TSyncDriver&) = delete;
    TSyncDriver& operator=(const TSyncDriver&) = delete;

    struct TRunResult {
        // 0; the status of the shared file's merge that failed (also on the runs that do not read it
        // again); -2 when the remote file is missing after a full run; the status of what could not
        // be written into the shared folder (-9 no space, -10 not there, -11 a read-only disk, -12 no
        // permission, -2 another reason).
        int status = 0;
        bool changed = false; // data came in: the sections show it anew
        // What the user is to be told, besides or instead of the status text: what could not be
        // written where and why; at an open, change files beside the file that were not applied or
        // a file brought up to date. Empty when the status text says it all.
        QString message;
    };
    TRunResult Run(bool force);

    // Writes the changes made since the last change file into a new one in the local folder (also
    // while synchronisation is off). Runs at the start of every run and before a database closes.
    void WritePendingChanges();
    // A database was opened: nothing of it was applied yet, and the next run first sorts the change
    // files beside it (the open's run).
    void Forget();
    // Synchronisation is on and the open file is kept in step.
    bool Enabled() const;
    // The stamp of the last time data came in or went out for the open file (0 when never, or when
    // it is not kept in step).
    int32_t LastExchange() const;
    // Writes what is not yet in a change file, then gives the local folder when every change the
    // database file does not hold is in a change file there, recorded as following the file (the
    // next open takes them in again), else empty text: also when a value the header keeps changed
    // or another copy was merged in since the file was last written
    // (TDataBase::ChangedOutsideJournal). Asked when the database closes after a failed save.
    QString FolderKeepingUnsavedChanges();

private:
    // What could not be written into the shared folder: the first fault of a run.
    struct TWriteFault {
        int error = 0; // errno
        QString folder;
    };
    void ApplyLocal(const QString& local, const QStringList& names, bool& changed);
    // followsFile: recorded as following the database file as it stands (not so what comes in on
    // top of a merge of the shared file, which that file does not hold).
    bool Apply(const QString& local, const QString& name, bool followsFile = true);
    void Exchange(const QString& local, const QString& remoteFolder, QStringList& localNames,
                  std::optional<TWriteFault>& fault);
    int FullCopy(TSyncSet& set, const QString& remote, const TFileStamp& expected, int32_t now,
                 std::optional<TWriteFault>& fault);
    bool Copy(const QString& from, const QString& to, const TCopyOptions& options);
    // The open's run: sorts the change files beside the file as it was read, applies those that
    // follow it and deals with those it is older than; what the user is to hear goes into result.
    void SortAtOpen(const QString& local, TSyncPart part, TRunResult& result);
    // A save put a new database file in place: it holds every change file in the store, and the
    // shared file as merged.
    void Saved();
    // Records in the settings that the database file as it stands holds the shared file as
    // remoteInStore_ tells.
    void MarkRemoteHeld(TSyncSet& set);
    // The record of the open database's change folder.
    TChangeLedger& Ledger(const QString& local);

    vemar::TDataBase& db_;
    THooks hooks_;
    int watch_ = 0;
    std::set<QString> applied_;   // written here or loaded whole since the database was opened
    std::set<QString> inRemote_;  // applied here before this program last replaced the remote file
    // Change files (names, in storeFolder_) whose changes the store holds: written from it, applied
    // to it, or held by the file it was read from. Kept until the next open has sorted its change
    // files, so that the save at a close marks them held.
    std::set<QString> inStore_;
    QString storeFolder_;
    TChangeLedger ledger_;
    bool sorted_ = false; // the change files beside the open file were sorted since it was opened
    // Change files held back from a file older than them until the shared file was merged (kept in
    // step), and what the user is to hear of it.
    QStringList heldBack_;
    bool tellCatchUp_ = false;
    struct TFailedMerge {
        TFileStamp stamp;
        int status = 0;
    };
    std::optional<TFailedMerge> failedRemote_; // a remote file whose merge failed, and how
    // The remote file as the store holds it (merged into it or copied from its file), and its date.
    // The settings record it with the state of the database file holding it ("_FileStamp",
    // "_FileDate", "_FileHeldIn"), written only once a save or the copy made that file.
    struct TRemoteInStore {
        TFileStamp stamp;
        int32_t date = 0;
    };
    std::optional<TRemoteInStore> remoteInStore_;
};

} // namespace app
