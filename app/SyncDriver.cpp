#include "app/SyncDriver.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <sys/stat.h>

#include "app/FileCopy.h"
#include "app/StatusMessages.h"
#include "app/SyncSet.h"
#include "app/SyncStamps.h"
#include "store/DataBase.h"
#include "ui/common/Hourglass.h"

namespace app {

namespace {

constexpr int kKeptChangeFiles = 8;
// A temporary file older than this belongs to a write that was cut short.
constexpr qint64 kStaleSeconds = 24 * 60 * 60;
// Where the change files go that a file older than them did not apply (without synchronisation),
// inside the change folder: out of the way, and kept.
const QString kNotApplied = QStringLiteral("not applied/");

// The temporary file of a change file that the store is writing ("<name>.<16 hex digits>.tmp").
bool IsStoreTemporary(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("\\.[0-9a-f]{16}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

qint64 SortKeyOf(const QString& name)
{
    bool ok = false;
    const qint64 key = name.mid(name.indexOf(u'.') + 1).toLongLong(&ok);
    return ok ? key : 0;
}

// The status of a run that could not write into the shared folder for the errno.
int WriteFaultStatus(int error)
{
    switch (vemar::FaultOfErrno(error)) {
    case vemar::FileFault::noSpace: return vemar::dbDiskFull;
    case vemar::FileFault::folderMissing: return vemar::dbFolderMissing;
    case vemar::FileFault::readOnly: return vemar::dbReadOnlyDisk;
    case vemar::FileFault::denied: return vemar::dbWriteDenied;
    default: return vemar::dbFileError;
    }
}

// Ids run ahead of the clock after many changes in a burst: a change file written after an open
// could take the name of one written before it (and replace it, or never go out beside it). The
// store's ids are raised above the change files' names.
void RaiseIdsAbove(vemar::TDataBase& db, const QStringList& names)
{
    for (const QString& name : names) {
        bool ok = false;
        const quint64 id = name.mid(name.indexOf(u'.') + 1).toULongLong(&ok);
        if (ok)
            db.Ids().Raise(id);
    }
}

bool IsFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Removes temporary files of copies and writes that were cut short long ago: in a change folder
// every one; elsewhere (the shared folder, which other files share) only those of copies to onlyOf.
void RemoveStaleTemporaries(const QString& folder, const QString& onlyOf = QString())
{
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-kStaleSeconds);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const bool ours = onlyOf.isEmpty() ? IsTemporaryName(name) || IsStoreTemporary(name)
                                           : IsTemporaryNameOf(name, onlyOf);
        if (ours && file.lastModified() < limit)
            QFile::remove(file.absoluteFilePath());
    }
}

} // namespace

QString TFileStamp::ToText() const
{
    return QString::number(modifiedNs) + u'/' + QString::number(size);
}

TFileStamp TFileStamp::FromText(const QString& text)
{
    const QStringList parts = text.split(u'/');
    TFileStamp stamp;
    bool timeOk = false, sizeOk = false;
    if (parts.size() == 2) {
        stamp.modifiedNs = parts[0].toLongLong(&timeOk);
        stamp.size = parts[1].toLongLong(&sizeOk);
    }
    if (!timeOk || !sizeOk)
        return {0, -1};
    return stamp;
}

TFileStamp StampOfFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {0, -1};
    return {static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, static_cast<int64_t>(st.st_size)};
}

int32_t GetFileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return 0;
    const QDateTime modified = info.lastModified();
    const double value = static_cast<double>(QDate(1899, 12, 30).daysTo(modified.date())) +
                         modified.time().msecsSinceStartOfDay() / 86400000.0;
    return StampOfDateTime(value);
}

QString ChangeFolderOf(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return info.absolutePath() + u'/' + name + QStringLiteral(".sync/");
}

QStringList ListSyncFiles(const QString& folder, uint64_t databaseId)
{
    const QString prefix = QString::number(databaseId) + u'.';
    QStringList names;
    for (const QFileInfo& file : QDir(folder).entryInfoList({prefix + u'*'}, QDir::Files | QDir::NoDotAndDotDot)) {
        const QString name = file.fileName();
        if (name.startsWith(prefix) && !IsTemporaryName(name) && !IsStoreTemporary(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const qint64 ka = SortKeyOf(a), kb = SortKeyOf(b);
        return ka != kb ? ka > kb : a < b;
    });
    return names;
}

TSyncDriver::TSyncDriver(vemar::TDataBase& db) : TSyncDriver(db, THooks{}) {}

TSyncDriver::TSyncDriver(vemar::TDataBase& db, THooks hooks) : db_(db), hooks_(std::move(hooks))
{
    watch_ = db_.WatchSaves([this] { Saved(); });
}

TSyncDriver::~TSyncDriver()
{
    db_.StopWatchingSaves(watch_);
}

bool TSyncDriver::Enabled() const
{
    return db_.IsOpen() && TSyncSet::Of(db_).InStep();
}

int32_t TSyncDriver::LastExchange() const
{
    if (!db_.IsOpen())
        return 0;
    const TSyncSet set = TSyncSet::Of(db_);
    return set.InStep() ? set.RunDate("_LastDate") : 0;
}

void TSyncDriver::Forget()
{
    // What is unsaved stays kept: the open of another file asks before the database closes, and a
    // No leaves it open. What the store holds stays known until the next open has sorted its
    // change files: the save at the close marks them held.
    applied_.clear();
    inRemote_.clear();
    failedRemote_.reset();
    sorted_ = false;
    heldBack_.clear();
    tellCatchUp_ = false;
    remoteInStore_.reset();
}

TChangeLedger& TSyncDriver::Ledger(const QString& local)
{
    if (ledger_.Folder() != local) {
        ledger_.Write(QString::fromStdU16String(db_.Path()));
        ledger_ = TChangeLedger::Read(local);
    }
    return ledger_;
}

bool TSyncDriver::Copy(const QString& from, const QString& to, const TCopyOptions& options)
{
    return hooks_.copy ? hooks_.copy(from, to, options) : CopyFileSafely(from, to, options);
}

void TSyncDriver::WritePendingChanges()
{
    if (!db_.IsOpen() || db_.Journal().empty())
        return;
    const QString local = ChangeFolderOf(QString::fromStdU16String(db_.Path()));
    QDir().mkdir(local);
    QString name;
    do
        name = QString::number(db_.Header().databaseId) + u'.' + QString::number(db_.NewId());
    while (QFileInfo::exists(local + name));
    // The store writes it under a temporary name and renames it: it is never seen half-written.
    if (db_.WritePartFile((local + name).toStdU16String()) != 0)
        return;
    applied_.insert(name);
    if (storeFolder_ != local) {
        inStore_.clear();
        storeFolder_ = local;
    }
    inStore_.insert(name);
    // It follows the file as last written (a save still running was taken in first).
    TChangeLedger& ledger = Ledger(local);
    ledger.Set(name, TChangeLedger::TKind::After, QString::fromStdString(db_.FileState()));
    ledger.Write(QString::fromStdU16String(db_.Path()));
}

bool TSyncDriver::Apply(const QString& local, const QString& name, bool followsFile)
{
    // Counted as applied only when it loaded whole; a damaged one is tried again next run.
    if (db_.ReadPartFile((local + name).toStdU16String()) != 0)
        return false;
    applied_.insert(name);
    if (storeFolder_ == local)
        inStore_.insert(name);
    if (followsFile)
        Ledger(local).Set(name, TChangeLedger::TKind::After, QString::fromStdString(db_.FileState()));
    return true;
}

void TSyncDriver::Saved()
{
    if (!db_.IsOpen())
        return;
    const QString path = QString::fromStdU16String(db_.Path());
    const QString local = ChangeFolderOf(path);
    TSyncSet set = TSyncSet::Of(db_);
    const TSyncPart part = set.Part();
    // The shared file merged into the store (or written from it) is seen once a file holds it.
    if (remoteInStore_ && TSyncSet::InStep(part))
        MarkRemoteHeld(set);
    if (storeFolder_ != local || inStore_.empty())
        return;
    // Without synchronisation a change file is kept only for the way out after a failed save: the
    // file holds it now. Kept in step it stays for the other computers, held by this file.
    const bool drop = part == TSyncPart::NotSetUp || part == TSyncPart::KeptApart;
    const QString state = QString::fromStdString(db_.FileState());
    TChangeLedger& ledger = Ledger(local);
    for (auto it = inStore_.begin(); it != inStore_.end();) {
        if (drop && (QFile::remove(local + *it) || !QFileInfo::exists(local + *it))) {
            ledger.Drop(*it);
            it = inStore_.erase(it);
            continue;
        }
        ledger.Set(*it, TChangeLedger::TKind::In, state);
        ++it;
    }
    ledger.Write(path);
}

void TSyncDriver::MarkRemoteHeld(TSyncSet& set)
{
    // Should the program stop between the two, the pair does not match the file and the next run
    // merges the shared file again.
    set.SetRunText("_FileStamp", remoteInStore_->stamp.ToText());
    set.SetRunDate("_FileDate", remoteInStore_->date);
    set.SetRunText("_FileHeldIn", QString::fromStdString(db_.FileState()));
}

QString TSyncDriver::FolderKeepingUnsavedChanges()
{
    WritePendingChanges();
    // A change file carries the journal's entries only: the header's values and what a merge of
    // another copy took in come back with nothing but a save.
    if (!db_.IsOpen() || !db_.Journal().empty() || db_.ChangedOutsideJournal())
        return {};
    const QString path = QString::fromStdU16String(db_.Path());
    const QString local = ChangeFolderOf(path);
    if (storeFolder_ == local) {
        // The next open applies them only while they are recorded as following the file.
        TChangeLedger& ledger = Ledger(local);
        if (!ledger.Write(path))
            return {};
        const QString state = QString::fromStdString(db_.FileState());
        for (const QString& name : inStore_) {
            const std::optional<TChangeLedger::TRecord> record = ledger.Find(name);
            if (record && record->kind == TChangeLedger::TKind::After && record->state == state &&
                !QFileInfo(local + name).isFile())
                return {};
        }
    }
    return QDir::toNativeSeparators(local);
}

void TSyncDriver::SortAtOpen(const QString& local, TSyncPart part, TRunResult& result)
{
    const QString path = QString::fromStdU16String(db_.Path());
    const QString state = QString::fromStdString(db_.FileState());
    ledger_.Write(path);
    ledger_ = TChangeLedger::Read(local);
    inStore_.clear();
    storeFolder_ = local;
    const QStringList names = ListSyncFiles(local, db_.Header().databaseId);
    ledger_.KeepOnly(names);
    RaiseIdsAbove(db_, names);

    QStringList follow, ahead;
    bool wentBack = false;
    if (part == TSyncPart::SharedFile) {
        // The shared folder holds the other computers' change files, which are none of this file's
        // business: only its own that follow it come in.
        for (auto it = names.crbegin(); it != names.crend(); ++it) {
            const std::optional<TChangeLedger::TRecord> record = ledger_.Find(*it);
            if (record && record->state == state && record->kind == TChangeLedger::TKind::After)
                follow.push_back(*it);
        }
    } else {
        const bool keep = TSyncSet::InStep(part) || part == TSyncPart::Undecided;
        const TChangeFileSorting sorting =
            SortChangeFiles(names, ledger_, state, !keep, [this, &local](const QString& name, bool& newer) {
                return static_cast<int>(db_.ComparePartFile((local + name).toStdU16String(), newer));
            });
        for (const QString& name : sorting.held) {
            applied_.insert(name);
            if (!keep && QFile::remove(local + name)) {
                ledger_.Drop(name);
                continue;
            }
            inStore_.insert(name);
            ledger_.Set(name, TChangeLedger::TKind::In, state);
        }
        follow = sorting.follow;
        ahead = sorting.ahead;
        wentBack = sorting.wentBack;
    }
    // Applied whole, oldest first: what follows one that cannot be read is not applied, so that the
    // file never opens as a mix of states.
    QString unreadable;
    for (qsizetype i = 0; i < follow.size(); ++i) {
        if (Apply(local, follow[i])) {
            result.changed = true;
            continue;
        }
        unreadable = QDir::toNativeSeparators(local + follow[i]);
        if (part != TSyncPart::SharedFile)
            ahead = follow.mid(i) + ahead;
        break;
    }
    if (!ahead.isEmpty()) {
        if (TSyncSet::InStep(part)) {
            // Brought to the household's state through the shared file by this run.
            heldBack_ = ahead;
            tellCatchUp_ = wentBack || !unreadable.isEmpty();
        } else {
            const QString aside = local + kNotApplied;
            QDir().mkdir(aside);
            // One moved aside before under the same name is kept: this one takes a numbered name.
            // What cannot be moved stays here, not applied, and the user is told so.
            QStringList stayed;
            for (const QString& name : ahead) {
                QString target = aside + name;
                for (int n = 1; QFileInfo::exists(target) && n < 1000; ++n)
                    target = aside + name + QStringLiteral(".%1").arg(n);
                if (QFile::rename(local + name, target))
                    ledger_.Drop(name);
                else
                    stayed.push_back(QDir::toNativeSeparators(local + name));
            }
            result.message = ChangeFilesSetAsideMessage(QDir::toNativeSeparators(aside), unreadable, stayed);
        }
    }
    ledger_.Write(path);
}

TSyncDriver::TRunResult TSyncDriver::Run(bool force)
{
    TRunResult result;
    if (!db_.IsOpen())
        return result;
    const int32_t now = NowStamp();
    const QString path = QString::fromStdU16String(db_.Path());
    const QString local = ChangeFolderOf(path);
    QDir().mkdir(local);

    TSyncSet set = TSyncSet::Of(db_);
    // Read once a run (each look reads the settings), and again only after an answer changed it.
    TSyncPart part = set.Part();
    if (part == TSyncPart::Undecided && hooks_.askToJoin) {
        if (hooks_.askToJoin(set.SetUpFor(), set.SharedFile()))
            set.Join();
        else
            set.KeepApart();
        part = set.Part();
    }
    if (!sorted_) {
        sorted_ = true;
        SortAtOpen(local, part, result);
        // The shared file as last seen counts only while the file that was read holds it: a merge
        // that no save kept (the program stopped first), or a backup put back, is merged again.
        const TFileStamp stored = TFileStamp::FromText(set.RunText("_FileStamp"));
        if (stored.Exists() && set.RunText("_FileHeldIn") == QString::fromStdString(db_.FileState()))
            remoteInStore_ = TRemoteInStore{stored, set.RunDate("_FileDate")};
    }
    WritePendingChanges();
    const bool enabled = TSyncSet::InStep(part);
    QString remoteFolder;
    QStringList names;
    std::optional<TWriteFault> fault;
    if (enabled) {
        const QString remote = set.SharedFile();
        // A file older than the change files kept beside it is brought up to date through the shared
        // file and every change file there is: it reads them whether or not they changed.
        const bool catchUp = !heldBack_.isEmpty();
        const bool full = force || set.RunDate("_FullSyncDate") + 1000 < now || !IsFile(remote);
        if (!remote.isEmpty())
            remoteFolder = ChangeFolderOf(remote);
        if (!remoteFolder.isEmpty() && (full || set.Automatic() || catchUp))
            Exchange(local, remoteFolder, names, fault);
        const TFileStamp seen = StampOfFile(remote);
        const bool holdsSeen = remoteInStore_ && remoteInStore_->stamp == seen;
        // A remote file unchanged since its merge failed is not read again on an unforced run, and
        // never replaced unseen: every run reports the failure instead, until one can merge it.
        int unmerged = 0;
        const QFileInfo remoteInfo(remote);
        if (!remote.isEmpty() && remoteInfo.exists() && !remoteInfo.isFile()) {
            // Something else stands at its place (a folder): nothing to merge, and nothing is saved
            // for a copy that could not replace it.
            unmerged = vemar::dbFileError;
            result.status = unmerged;
        } else if (seen.Exists() && (!holdsSeen || catchUp)) {
            if (!force && failedRemote_ && failedRemote_->stamp == seen) {
                unmerged = failedRemote_->status;
                result.status = unmerged;
            } else {
                ui::THourglass hourglass;
                // What was read is the file as it stood before the merge: one replaced while it ran
                // counts as not seen, and is merged on the next run.
                const int32_t seenDate = GetFileStamp(remote);
                const int merged = db_.MergeDataBaseFile(remote.toStdU16String());
                if (merged == 0) {
                    // Seen in the settings only with the save that holds it (Saved): stopped before,
                    // the program merges it again at the next start.
                    remoteInStore_ = TRemoteInStore{seen, seenDate};
                    failedRemote_.reset();
                    result.changed = true;
                    // On top of the shared file every change file held back comes in, before anything
                    // goes out. They follow the merge, not the file: until a save holds them, the
                    // next open holds them back again.
                    for (const QString& name : std::exchange(heldBack_, {}))
                        Apply(local, name, false);
                    if (std::exchange(tellCatchUp_, false))
                        result.message = BroughtUpToDateMessage(QDir::toNativeSeparators(remote));
                } else {
                    // Not seen: a damaged or half-written file is merged again once it changes.
                    failedRemote_ = TFailedMerge{seen, merged};
                    unmerged = merged;
                    result.status = merged;
                }
            }
        }
        if (!heldBack_.isEmpty()) {
            // Still older than what is kept beside it: it replaces no shared file. A shared folder
            // that is not there is named, as a run that would copy there names it; else the shared
            // file and why it was not merged.
            if (result.status == 0)
                result.status = vemar::dbFileError;
            const QString sharedFolder = remoteInfo.absolutePath();
            const bool folderGone = !remote.isEmpty() && !QFileInfo(sharedFolder).isDir();
            if (folderGone && !fault)
                fault = TWriteFault{ENOENT, sharedFolder};
            if (std::exchange(tellCatchUp_, false))
                result.message = NotBroughtUpToDateMessage(folderGone ? 0 : result.status, remote);
            else if (!folderGone && unmerged == 0)
                result.message = SharedFileNotMergedMessage(result.status, QDir::toNativeSeparators(remote));
        } else if (full && result.status == 0 &&
                   (!seen.Exists() || (remoteInStore_ && remoteInStore_->stamp == seen))) {
            // Only a store that holds the shared file as it stands replaces it.
            result.status = FullCopy(set, remote, seen, now, fault);
        }
        if (unmerged != 0 && result.message.isEmpty())
            result.message = SharedFileNotMergedMessage(unmerged, QDir::toNativeSeparators(remote));
        // What could not be written is told, also where the shared copy is missing for it.
        if (fault && (result.status == 0 || result.status == vemar::dbFileError)) {
            result.status = WriteFaultStatus(fault->error);
            const QString told = SharedFolderNotWrittenMessage(fault->error, QDir::toNativeSeparators(fault->folder));
            result.message = result.message.isEmpty() ? told : result.message + QStringLiteral("\n\n") + told;
        }
        // A copy to the shared folder that was cut short leaves its temporary file beside the copy.
        if (!remote.isEmpty())
            RemoveStaleTemporaries(QFileInfo(remote).absolutePath(), QFileInfo(remote).fileName());
    }
    if (names.isEmpty())
        names = ListSyncFiles(local, db_.Header().databaseId);
    // Kept in step, what came from the other computers is applied; a file that is not gets no
    // change files but those the open sorted. A file still older than the change files kept beside
    // it gets none either: on top of it they would make a state that never existed.
    if (enabled) {
        if (heldBack_.isEmpty())
            ApplyLocal(local, names, result.changed);
        const QString state = QString::fromStdString(db_.FileState());
        TChangeLedger& ledger = Ledger(local);
        for (qsizetype i = kKeptChangeFiles; i < names.size(); ++i) {
            const QString& name = names[i];
            // A change set goes only once the database file holds it, and the remote side has it: in
            // the remote folder, or in the remote database file this program wrote after applying it.
            const std::optional<TChangeLedger::TRecord> record = ledger.Find(name);
            if (!record || record->kind != TChangeLedger::TKind::In || record->state != state)
                continue;
            if ((QFileInfo::exists(remoteFolder + name) || inRemote_.count(name)) && QFile::remove(local + name)) {
                ledger.Drop(name);
                inStore_.erase(name);
            }
        }
    }
    Ledger(local).Write(path);
    RemoveStaleTemporaries(local);
    // A file that stays apart from a synchronisation dates nothing of it.
    if (result.changed && (enabled || part == TSyncPart::NotSetUp))
        set.SetRunDate("_LastDate", now);
    return result;
}

void TSyncDriver::Exchange(const QString& local, const QString& remoteFolder, QStringList& localNames,
                           std::optional<TWriteFault>& fault)
{
    const uint64_t id = db_.Header().databaseId;
    // Of a shared folder that is not there (a share not mounted) the run tells as it finds the shared
    // file's folder missing (FullCopy); where it is, whatever cannot be written there is told.
    const QString sharedFolder = QDir::cleanPath(remoteFolder + QStringLiteral(".."));
    const bool reachable = QFileInfo(sharedFolder).isDir();
    if (::mkdir(QFile::encodeName(remoteFolder).constData(), 0777) != 0 && errno != EEXIST && reachable && !fault)
        fault = TWriteFault{errno, sharedFolder};
    const QStringList remoteNames = ListSyncFiles(remoteFolder, id);
    RaiseIdsAbove(db_, remoteNames);
    // What comes in can be fetched again while the shared folder has it: no need to wait for the disk.
    TCopyOptions fetch;
    fetch.durable = false;
    for (const QString& name : remoteNames) {
        const QString source = remoteFolder + name;
        const QString target = local + name;
        // One applied here is not fetched again: this folder may have let it go already.
        if (applied_.count(name))
            continue;
        if (!QFileInfo::exists(target)) {
            Copy(source, target, fetch);
        } else if (QFileInfo(target).size() != QFileInfo(source).size()) {
            // A copy that an older program cut short (or one lost in a crash): fetch it again.
            TCopyOptions replace = fetch;
            replace.mode = TCopyMode::Overwrite;
            Copy(source, target, replace);
        }
    }
    localNames = ListSyncFiles(local, id);
    for (const QString& name : localNames) {
        if (QFileInfo::exists(remoteFolder + name))
            continue;
        int error = 0;
        TCopyOptions out;
        out.error = &error;
        // One that appeared meanwhile (EEXIST) is out already.
        if (!Copy(local + name, remoteFolder + name, out) && error != 0 && error != EEXIST && reachable && !fault)
            fault = TWriteFault{error, remoteFolder};
    }
    for (qsizetype i = kKeptChangeFiles; i < remoteNames.size(); ++i)
        if (inRemote_.count(remoteNames[i]))
            QFile::remove(remoteFolder + remoteNames[i]);
    RemoveStaleTemporaries(remoteFolder);
}

void TSyncDriver::ApplyLocal(const QString& local, const QStringList& names, bool& changed)
{
    for (const QString& name : names) {
        if (applied_.count(name) || heldBack_.contains(name))
            continue;
        if (Apply(local, name))
            changed = true;
    }
}

int TSyncDriver::FullCopy(TSyncSet& set, const QString& remote, const TFileStamp& expected, int32_t now,
                          std::optional<TWriteFault>& fault)
{
    // A shared folder that is not there (a share not mounted, no file chosen) gets nothing, and the
    // database is not saved for a copy that cannot be made. The folder is named.
    if (remote.isEmpty())
        return vemar::dbFileError;
    const QString folder = QFileInfo(remote).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!fault)
            fault = TWriteFault{ENOENT, folder};
        return vemar::dbFileError;
    }
    ui::THourglass hourglass;
    const int saved = db_.SaveDataBase(true);
    if (saved != 0)
        return saved; // an older file must not replace what the remote side holds
    const QString source = QString::fromStdU16String(db_.Path());
    int error = 0;
    TCopyOptions options;
    options.mode = TCopyMode::Overwrite;
    options.error = &error;
    options.beforeReplace = [this, &remote, &expected] {
        if (hooks_.beforeRemoteReplace)
            hooks_.beforeRemoteReplace();
        // Replaced by another computer since it was seen: merged on the next run instead.
        return StampOfFile(remote) == expected;
    };
    const auto copy = [&] { return Copy(source, remote, options); };
    const bool replaced = hooks_.runCopy ? hooks_.runCopy(copy) : copy();
    if (replaced) {
        // A copy of the file as just saved.
        remoteInStore_ = TRemoteInStore{StampOfFile(remote), GetFileStamp(remote)};
        MarkRemoteHeld(set);
        set.SetRunDate("_LastDate", now);
        set.SetRunDate("_FullSyncDate", now);
        inRemote_ = applied_;
    } else if (error != 0 && !fault) {
        fault = TWriteFault{error, folder};
    }
    return IsFile(remote) ? 0 : vemar::dbFileError;
}

} // namespace app
