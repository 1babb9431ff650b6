#include "app/SyncDriver.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>

#include "app/FileCopy.h"
#include "app/SyncSet.h"
#include "app/SyncStamps.h"
#include "store/DataBase.h"
#include "ui/common/Hourglass.h"

namespace app {

namespace {

constexpr int kKeptChangeFiles = 8;
// A temporary file older than this belongs to a write that was cut short.
constexpr qint64 kStaleSeconds = 24 * 60 * 60;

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

TSyncDriver::TSyncDriver(vemar::TDataBase& db, THooks hooks) : db_(db), hooks_(std::move(hooks)) {}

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
    // No leaves it open.
    applied_.clear();
    inRemote_.clear();
    failedRemote_.reset();
}

void TSyncDriver::WritePendingChanges()
{
    if (!db_.IsOpen() || db_.Journal().empty())
        return;
    const QString local = ChangeFolderOf(QString::fromStdU16String(db_.Path()));
    QDir().mkdir(local);
    const QString name = QString::number(db_.Header().databaseId) + u'.' + QString::number(db_.NewId());
    // The store writes it under a temporary name and renames it: it is never seen half-written.
    if (db_.WritePartFile((local + name).toStdU16String()) == 0) {
        applied_.insert(name);
        unsaved_.insert(local + name);
    }
}

QString TSyncDriver::FolderKeepingUnsavedChanges()
{
    WritePendingChanges();
    // A change file carries the journal's entries only: the header's values and what a merge of
    // another copy took in come back with nothing but a save.
    if (!db_.IsOpen() || !db_.Journal().empty() || db_.ChangedOutsideJournal())
        return {};
    const QString local = ChangeFolderOf(QString::fromStdU16String(db_.Path()));
    for (const QString& path : unsaved_)
        if (path.startsWith(local) && !QFileInfo(path).isFile())
            return {};
    return QDir::toNativeSeparators(local);
}

TSyncDriver::TRunResult TSyncDriver::Run(bool force)
{
    TRunResult result;
    if (!db_.IsOpen())
        return result;
    const int32_t now = NowStamp();
    const QString local = ChangeFolderOf(QString::fromStdU16String(db_.Path()));
    QDir().mkdir(local);
    // Saved since the last run, with no save under way: the database file holds every change set
    // so far.
    if (!db_.SaveRunning() && !db_.IsModified())
        unsaved_.clear();
    WritePendingChanges();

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
    const bool enabled = TSyncSet::InStep(part);
    QString remoteFolder;
    QStringList names;
    if (enabled) {
        const QString remote = set.SharedFile();
        const bool full = force || set.RunDate("_FullSyncDate") + 1000 < now || !IsFile(remote);
        if (!remote.isEmpty())
            remoteFolder = ChangeFolderOf(remote);
        if (!remoteFolder.isEmpty() && (full || set.Automatic())) {
            QDir().mkdir(remoteFolder);
            Exchange(local, remoteFolder, names);
        }
        const TFileStamp seen = StampOfFile(remote);
        const TFileStamp stored = TFileStamp::FromText(set.RunText("_FileStamp"));
        // A remote file unchanged since its merge failed is not read again on an unforced run, and
        // never replaced unseen: a full run reports the failure instead.
        int unmerged = 0;
        if (seen.Exists() && seen != stored) {
            if (!force && failedRemote_ && failedRemote_->stamp == seen) {
                unmerged = failedRemote_->status;
            } else {
                ui::THourglass hourglass;
                // What was read is the file as it stood before the merge: one replaced while it ran
                // counts as not seen, and is merged on the next run.
                const int32_t seenDate = GetFileStamp(remote);
                const int merged = db_.MergeDataBaseFile(remote.toStdU16String());
                if (merged == 0) {
                    set.SetRunText("_FileStamp", seen.ToText());
                    set.SetRunDate("_FileDate", seenDate);
                    failedRemote_.reset();
                    result.changed = true;
                } else {
                    // Not seen: a damaged or half-written file is merged again once it changes.
                    failedRemote_ = TFailedMerge{seen, merged};
                    result.status = merged;
                }
            }
        }
        if (full && result.status == 0)
            result.status = unmerged != 0 ? unmerged : FullCopy(set, remote, seen, now);
        // A copy to the shared folder that was cut short leaves its temporary file beside the copy.
        if (!remote.isEmpty())
            RemoveStaleTemporaries(QFileInfo(remote).absolutePath(), QFileInfo(remote).fileName());
    }
    if (names.isEmpty())
        names = ListSyncFiles(local, db_.Header().databaseId);
    ApplyLocal(local, names, result.changed);
    for (qsizetype i = kKeptChangeFiles; i < names.size(); ++i) {
        const QString& name = names[i];
        // A change set goes only once the database file holds it, and the remote side has it: in
        // the remote folder, or in the remote database file this program wrote after applying it.
        if (unsaved_.count(local + name))
            continue;
        if (!enabled || QFileInfo::exists(remoteFolder + name) || inRemote_.count(name))
            QFile::remove(local + name);
    }
    RemoveStaleTemporaries(local);
    // A file that stays apart from a synchronisation dates nothing of it.
    if (result.changed && (enabled || part == TSyncPart::NotSetUp))
        set.SetRunDate("_LastDate", now);
    return result;
}

void TSyncDriver::Exchange(const QString& local, const QString& remoteFolder, QStringList& localNames)
{
    const uint64_t id = db_.Header().databaseId;
    const QStringList remoteNames = ListSyncFiles(remoteFolder, id);
    // What comes in can be fetched again while the shared folder has it: no need to wait for the disk.
    TCopyOptions fetch;
    fetch.durable = false;
    for (const QString& name : remoteNames) {
        const QString source = remoteFolder + name;
        const QString target = local + name;
        if (!QFileInfo::exists(target)) {
            CopyFileSafely(source, target, fetch);
        } else if (!applied_.count(name) && QFileInfo(target).size() != QFileInfo(source).size()) {
            // A copy that an older program cut short (or one lost in a crash): fetch it again.
            TCopyOptions replace = fetch;
            replace.mode = TCopyMode::Overwrite;
            CopyFileSafely(source, target, replace);
        }
    }
    localNames = ListSyncFiles(local, id);
    for (const QString& name : localNames)
        if (!QFileInfo::exists(remoteFolder + name))
            CopyFileSafely(local + name, remoteFolder + name);
    for (qsizetype i = kKeptChangeFiles; i < remoteNames.size(); ++i)
        if (inRemote_.count(remoteNames[i]))
            QFile::remove(remoteFolder + remoteNames[i]);
    RemoveStaleTemporaries(remoteFolder);
}

void TSyncDriver::ApplyLocal(const QString& local, const QStringList& names, bool& changed)
{
    for (const QString& name : names) {
        if (applied_.count(name))
            continue;
        // Counted as applied only when it loaded whole; a damaged one is tried again next run.
        if (db_.ReadPartFile((local + name).toStdU16String()) == 0) {
            applied_.insert(name);
            unsaved_.insert(local + name);
            changed = true;
        }
    }
}

int TSyncDriver::FullCopy(TSyncSet& set, const QString& remote, const TFileStamp& expected, int32_t now)
{
    // A shared folder that is not there (a share not mounted, no file chosen) gets nothing, and the
    // database is not saved for a copy that cannot be made.
    if (remote.isEmpty() || !QFileInfo(QFileInfo(remote).absolutePath()).isDir())
        return vemar::dbFileError;
    ui::THourglass hourglass;
    const int saved = db_.SaveDataBase(true);
    if (saved != 0)
        return saved; // an older file must not replace what the remote side holds
    const QString source = QString::fromStdU16String(db_.Path());
    TCopyOptions options;
    options.mode = TCopyMode::Overwrite;
    options.beforeReplace = [this, &remote, &expected] {
        if (hooks_.beforeRemoteReplace)
            hooks_.beforeRemoteReplace();
        // Replaced by another computer since it was seen: merged on the next run instead.
        return StampOfFile(remote) == expected;
    };
    const auto copy = [&] { return CopyFileSafely(source, remote, options); };
    const bool replaced = hooks_.runCopy ? hooks_.runCopy(copy) : copy();
    if (replaced) {
        set.SetRunText("_FileStamp", StampOfFile(remote).ToText());
        set.SetRunDate("_FileDate", GetFileStamp(remote));
        set.SetRunDate("_LastDate", now);
        set.SetRunDate("_FullSyncDate", now);
        inRemote_ = applied_;
    }
    return IsFile(remote) ? 0 : vemar::dbFileError;
}

} // namespace app
