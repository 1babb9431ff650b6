#include "store/DataBase.h"

#include <cstring>
#include <future>
#include <set>
#include <shared_mutex>
#include <thread>

#include "foundation/core/FormatSettings.h"
#include "foundation/core/Localization.h"
#include "model/ByteStreams.h"
#include "model/Account.h"
#include "model/Bytes.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/CurrencyTable.h"
#include "model/Currency.h"
#include "model/EntryPool.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "foundation/core/NumberText.h"
#include "foundation/core/Utf8.h"
#include "store/file/Compression.h"
#include "store/file/DatabaseFileRecord.h"
#include "store/file/PartFile.h"
#include "store/file/SafeWrite.h"
#include "store/entries/StoreLock.h"
#include "store/history/HistoryThread.h"

namespace vemar {

namespace {

// No database or part file of a household comes near this; larger files are not read.
constexpr uint64_t kMaxFileSize = uint64_t{4} << 30;

// The status of a file that was to be written in place of another, or anew: a full disk, a folder
// that is gone, read-only or not ours to write in are told apart from every other failure; the file
// that was there is kept either way.
int8_t ReplaceStatus(ReplaceResult result)
{
    switch (result) {
    case ReplaceResult::ok: return dbOk;
    case ReplaceResult::noSpace: return dbDiskFull;
    case ReplaceResult::folderMissing: return dbFolderMissing;
    case ReplaceResult::readOnly: return dbReadOnlyDisk;
    case ReplaceResult::denied: return dbWriteDenied;
    default: return dbFileError;
    }
}

// The status of a save whose lock beside the database could not be had: another program saving, or
// the lock file could not be made or opened, for the reason the seam saw.
int8_t LockStatus(IFileEnv& env, LockRefusal refusal)
{
    if (refusal == LockRefusal::busy) return dbSavingElsewhere;
    switch (env.LastFault()) {
    case FileFault::folderMissing: return dbFolderMissing;
    case FileFault::readOnly: return dbReadOnlyDisk;
    case FileFault::denied: return dbWriteDenied;
    case FileFault::noSpace: return dbDiskFull;
    default: return dbFileError;
    }
}

// Takes the lock beside the file a save writes, as every save of that file takes it: dbOk with the
// lock held, else the status of the refusal (LockStatus).
int8_t TakeSaveLock(IFileEnv& env, const std::string& file, int timeoutMs, std::unique_ptr<IFileLock>& lock)
{
    LockRefusal refusal = LockRefusal::none;
    lock = env.Lock(LockPathOf(file), timeoutMs, &refusal);
    if (!lock) return LockStatus(env, refusal);
    return dbOk;
}

// How far ahead of a load the entry pool's memory is populated (PoolWarmer): about what the next
// few megabytes of the file become; nothing for a small file, where a thread costs more than it saves.
size_t WarmAheadFor(size_t fileBytes)
{
    if (kPlainAllocation || fileBytes < (size_t{1} << 20)) return 0;
    return std::min(fileBytes * 4, size_t{16} << 20);
}

// How much of the database file's two ends a save compares to know it is still its own file: the
// header and the end of the zlib stream, whose checksum covers every entry.
constexpr size_t kEndsHead = kFileHeaderSize;
constexpr size_t kEndsTail = 16;

std::vector<uint8_t> EndsOf(const uint8_t* data, size_t size)
{
    const size_t first = std::min(kEndsHead, size);
    const size_t last = std::min(kEndsTail, size);
    std::vector<uint8_t> ends(data, data + first);
    ends.insert(ends.end(), data + size - last, data + size);
    return ends;
}

// The state of a database file of that size and those ends (TDataBase::FileState): FNV-1a, 64 bits.
std::string StateOf(uint64_t size, const std::vector<uint8_t>& ends)
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (int i = 0; i < 8; ++i) mix(static_cast<uint8_t>(size >> (8 * i)));
    for (const uint8_t byte : ends) mix(byte);
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<size_t>(i)] = digits[hash & 15];
    return text;
}

// Passes appends on and keeps the two ends of what was written.
class EndsRecorder : public IWritableFile {
public:
    explicit EndsRecorder(IWritableFile& file) : file_(file) {}
    bool Append(const void* data, size_t n) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        const size_t toHead = std::min(n, kEndsHead - std::min(kEndsHead, head_.size()));
        head_.insert(head_.end(), p, p + toHead);
        tail_.insert(tail_.end(), p + n - std::min(n, kEndsTail), p + n);
        if (tail_.size() > kEndsTail) tail_.erase(tail_.begin(), tail_.end() - kEndsTail);
        written_ += n;
        return file_.Append(data, n);
    }
    bool Sync() override { return file_.Sync(); }
    bool Close() override { return file_.Close(); }
    uint64_t Written() const { return written_; }
    // The same layout as EndsOf of the whole file.
    std::vector<uint8_t> Ends() const
    {
        std::vector<uint8_t> ends = head_;
        const size_t last = std::min<size_t>(kEndsTail, written_);
        ends.insert(ends.end(), tail_.end() - last, tail_.end());
        return ends;
    }

private:
    IWritableFile& file_;
    std::vector<uint8_t> head_, tail_;
    size_t written_ = 0;
};

// The rename of a save goes ahead only while the file on disk is still the one merged (or, when
// there was none, while there is none): another program may replace it between merge and rename.
ReplaceGuard StillMerged(IFileEnv& env, const std::string& target, bool force, std::optional<FileIdentity> merged)
{
    return [&env, target, force, merged] {
        if (force) return true;
        const auto now = env.Identify(target);
        return merged ? now && now->SameContents(*merged) : !now;
    };
}

// Raises a stamp to at least now and at least one above its old value.
uint64_t NextStamp(uint64_t stamp) { return std::max(stamp + 1, CurrentTimestamp()); }

// Whether two paths name one file: the same path once links are resolved, or the same file under
// another name (a hard link).
bool SamePath(IFileEnv& env, const std::string& a, const std::string& b)
{
    const std::string ra = env.RealPath(a);
    const std::string rb = env.RealPath(b);
    if (ra == rb) return true;
    const auto ia = env.Identify(ra);
    const auto ib = env.Identify(rb);
    return ia && ib && ia->device == ib->device && ia->inode == ib->inode;
}

} // namespace

std::string FileSystemPath(const std::u16string& text)
{
    // A lone surrogate names no file: the name stays well-formed.
    return EncodeUtf8(text, LoneSurrogate::replace);
}

namespace {
// The program's one database; the history workers read it.
TDataBase* programDatabase = nullptr;
} // namespace

TDataBase::TDataBase() : env_(&DefaultFileEnv()) {}

TDataBase::~TDataBase()
{
    FinishRunningSave();
    // Closed without saving; the history workers are not stopped here, since at the end of the
    // program they may be gone already (the shell stops them before).
    if (programDatabase == this) programDatabase = nullptr;
    TStoreChange change;
    Forget();
}

bool TDataBase::IsProgramDatabase() const
{
    return programDatabase == this;
}

void TDataBase::StopWorkers()
{
    // A worker waiting for the store lock would read this database after it closed, or the next
    // one, and hand its answer to an editor of the old one: it is stopped first, before the lock is
    // taken, since a worker that holds it shared would wait for us.
    if (programDatabase == this) StopHistoryWork();
}

TDataBase& DataBase()
{
    static TDataBase database;
    programDatabase = &database;
    return database;
}

// --- reading ---------------------------------------------------------------------------------------

void TDataBase::RememberDiskFile(const FileIdentity& identity, std::vector<uint8_t> ends)
{
    diskIdentity_ = identity;
    diskEnds_ = std::move(ends);
    diskHeader_ = lastFileHeader_;
    mergedSinceDiskFile_ = false;
}

TDataBase::THeaderStamps TDataBase::HeaderStamps() const
{
    THeaderStamps stamps{header.propertiesStamp, header.passwordStamp, {}};
    for (size_t i = 0; i < stamps.fixedTexts.size(); ++i) stamps.fixedTexts[i] = fixedTexts[i].stamp;
    return stamps;
}

bool TDataBase::ChangedOutsideJournal()
{
    FinishRunningSave();
    return isOpen && (mergedSinceDiskFile_ || HeaderStamps() != diskHeader_);
}

bool TDataBase::DiskFileUnchanged(const std::string& target, FileIdentity& now)
{
    if (!diskIdentity_) return false;
    std::vector<uint8_t> ends;
    return env_->ReadEnds(target, kEndsHead, kEndsTail, ends, &now) == ReadStatus::ok &&
           now.SameContents(*diskIdentity_) && ends == diskEnds_;
}

bool TDataBase::LoadFileEntries(std::vector<uint8_t>& file, const DatabaseFileHead& head)
{
    const uint8_t* data = file.data() + head.dataOffset;
    const size_t size = file.size() - head.dataOffset;
    if (!head.Compressed()) {
        MemoryEntrySource source({data, size});
        return LoadEntries(source);
    }
    // Inflated piece by piece while the records are read, a large file on a thread of its own: the
    // inflated stream is never held whole, and inflating costs no time of its own.
    InflateSource source(data, size, InflateLimitFor(size), InflateThread::whenLarge);
    return LoadEntries(source);
}

int8_t TDataBase::OpenDataBase(const std::u16string& newPath)
{
    FinishRunningSave();
    StopWorkers();
    TStoreChange change;
    if (isOpen) CloseDataBase(true);
    ClearDatabase();
    diskIdentity_.reset();
    fileState_.clear();

    // Through a link the file behind it is the database: it is read, locked and replaced there.
    const std::string target = env_->RealPath(FileSystemPath(newPath));
    std::vector<uint8_t> file;
    FileIdentity identity;
    if (env_->ReadAll(target, file, kMaxFileSize, &identity) != ReadStatus::ok) return dbFileError;
    // The entries' memory is populated on a thread of its own while they are read.
    const PoolWarmer warmer(WarmAheadFor(file.size()));

    DatabaseFileHead head;
    const int8_t status = ReadDatabaseHead(file.data(), file.size(), head);
    if (status == dbOlderFormat) return dbCannotConvert;
    if (status != dbOk && status != dbConverted) return status;

    if (status == dbConverted) {
        // Keep the file as it was before the converted database replaces it at the next save.
        const auto backup = WriteBesideDatabase(*env_, target, BackupPathOf(target), [&file](IWritableFile& out) {
            return out.Append(file.data(), file.size());
        });
        if (backup != ReplaceResult::ok) return dbBackupFailed;
    }
    std::vector<uint8_t> ends = EndsOf(file.data(), file.size());
    const std::string state = StateOf(file.size(), ends);
    header = DecodeHeaderRecord(head.record);
    if (!LoadFileEntries(file, head)) {
        ClearDatabase();
        return dbNotADatabase;
    }
    for (size_t i = 0; i < kFixedSlotCount; ++i) fixedTexts[i] = {head.slots[i].id, head.slots[i].stamp};
    if (status == dbConverted && head.version < 430)
        header.firstDayOfWeek = static_cast<uint8_t>(Settings::CurrentFirstDayOfWeek());
    lastFileHeader_ = HeaderStamps();
    RememberDiskFile(identity, std::move(ends));
    dayChoices_ = dayChoicesSaving_ = dayChoicesWritten_ = 0;
    currencyWriting_ = false;
    propertiesBase_.reset();
    fileState_ = state;
    path = newPath;
    diskPath_ = target;
    isOpen = true;
    // Logging in sets the view state again; until then a save keeps the file's.
    viewState = header.viewState;
    ViewCurrencyTaken();
    ClearUndoHistory();
    RebuildExRateCache();
    // The first window shows every account's balance: the index is wanted at once.
    EnsureTransactionIndex();
    ProcessDueSchedules();
    FillAdminUser();
    // The suggestion lists are built off this thread, then kept up to date by the changes. With
    // users, they are built once one has logged in: lists for nobody in particular would be
    // thrown away at the login.
    if (programDatabase == this && !HasUsers()) THistoryLoadThread::Refresh(*this);
    if (status == dbOk && OccurrencesHeldBack()) return dbOccurrencesHeldBack;
    return status;
}

int8_t TDataBase::MergeFileBytes(std::vector<uint8_t>& file)
{
    TStoreChange change;
    DatabaseFileHead head;
    const int8_t status = ReadDatabaseHead(file.data(), file.size(), head);
    if (status != dbOk && status != dbConverted) return status;
    const FileHeaderRecord disk = DecodeHeaderRecord(head.record);
    if (disk.databaseId != header.databaseId) return dbOtherDatabase;

    // The entries first: when they are damaged nothing at all is taken in.
    if (!LoadFileEntries(file, head)) return dbNotADatabase;

    // On a tie the store keeps its own values. One stamp covers the first day of the week and the
    // main currency: a value chosen here since the file was last read or written (a day, or the
    // currency a save here is writing) stays, and the other copy's value of the other one comes in
    // when it is newer than what this store had before its choice. Stamped after the other copy's,
    // the next save carries both there.
    const bool dayChosenHere = dayChoices_ != dayChoicesWritten_;
    if (disk.propertiesStamp > propertiesBase_.value_or(header.propertiesStamp)) {
        if (!dayChosenHere) header.firstDayOfWeek = disk.firstDayOfWeek;
        if (!currencyWriting_) header.viewState.mainCurrencyId = disk.viewState.mainCurrencyId;
        if (disk.propertiesStamp >= header.propertiesStamp)
            header.propertiesStamp = propertiesBase_ ? NextStamp(disk.propertiesStamp) : disk.propertiesStamp;
        if (propertiesBase_) propertiesBase_ = disk.propertiesStamp;
    }
    MergePasswordBlock(disk);
    if (head.version >= kFormatVersion) {
        for (size_t i = 0; i < kFixedSlotCount; ++i) {
            if (head.slots[i].stamp > fixedTexts[i].stamp)
                fixedTexts[i] = {head.slots[i].id, head.slots[i].stamp};
        }
    }
    FollowMergedMainCurrency();
    return dbOk;
}

uint64_t TDataBase::StoredMainCurrency()
{
    if (currentUser == 0) return header.viewState.mainCurrencyId;
    const TBaseEntry* stored = FindEntry(currentUser, tblObjects);
    if (!stored || stored->GetType() != etUser) return viewState.mainCurrencyId;
    return static_cast<const TUser*>(stored)->view.mainCurrencyId;
}

void TDataBase::FollowMergedMainCurrency()
{
    if (viewState.mainCurrencyId != viewCurrencyTaken_) return; // chosen here since: that choice stays
    viewState.mainCurrencyId = StoredMainCurrency();
    ViewCurrencyTaken();
}

int8_t TDataBase::MergeDataBaseFile(const std::u16string& otherPath)
{
    FinishRunningSave();
    TStoreChange change;
    if (!isOpen) return dbOk;
    std::vector<uint8_t> file;
    if (env_->ReadAll(FileSystemPath(otherPath), file, kMaxFileSize, nullptr) != ReadStatus::ok)
        return dbFileError;
    const int8_t status = MergeFileBytes(file);
    if (status != dbOk) return status;
    // What came in is journalled nowhere: only the next save keeps it.
    mergedSinceDiskFile_ = true;
    RebuildExRateCache();
    ProcessDueSchedules();
    return dbOk;
}

// --- writing ---------------------------------------------------------------------------------------

bool TDataBase::WriteDatabase(IWritableFile& file)
{
    FixedTextSlots slots;
    for (size_t i = 0; i < kFixedSlotCount; ++i) slots[i] = {fixedTexts[i].id, fixedTexts[i].stamp};
    const auto head = EncodeDatabaseHead(EncodeHeaderRecord(header), slots);
    lastFileHeader_ = HeaderStamps();
    if (!file.Append(head.data(), head.size())) return false;
    DeflateOutputStream stream(file);
    const bool written = SaveEntries(stream);
    return stream.Finish() && written;
}

int8_t TDataBase::PrepareWrite(bool force, const std::string& target, std::optional<FileIdentity>& merged)
{
    merged.reset();
    // Nobody else saves this file while we hold its lock: a temporary file of it is what a save
    // that was cut short left behind, a whole copy of the database that nobody will ever use.
    RemoveStaleTemporaries(*env_, target);
    // The save writes a new file and renames it over the old one, which the folder's rights allow
    // even when the file itself is read-only: a file the user protected is never replaced.
    if (!env_->Writable(target)) return dbReadOnlyFile;
    if (force) return dbOk;
    FileIdentity identity;
    if (DiskFileUnchanged(target, identity)) {
        // Still the file this database last read or wrote: merging it would change nothing.
        merged = identity;
        return dbOk;
    }
    std::vector<uint8_t> file;
    const ReadStatus read = env_->ReadAll(target, file, kMaxFileSize, &identity);
    if (read == ReadStatus::ok) {
        const int8_t status = MergeFileBytes(file);
        if (status != dbOk) return status;
        merged = identity;
    } else if (read != ReadStatus::missing) {
        return dbFileError;
    }
    return dbOk;
}

int8_t TDataBase::SaveUnderLock(bool force, const std::string& target)
{
    // Another program may replace the file between our merge and our rename (one that does not
    // take the lock); then merge its version too and try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<FileIdentity> merged;
        const int8_t prepared = PrepareWrite(force, target, merged);
        if (prepared != dbOk) return prepared;
        std::vector<uint8_t> written;
        uint64_t size = 0;
        const auto result = ReplaceFileSafely(
            *env_, target,
            [this, &written, &size](IWritableFile& f) {
                EndsRecorder recorder(f);
                const bool ok = WriteDatabase(recorder);
                written = recorder.Ends();
                size = recorder.Written();
                return ok;
            },
            StillMerged(*env_, target, force, merged));
        if (result == ReplaceResult::cancelled) continue;
        diskIdentity_.reset();
        if (result != ReplaceResult::ok) return ReplaceStatus(result);
        if (const auto now = env_->Identify(target)) RememberDiskFile(*now, written);
        SetModified(false);
        FileWritten(size, written);
        return dbOk;
    }
    return dbFileError;
}

void TDataBase::PrepareSave()
{
    header.viewState.lastAccountId = viewState.lastAccountId;
    header.viewState.periodStart = viewState.periodStart;
    header.viewState.periodEnd = viewState.periodEnd;
    if (currentUser == 0) {
        if (viewState.mainCurrencyId != header.viewState.mainCurrencyId) {
            if (!propertiesBase_) propertiesBase_ = header.propertiesStamp;
            currencyWriting_ = true;
            header.viewState.mainCurrencyId = viewState.mainCurrencyId;
            header.propertiesStamp = NextStamp(header.propertiesStamp);
        }
    } else if (const auto* stored = FindEntry(currentUser, tblObjects); stored && stored->GetType() == etUser) {
        auto user = std::make_unique<TUser>(static_cast<const TUser&>(*stored));
        user->LoadStrings(*this);
        if (user->view.mainCurrencyId != viewState.mainCurrencyId) {
            user->view.mainCurrencyId = viewState.mainCurrencyId;
            StoreEntry(std::move(user), CurrentTimestamp()); // a refusal leaves the user as stored
        }
    }
    dayChoicesSaving_ = dayChoices_;
    // Written: a merge may bring another choice in from here on. One the store refused stays the
    // view's own.
    if (StoredMainCurrency() == viewState.mainCurrencyId) ViewCurrencyTaken();
    RebuildExRateCache();
    ProcessDueSchedules();
}

int8_t TDataBase::SaveDataBase(bool force)
{
    FinishRunningSave();
    TStoreChange change;
    if (!isOpen) return dbOk;
    PrepareSave();
    std::unique_ptr<IFileLock> lock;
    if (const int8_t locked = TakeSaveLock(*env_, diskPath_, lockTimeoutMs_, lock); locked != dbOk) return locked;
    return SaveUnderLock(force, diskPath_);
}

// --- saving beside the user interface ------------------------------------------------------------

struct TDataBase::TRunningSave {
    std::thread thread;
    std::function<void()> done;
    // The database's lock, held by the thread until the file is in place.
    std::unique_ptr<IFileLock> lock;
    bool wasModified = false;
    // What the thread leaves for FinishRunningSave.
    ReplaceResult result = ReplaceResult::failed;
    std::vector<uint8_t> ends;
    uint64_t size = 0;
    std::optional<FileIdentity> identity;
};

int8_t TDataBase::BeginSave(std::function<void()> done)
{
    FinishRunningSave();
    finishedSave_.reset();
    // Inside a change of the store the thread could never take the store: saved here instead.
    if (!isOpen || TStoreChange::Held()) {
        finishedSave_ = SaveDataBase(false);
        return dbOk;
    }
    auto save = std::make_unique<TRunningSave>();
    std::optional<FileIdentity> merged;
    {
        TStoreChange change;
        PrepareSave();
        if (const int8_t locked = TakeSaveLock(*env_, diskPath_, lockTimeoutMs_, save->lock); locked != dbOk)
            return locked;
        const int8_t prepared = PrepareWrite(false, diskPath_, merged);
        if (prepared != dbOk) return prepared;
        // What changes from here on changes after this save's picture of the store.
        save->wasModified = modified;
        modified = false;
    }
    save->done = std::move(done);
    std::promise<void> taken;
    std::future<void> storeTaken = taken.get_future();
    TRunningSave& s = *save;
    try {
        s.thread = std::thread([this, &s, merged, target = diskPath_, taken = std::move(taken)]() mutable {
            // The store is compressed straight into the new file, so that no copy of the file is
            // held in memory; the store is let go once the entries are written, before the flush.
            std::shared_lock<std::shared_mutex> store(StoreLock());
            taken.set_value();
            s.result = ReplaceFileSafely(
                *env_, target,
                [&](IWritableFile& f) {
                    EndsRecorder recorder(f);
                    const bool written = WriteDatabase(recorder);
                    store.unlock();
                    s.ends = recorder.Ends();
                    s.size = recorder.Written();
                    return written;
                },
                StillMerged(*env_, target, false, merged));
            // No file could be made: the entries were never written.
            if (store.owns_lock()) store.unlock();
            if (s.result == ReplaceResult::ok) s.identity = env_->Identify(target);
            s.lock.reset();
            if (s.done) s.done();
        });
    } catch (const std::system_error&) {
        // No thread to be had: saved here, as SaveDataBase saves.
        TStoreChange change;
        modified = modified || save->wasModified;
        finishedSave_ = SaveUnderLock(false, diskPath_);
        return dbOk;
    }
    running_ = std::move(save);
    storeTaken.wait();
    return dbOk;
}

void TDataBase::FinishRunningSave()
{
    if (!running_) return;
    const std::unique_ptr<TRunningSave> save = std::move(running_);
    save->thread.join();
    TStoreChange change;
    diskIdentity_.reset();
    int8_t status = dbOk;
    if (save->result == ReplaceResult::cancelled) {
        // Another program replaced the file after our merge: merged and saved again, here.
        modified = true;
        status = SaveDataBase(false);
    } else if (save->result != ReplaceResult::ok) {
        status = ReplaceStatus(save->result);
    } else {
        if (save->identity) RememberDiskFile(*save->identity, save->ends);
        FileWritten(save->size, save->ends);
    }
    // Whatever the file may not hold is still to be saved.
    if (status != dbOk) modified = true;
    finishedSave_ = status;
}

int8_t TDataBase::EndSave()
{
    FinishRunningSave();
    const int8_t status = finishedSave_.value_or(dbOk);
    finishedSave_.reset();
    return status;
}

int8_t TDataBase::SaveDataBaseCopy(const std::u16string& copyPath)
{
    FinishRunningSave();
    if (!isOpen) return dbFileError;
    // Through a link the file behind it is the copy, as a database is its file behind a link: it is
    // locked, cleaned up after and replaced there, and the link stays.
    const std::string target = env_->RealPath(FileSystemPath(copyPath));
    if (SamePath(*env_, target, diskPath_)) return dbFileError;
    RebuildExRateCache();
    ProcessDueSchedules();
    // Under the copy's own lock, as a save of that file takes it: no save of it is under way, so a
    // temporary file of it is what an earlier write cut short left behind (a whole copy of the
    // database that nobody will ever use).
    std::unique_ptr<IFileLock> lock;
    if (const int8_t locked = TakeSaveLock(*env_, target, lockTimeoutMs_, lock); locked != dbOk) return locked;
    RemoveStaleTemporaries(*env_, target);
    // As private as the database, but the owner may write it: a copy is made to go on working in,
    // also (and above all) when the database file itself is read-only.
    const auto result = ReplaceFileSafely(*env_, target, [this](IWritableFile& f) { return WriteDatabase(f); }, {},
                                          DatabaseFileMode(*env_, diskPath_) | 0200u);
    return ReplaceStatus(result);
}

int8_t TDataBase::CloseDataBase(bool skipSave)
{
    FinishRunningSave();
    StopWorkers();
    TStoreChange change;
    if (!isOpen) return dbOk;
    if (!skipSave) {
        const int8_t status = SaveDataBase(false);
        if (status != dbOk) return status;
    }
    Forget();
    return dbOk;
}

void TDataBase::Forget()
{
    adminUser = TUser();
    ClearDatabase();
    diskIdentity_.reset();
    fileState_.clear();
    isOpen = false;
    path.clear();
    diskPath_.clear();
}

void TDataBase::FillAdminUser()
{
    adminUser = TUser();
    const size_t length = std::min<size_t>(header.passwordLength, FileHeaderRecord::kMaxPasswordLength);
    adminUser.password.assign(header.password.data(), length);
    adminUser.hint = GetFixedString(kPasswordHintSlot);
    adminUser.icon = 0;
    adminUser.view = header.viewState;
}

void TDataBase::FileWritten(uint64_t size, const std::vector<uint8_t>& ends)
{
    fileState_ = StateOf(size, ends);
    dayChoicesWritten_ = dayChoicesSaving_;
    currencyWriting_ = false;
    // A day chosen while the file was written is newer than the file.
    if (dayChoices_ == dayChoicesWritten_)
        propertiesBase_.reset();
    else
        propertiesBase_ = lastFileHeader_.properties;
    // A watcher may stop watching (or another start) meanwhile: each is called from a copy.
    const auto watchers = saveWatchers_;
    for (const auto& [watch, saved] : watchers) saved();
}

int TDataBase::WatchSaves(std::function<void()> saved)
{
    saveWatchers_.emplace_back(++lastWatch_, std::move(saved));
    return lastWatch_;
}

void TDataBase::StopWatchingSaves(int watch)
{
    std::erase_if(saveWatchers_, [watch](const auto& watcher) { return watcher.first == watch; });
}

// --- part files ------------------------------------------------------------------------------------

int8_t TDataBase::WritePartFile(const std::u16string& partPath)
{
    FinishRunningSave();
    if (journal.empty()) return dbNothingToWrite;
    // The journal is emptied only once the file is in place: sending the same changes twice does no
    // harm, losing them would.
    const auto result = WriteBesideDatabase(*env_, diskPath_, FileSystemPath(partPath), [&](IWritableFile& f) {
        DeflateOutputStream stream(f);
        const auto preamble = EncodePartFilePreamble(header.databaseId);
        const bool written = stream.Write(preamble.data(), static_cast<int32_t>(preamble.size())) ==
                                 static_cast<int32_t>(preamble.size()) &&
                             SaveChanges(stream, false);
        return stream.Finish() && written;
    });
    if (result != ReplaceResult::ok) return ReplaceStatus(result);
    ClearJournal();
    return dbOk;
}

int8_t TDataBase::ReadPartFile(const std::u16string& partPath)
{
    const int8_t status = ReadPart(partPath, [this](IEntrySource& records) { return LoadEntries(records); });
    // A user's own main currency comes in with their entry.
    if (status == dbOk) FollowMergedMainCurrency();
    return status;
}

int8_t TDataBase::ComparePartFile(const std::u16string& partPath, bool& newer)
{
    newer = false;
    return ReadPart(partPath, [this, &newer](IEntrySource& records) { return CompareEntries(records, newer); });
}

int8_t TDataBase::ReadPart(const std::u16string& partPath, const std::function<bool(IEntrySource&)>& read)
{
    FinishRunningSave();
    TStoreChange change;
    std::vector<uint8_t> file;
    if (env_->ReadAll(FileSystemPath(partPath), file, kMaxFileSize, nullptr) != ReadStatus::ok)
        return dbFileError;
    // Read as a database file is read: inflated piece by piece as the records are taken in.
    InflateSource inflated(file.data(), file.size(), InflateLimitFor(file.size()), InflateThread::whenLarge);
    PreambleSource records(inflated, kPartFilePreambleSize);
    PartFilePreamble preamble;
    const auto front = records.Preamble();
    if (!DecodePartFilePreamble(front.data(), front.size(), preamble) || preamble.databaseId != header.databaseId)
        return dbNotADatabase;
    if (preamble.version > kFormatVersion) return dbTooNew;
    return read(records) ? dbOk : dbNotADatabase;
}

// --- typed add and update ------------------------------------------------------------------------

namespace {
template <typename T> uint64_t AddCopy(TCoreDB& db, const T& entry)
{
    return db.AddEntry(std::make_unique<T>(entry), 0, CurrentTimestamp());
}
template <typename T> bool UpdateCopy(TCoreDB& db, const T& entry)
{
    return db.StoreEntry(std::make_unique<T>(entry), CurrentTimestamp()) != 0;
}
} // namespace

uint64_t TDataBase::AddTransaction(const TTransaction& entry) { return AddCopy(*this, entry); }
uint64_t TDataBase::AddScheduledTransaction(const TScheduledTransaction& entry) { return AddCopy(*this, entry); }
uint64_t TDataBase::AddEvent(const TEvent& entry) { return AddCopy(*this, entry); }
uint64_t TDataBase::AddScheduledEvent(const TScheduledEvent& entry) { return AddCopy(*this, entry); }
uint64_t TDataBase::AddBudget(const TBudget& entry) { return AddCopy(*this, entry); }
uint64_t TDataBase::AddLoan(const TLoan& entry) { return AddCopy(*this, entry); }
bool TDataBase::UpdateEvent(const TEvent& entry) { return UpdateCopy(*this, entry); }
bool TDataBase::UpdateScheduledEvent(const TScheduledEvent& entry) { return UpdateCopy(*this, entry); }
bool TDataBase::UpdateBudget(const TBudget& entry) { return UpdateCopy(*this, entry); }
bool TDataBase::UpdateLoan(const TLoan& entry) { return UpdateCopy(*this, entry); }

// --- fixed texts -----------------------------------------------------------------------------------

std::u16string TDataBase::GetStringValue(uint64_t stringId)
{
    std::u16string text;
    if (stringId != 0) GetString(stringId, text);
    return text;
}

std::u16string TDataBase::GetFixedString(int slot)
{
    if (slot < 0 || slot >= kFixedTextCount) return {};
    return GetStringValue(fixedTexts[slot].id);
}

void TDataBase::SetFixedString(int slot, const std::u16string& text)
{
    TStoreChange change;
    if (slot < 0 || slot >= kFixedTextCount) return;
    // Not undoable: nothing is recorded, and no step is opened, which would drop the redo history.
    {
        TOutsideUndo outside(*this);
        fixedTexts[slot].id = SetString(fixedTexts[slot].id, text);
    }
    fixedTexts[slot].stamp = NextStamp(fixedTexts[slot].stamp);
}

// --- new databases ---------------------------------------------------------------------------------

int8_t TDataBase::CreateDataBase(const std::u16string& newPath)
{
    FinishRunningSave();
    StopWorkers();
    TStoreChange change;
    if (isOpen) CloseDataBase(true);
    path = newPath;
    isOpen = true;
    return FillDefaults(newPath, false, false, false, false);
}

void TDataBase::ResetKeeping(bool keepCurrencies, bool keepAccounts, bool keepCategories, bool keepUsers)
{
    TStoreChange change;
    header.databaseId = NewId();
    // Kept users keep their logins, the Administrator's among them: without its password whoever
    // opens the copy could set a new one and see and change every user's entries.
    if (!keepUsers) {
        header.passwordLength = 0;
        header.password.fill(u'\0');
        header.passwordStamp = 0;
    }
    header.propertiesStamp = 0;
    header.firstDayOfWeek = 0;
    header.createdMark = 10000;
    currentUser = 0;
    for (int slot = 0; slot < kFixedTextCount; ++slot) {
        if (keepUsers && slot == kPasswordHintSlot)
            continue; // the Administrator's password hint goes with the password
        DeleteString(fixedTexts[slot].id);
        fixedTexts[slot] = {};
    }
    std::vector<std::pair<uint32_t, uint64_t>> doomed;
    for (uint32_t t = 0; t < tblCount; ++t) {
        for (auto& [id, entry] : tables[t]) {
            const uint32_t type = entry->GetType();
            if (type == etString) continue;
            if (!keepUsers) entry->SetOwner(0, 0, 0);
            const bool kept = (keepCurrencies && type == etCurrency) ||
                              (keepAccounts && (type == etAccount || type == etAccGroup)) ||
                              (keepCategories && type == etCategory) || (keepUsers && type == etUser);
            if (!kept) doomed.emplace_back(t, id);
        }
    }
    for (const auto& [table, id] : doomed) DeleteEntry(table, id);
    ClearUndoHistory();
    ClearJournal();
    tombstones.clear();
}

void TDataBase::KeepTodaysBalances()
{
    // Today's cleared balance: the initial balance and every cleared or reconciled transaction up
    // to today, each in its account's currency.
    ProcessDueSchedules();
    const ADate today = ADate::Today();
    std::map<uint64_t, double> cleared;
    for (const auto& [id, entry] : tables[tblObjects])
        if (entry->GetType() == etAccount)
            cleared[id] = static_cast<const TAccount&>(*entry).initialBalance;
    for (const auto& [id, entry] : tables[tblTransactions]) {
        if (entry->GetType() != etTransaction) continue;
        const auto& t = static_cast<const TTransactionRecord&>(*entry);
        if (t.date > today || t.status == TTransaction::kUncleared) continue;
        if (auto it = cleared.find(t.fromAccountId); it != cleared.end()) it->second -= t.amountOut;
        if (auto it = cleared.find(t.toAccountId); it != cleared.end()) it->second += t.amountIn;
    }
    for (const auto& [id, balance] : cleared) {
        auto account = std::make_unique<TAccount>(static_cast<const TAccount&>(*tables[tblObjects].at(id)));
        account->LoadStrings(*this);
        account->initialBalance = balance;
        StoreEntry(std::move(account), CurrentTimestamp());
    }
}

int8_t TDataBase::FillDefaultContents(const std::u16string& newPath, bool keepCurrencies, bool keepAccounts,
                                      bool keepCategories, bool keepUsers)
{
    FinishRunningSave();
    // The checks come first: a refusal leaves the workers and their lists as they were.
    if (!isOpen) return dbFileError;
    // Only the Administrator sees every entry a copy would hold.
    if (CurrentUser() != 0) return dbFileError;
    // The new database is another database: it never takes the place of the open one's file.
    if (SamePath(*env_, FileSystemPath(newPath), diskPath_)) return dbFileError;
    StopWorkers();
    TStoreChange change;
    return FillDefaults(newPath, keepCurrencies, keepAccounts, keepCategories, keepUsers);
}

int8_t TDataBase::FillDefaults(const std::u16string& newPath, bool keepCurrencies, bool keepAccounts,
                               bool keepCategories, bool keepUsers)
{
    TStoreChange change;
    if (keepAccounts) KeepTodaysBalances();
    ResetKeeping(keepCurrencies, keepAccounts, keepCategories, keepUsers);
    header.firstDayOfWeek = static_cast<uint8_t>(std::clamp(Settings::LocaleFormatSettings()->firstDayOfWeek, 0, 6));

    const ADate today = ADate::Today();
    const int year = ADate::Year(today);
    const int month = ADate::Month(today); // zero-based; day 0 of the next month is this month's last
    viewState.lastAccountId = 0;
    viewState.periodStart = ADate::Encode(year, month, 1);
    viewState.periodEnd = ADate::Encode(year, month + 1, 0);

    SetFixedString(0, Translate(16007, u"Custom field #1"));
    SetFixedString(1, Translate(16008, u"Custom field #2"));
    SetFixedString(2, Translate(16009, u"Custom field #3"));

    if (!keepCurrencies) {
        const auto& rows = DefaultCurrencyTable;
        for (size_t i = 0; i < rows.size(); ++i) {
            auto currency = std::make_unique<TCurrency>();
            currency->name = std::u16string(rows[i].name);
            currency->symbol = std::u16string(rows[i].code);
            currency->SetCode(currency->symbol);
            currency->visible = i < 3 ? 1 : 0;
            currency->builtIn = 1;
            currency->updateRate = 1;
            AddEntry(std::move(currency), kFirstBuiltInCurrencyId + i, CurrentTimestamp());
        }
        viewState.mainCurrencyId = kFirstBuiltInCurrencyId;
    }
    if (!keepAccounts) {
        auto account = std::make_unique<TAccount>();
        account->name = u"Main";
        account->currencyId = kFirstBuiltInCurrencyId;
        viewState.lastAccountId = AddEntry(std::move(account), 0, CurrentTimestamp());
    }
    path = newPath;
    diskPath_ = env_->RealPath(FileSystemPath(newPath));
    const int8_t status = SaveDataBase(true);
    CloseDataBase(true);
    return status;
}

// --- names and amounts -----------------------------------------------------------------------------

namespace {
template <typename T> std::optional<T> TypedCopy(TCoreDB& db, uint64_t id)
{
    const TBaseEntry* stored = db.FindEntry(id, tblObjects);
    if (!stored || stored->GetType() != T::kType) return std::nullopt;
    T copy(static_cast<const T&>(*stored));
    copy.LoadStrings(db);
    return copy;
}
} // namespace

std::u16string TDataBase::FormatCurrencyAmount(double amount, uint64_t currencyId, bool withSymbol)
{
    const TCurrency currency = TypedCopy<TCurrency>(*this, currencyId).value_or(TCurrency());
    std::u16string number = FormatAmount(amount, std::min<int>(currency.decimals, 12));
    if (!withSymbol) return number;
    return currency.symbolAfter ? number + currency.symbol : currency.symbol + number;
}

std::u16string TDataBase::FormatAccountAmount(double amount, uint64_t accountId, bool withSymbol)
{
    const TBaseEntry* stored = FindEntry(accountId, tblObjects);
    const uint64_t currencyId =
        stored && stored->GetType() == etAccount ? static_cast<const TAccount*>(stored)->currencyId : 0;
    return FormatCurrencyAmount(amount, currencyId, withSymbol);
}

std::u16string TDataBase::GetAccountName(uint64_t accountId)
{
    const auto account = TypedCopy<TAccount>(*this, accountId);
    return account ? account->name : std::u16string();
}

std::u16string TDataBase::SeenAccountName(uint64_t accountId)
{
    if (FindAccount(accountId) == nullptr)
        return std::u16string();
    return IsAccountHiddenById(accountId) ? HiddenAccountName() : GetAccountName(accountId);
}

std::u16string TDataBase::HiddenAccountName() { return Translate(41708, u"(an account hidden from you)"); }

std::u16string TDataBase::SeenLoanName(uint64_t loanId)
{
    const auto loan = TypedCopy<TLoan>(*this, loanId);
    if (!loan)
        return std::u16string();
    return IsLoanHidden(*loan) ? HiddenLoanName() : loan->name;
}

std::u16string TDataBase::HiddenLoanName() { return Translate(43101, u"(a loan hidden from you)"); }

std::u16string TDataBase::GetCategoryName(uint64_t categoryId)
{
    const auto category = TypedCopy<TCategory>(*this, categoryId);
    return category ? category->name : std::u16string();
}

std::u16string TDataBase::GetCategoryPath(uint64_t categoryId, const std::u16string& separator)
{
    std::u16string result;
    std::set<uint64_t> seen; // a parent chain that loops back ends where it repeats
    while (categoryId != 0 && seen.insert(categoryId).second) {
        const auto category = TypedCopy<TCategory>(*this, categoryId);
        if (!category) break;
        result = result.empty() ? category->name : category->name + separator + result;
        categoryId = category->parentId;
    }
    return result;
}

void TDataBase::SetFirstDayOfWeek(uint8_t day)
{
    TStoreChange change;
    if (!propertiesBase_) propertiesBase_ = header.propertiesStamp;
    header.firstDayOfWeek = day;
    header.propertiesStamp = NextStamp(header.propertiesStamp);
    ++dayChoices_;
}

} // namespace vemar
