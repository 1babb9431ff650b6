#pragma once
// TDataBase: the store tied to one database file. It opens a file into the store, saves the store
// back (first merging whatever another copy wrote to the same file), writes copies, merges other
// copies of the same database, writes and reads part files, creates new databases, and offers the
// typed add and update operations and the small naming and formatting services every window uses.
//
// Files are only ever replaced whole: a save writes a uniquely named temporary file in the same
// folder, flushes it and renames it over the database, holding the lock file beside the database
// from the merge to the rename and checking that nobody replaced the file meanwhile. A database
// opened through a symbolic link is saved into the file behind the link; temporary files that
// earlier saves left behind when cut short are removed under the lock. Copies, backups and change
// files get the database file's permission bits. Damaged or crafted files are refused (-1) without
// loading anything.
//
// Status codes are the signed values of store/file/DatabaseFile.h; nothing throws. All file access goes
// through an IFileEnv (the real file system unless a test installs another). Same threading rule
// as TCoreDB: one thread at a time.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/User.h"
#include "store/file/DatabaseFile.h"
#include "store/file/FileEnv.h"
#include "store/users/Users.h"
#include "store/entries/VemarDB.h"

namespace vemar {

class TBudget;
class TEvent;
class TLoan;
class TScheduledEvent;
class TScheduledTransaction;
class TTransaction;

class TDataBase : public TVemarDB {
public:
    TDataBase();
    ~TDataBase() override;

    // --- the file -------------------------------------------------------------------------------
    // 0, or 2 after converting an older format (a ".backup" of the file was written first), or 7:
    // opened, but its schedules had more occurrences due than one pass enters, and the rest are left
    // for later passes (after a conversion 2 stands, and OccurrencesHeldBack tells); -1 not a
    // database or damaged, -2 missing or unreadable, -3 format 280 to 399, -4 the backup could not
    // be written, -5 too old, -6 too new. Every failure leaves the database closed and empty.
    int8_t OpenDataBase(const std::u16string& path);
    // Merges the file on disk first unless force (1, 3, -1, -5, -6 from that merge: nothing is
    // written), then replaces the file. -2 when it cannot be written, -7 when another program kept
    // the database's lock while the save waited for it, -8 when the file is read-only; the file is
    // then unchanged. 0 also when no database is open.
    int8_t SaveDataBase(bool force);
    // SaveDataBase(false) in two halves, so that the user interface goes on while the file is
    // written. BeginSave does on the calling thread what changes the store (the view state, due
    // occurrences, the merge of a file another program wrote), then hands the store as it stands to
    // a thread of its own, which compresses it straight into the new file holding StoreLock shared
    // (the store may be read meanwhile; a change waits until the entries are written, not for the
    // file's flush; no copy of the file is held in memory), puts the file in place and then calls
    // done on that thread. Returns 0 once started; else the status of what failed first, and
    // nothing is started. With no database open, or inside a change of the store (where the thread
    // could never take the store), it saves at once instead: done is not called, SaveRunning() is
    // false and EndSave answers that save's status. EndSave, on the calling thread, waits for that
    // thread and answers the status SaveDataBase would have answered. A change made after BeginSave
    // returned stays to be saved (IsModified), as does everything after a failed save. Every other
    // operation on the file (the saves, copies, close, open, merges and part files) waits for a
    // running save first.
    int8_t BeginSave(std::function<void()> done);
    int8_t EndSave();
    bool SaveRunning() const { return running_ != nullptr; }
    // Writes the store to another file (replacing it whole), with the database file's permission
    // bits and the owner's write bit; -2 when that fails, when no database is open, or when the path
    // names the open database's own file; -7 when another program kept that file's lock (a save of
    // it) for the whole wait. Holding that lock, it first removes what earlier writes of that file
    // left behind when cut short.
    int8_t SaveDataBaseCopy(const std::u16string& path);
    // Saves first unless skipSave; a failed save is the result and the database stays open. The
    // program's database (DataBase()) stops the history workers first, here and wherever it opens,
    // creates or replaces a database: none reads it as it goes or answers about it afterwards.
    int8_t CloseDataBase(bool skipSave);
    // Merges another copy of the same database into the store; writes nothing.
    virtual int8_t MergeDataBaseFile(const std::u16string& path);
    // Whether the store holds something that no part file carries (they carry the journal's entries
    // only) and the database file may not hold: since that file was last read or written whole, a
    // value the header keeps changed (the Administrator's password, the custom field names and the
    // password hint, the first day of the week, the main currency) or another copy was merged in.
    // Waits for a running save first.
    bool ChangedOutsideJournal();
    // The stamps of the values the header keeps: each rises when its value changes. What a change
    // count does not see, two of them compared do.
    struct THeaderStamps {
        uint64_t properties = 0;
        uint64_t password = 0;
        std::array<uint64_t, kFixedTextCount> fixedTexts{};
        bool operator==(const THeaderStamps&) const = default;
    };
    THeaderStamps HeaderStamps() const;

    // --- part files -----------------------------------------------------------------------------
    // Writes the journal's changes (0; 6 when there are none; -2 when the file cannot be written,
    // and then the journal keeps them).
    int8_t WritePartFile(const std::u16string& path);
    // Merges a part file of this database: 0; -1 not a part file of this database or damaged (then
    // nothing is taken in); -2 missing or unreadable; -6 a newer format.
    int8_t ReadPartFile(const std::u16string& path);
    // Reads a part file as ReadPartFile does and changes nothing: 0 with newer set when it holds what
    // the store does not (an entry or a deletion the merge rule would take in), else the status
    // ReadPartFile would answer.
    int8_t ComparePartFile(const std::u16string& path, bool& newer);

    // --- the state of the file --------------------------------------------------------------------
    // The database file as this database last read or wrote it whole: 16 hexadecimal digits of a
    // digest of its size, its header and the end of its compressed data (whose checksum covers
    // every entry). A copy of the file (a backup) has the state of the file it copies; two saves of
    // different contents differ. Empty while no database is open; a failed save leaves it.
    const std::string& FileState() const { return fileState_; }
    // Calls saved each time a save has put a new database file in place (not a copy), once FileState
    // tells the new state, on the thread that takes the save in (that of SaveDataBase, EndSave or
    // any operation that waits for a running save). The store may not be changed from it. Returns
    // the number StopWatchingSaves takes.
    int WatchSaves(std::function<void()> saved);
    void StopWatchingSaves(int watch);

    // --- typed add and update -------------------------------------------------------------------
    // Each stores a copy of the given entity as a new entry (fresh id, texts and tags of its own)
    // and returns the new id; the given object is not changed.
    virtual uint64_t AddTransaction(const TTransaction& entry);
    virtual uint64_t AddScheduledTransaction(const TScheduledTransaction& entry);
    virtual uint64_t AddEvent(const TEvent& entry);
    virtual uint64_t AddScheduledEvent(const TScheduledEvent& entry);
    virtual uint64_t AddBudget(const TBudget& entry);
    virtual uint64_t AddLoan(const TLoan& entry);
    // Each stores a copy over the stored entry of its id; false when the store refused it.
    virtual bool UpdateEvent(const TEvent& entry);
    virtual bool UpdateScheduledEvent(const TScheduledEvent& entry);
    virtual bool UpdateBudget(const TBudget& entry);
    virtual bool UpdateLoan(const TLoan& entry);

    // --- new databases ---------------------------------------------------------------------------
    // Closes what is open, then writes a new database with the default contents at the path and
    // closes it again (the caller opens it): 0 or -2.
    int8_t CreateDataBase(const std::u16string& path);
    // Turns the open database into a new one (new id) that keeps only the chosen kinds of entries,
    // gives it the default contents, writes it at the path and closes it: -2, changing nothing,
    // when no database is open, a user other than the Administrator is logged in (a copy holds what
    // is hidden from them) or the path names the open database's own file; else the status of
    // writing. A copy that keeps the users keeps every login, the Administrator's password and hint
    // included; one without users has no password.
    int8_t FillDefaultContents(const std::u16string& path, bool keepCurrencies, bool keepAccounts,
                               bool keepCategories, bool keepUsers);
    // Removes every entry but the kept kinds (and their texts), gives the header a new database id
    // (and, unless the users are kept, no password), and forgets undo history, journal and
    // tombstones.
    void ResetKeeping(bool keepCurrencies, bool keepAccounts, bool keepCategories, bool keepUsers);

    // --- fixed texts (custom field names 0 to 2, the password hint 4) -------------------------
    std::u16string GetStringValue(uint64_t stringId);
    std::u16string GetFixedString(int slot);
    // Not undoable; the slot's stamp rises so that the new text wins the next merge.
    void SetFixedString(int slot, const std::u16string& text);

    // --- names and amounts ----------------------------------------------------------------------
    // The amount with the currency's decimals and the current separators; with its symbol joined
    // before or after as the currency says. Unknown ids format with 2 decimals and no symbol.
    std::u16string FormatCurrencyAmount(double amount, uint64_t currencyId, bool withSymbol);
    std::u16string FormatAccountAmount(double amount, uint64_t accountId, bool withSymbol);
    std::u16string GetAccountName(uint64_t accountId);
    // The account's name as the user logged in may read it: an account hidden from them reads
    // HiddenAccountName() wherever it shows (lists, editors, exports). Empty for an id that names no
    // account.
    std::u16string SeenAccountName(uint64_t accountId);
    // "(an account hidden from you)", in the current language.
    static std::u16string HiddenAccountName();
    // The loan's name as the user logged in may read it where something they see names it: a loan
    // hidden from them (IsLoanHidden) reads HiddenLoanName(). Empty for an id that names no loan.
    std::u16string SeenLoanName(uint64_t loanId);
    // "(a loan hidden from you)", in the current language.
    static std::u16string HiddenLoanName();
    std::u16string GetCategoryName(uint64_t categoryId);
    // Names from the topmost existing category down to this one, joined by the separator.
    std::u16string GetCategoryPath(uint64_t categoryId, const std::u16string& separator);
    void SetFirstDayOfWeek(uint8_t day);

    // --- users, login and the database password (store/users/Users.cpp) --------------------------------
    // The users in ascending id, with their texts; the administrator record (id 0, carrying the
    // database password and hint) first when asked for. While a user is logged in, user entries that
    // another user owns and hid are left out.
    void GetUsers(std::vector<TUser>& users, bool withAdministrator);
    bool CollectUsers(std::vector<TUser>& users, bool withTexts);
    bool HasUsers();
    // Makes the user current (0: nobody, the Administrator) with the header's view state and the
    // user's own currency. False, changing nothing, for an id that names no user, and for the
    // Administrator while AdministratorNeedsPassword. The first login after opening upgrades
    // passwords kept as typed (UpgradeLegacyPasswords).
    bool LoginUser(uint64_t userId);
    // The database password as stored (a verifier; from older files perhaps the plain text);
    // empty when there is none or no database is open.
    std::u16string GetDataBasePassword() const;
    // Sets the password and hint of whoever works now: the database's while nobody is logged in
    // (not undoable), else the logged-in user's own entry (in the caller's undo step).
    TPasswordStatus SetDataBasePassword(const std::u16string& password, const std::u16string& hint);
    // The checks of the set-password dialog, then an edit undo step and SetDataBasePassword: the
    // current password must be given while one is set, the confirmation must match.
    TPasswordStatus ChangePassword(const std::u16string& oldPassword, const std::u16string& password,
                                   const std::u16string& confirmation, const std::u16string& hint);
    // The stored password and hint of whoever works now.
    std::u16string CurrentPasswordStored();
    std::u16string CurrentPasswordHint();
    // A copy of the stored user with its texts; false when the id names no user.
    bool LoadUser(uint64_t id, TUser& user);
    // Stores a user of the users dialog: isNew adds it (new id, the working view state), else it
    // replaces the stored one. newPassword, when given, replaces the password (empty: none); else
    // the stored verifier stays. Returns the id, 0 when refused (status says why).
    uint64_t SaveUser(const TUser& user, bool isNew, const std::u16string* newPassword, TPasswordStatus& status);
    // Replaces passwords that older versions kept as typed by their verifiers, in memory: the header's
    // (its stamp stays) and those of the user entries (journalled, not undoable). Logging in runs it.
    void UpgradeLegacyPasswords();
    // Users exist but the database (the Administrator) has no password, as a file of an older
    // version or another copy may bring: nobody logs in as Administrator until one is set
    // (ChangePassword with no current password, before logging in).
    bool AdministratorNeedsPassword();

    // --- state ----------------------------------------------------------------------------------
    bool IsOpen() const { return isOpen; }
    const std::u16string& Path() const { return path; }
    const TUser& AdminUser() const { return adminUser; }

    // --- seams for tests and the application shell ------------------------------------------------
    // The file system to use (null: the real one). The object must outlive its use.
    void SetFileEnv(IFileEnv* env) { env_ = env ? env : &DefaultFileEnv(); }
    // How long a save waits for another program's save of the same file to finish.
    void SetLockTimeout(int milliseconds) { lockTimeoutMs_ = milliseconds; }

protected:
    bool isOpen = false;
    std::u16string path;
    TUser adminUser;

private:
    // Merges a whole database file held in memory (header fields by their stamps, entries by the
    // merge rule). Either takes in everything or changes nothing. The bytes may be released.
    int8_t MergeFileBytes(std::vector<uint8_t>& file);
    // Loads the entry records of a file whose header was read; false when damaged. The file's
    // bytes are released as soon as they are no longer needed.
    bool LoadFileEntries(std::vector<uint8_t>& file, const DatabaseFileHead& head);
    // Remembers what the database file looked like when it was last read or written whole (the
    // header's stamps: those of the file last read or written).
    void RememberDiskFile(const FileIdentity& identity, std::vector<uint8_t> ends);
    // True when the file at the path is still the one last read or written: merging it would
    // change nothing.
    bool DiskFileUnchanged(const std::string& target, FileIdentity& now);
    // Writes the complete file (header and compressed entries).
    bool WriteDatabase(IWritableFile& file);
    // Reads a part file of this database and hands its records to read (LoadEntries or
    // CompareEntries, false for records it refuses).
    int8_t ReadPart(const std::u16string& path, const std::function<bool(IEntrySource&)>& read);
    // A save put the file of that size and those ends in place: its state, and the watchers told.
    void FileWritten(uint64_t size, const std::vector<uint8_t>& ends);
    int8_t SaveUnderLock(bool force, const std::string& target);
    // What both kinds of save do first, inside a change of the store: the view state into the
    // header (or the user), the exchange rates, the due occurrences.
    void PrepareSave();
    // The steps of a save under the database's lock up to the writing: stale temporary files, the
    // read-only check, the merge of a file another program wrote. merged: the file as merged (none
    // when there was none).
    int8_t PrepareWrite(bool force, const std::string& target, std::optional<FileIdentity>& merged);
    // Waits for a running save (BeginSave) and keeps its status for EndSave.
    void FinishRunningSave();
    void FillAdminUser();
    // Empties the store and forgets the file: closed.
    void Forget();
    // Stops the history workers when this is the program's database (see CloseDataBase).
    void StopWorkers();
    // Whether this is the program's database (DataBase()), whose suggestion lists are built.
    bool IsProgramDatabase() const;
    // Takes the password block of another copy of this database where the merge rule says so.
    void MergePasswordBlock(const FileHeaderRecord& disk);
    // The main currency the store keeps for whoever is logged in: the header's for the
    // Administrator, a user's own in their entry.
    uint64_t StoredMainCurrency();
    // The view's main currency as it was last taken from the store or written there.
    void ViewCurrencyTaken() { viewCurrencyTaken_ = viewState.mainCurrencyId; }
    // After a merge (of another copy's file or a part file): the view follows a main currency that
    // came in, unless it was changed here since it was last taken or written. Otherwise the next
    // save would write the view's older choice back as a change of its own, with a newer stamp.
    void FollowMergedMainCurrency();
    // FillDefaultContents without the checks (a new database has no file of its own yet).
    int8_t FillDefaults(const std::u16string& newPath, bool keepCurrencies, bool keepAccounts, bool keepCategories,
                        bool keepUsers);
    // Before the transactions of kept accounts go: each account starts from today's cleared balance.
    void KeepTodaysBalances();

    IFileEnv* env_;
    int lockTimeoutMs_ = 10000;
    // The database file with every link resolved, as found when it was opened or created: what is
    // locked, merged, compared and replaced by a save (`path` stays as the caller gave it).
    std::string diskPath_;
    // The database file as last read or written: its identity, its first 1024 and last 16 bytes
    // (the header and the end of the zlib stream with its checksum).
    std::optional<FileIdentity> diskIdentity_;
    std::vector<uint8_t> diskEnds_;
    // Those of the file last read or written whole (a copy's too), and those of the database file.
    THeaderStamps lastFileHeader_;
    THeaderStamps diskHeader_;
    // Another copy was merged in since the database file was last read or written whole.
    bool mergedSinceDiskFile_ = false;
    uint64_t viewCurrencyTaken_ = 0;
    // The first days of the week chosen here (SetFirstDayOfWeek), those the save under way took and
    // those a database file written since the open holds; whether a save is writing a main currency
    // chosen here into the header; and, while either is not in a file yet, the properties stamp the
    // header had before them (or the newer one of another copy merged since). A merge keeps what was
    // chosen here and takes the other value of a copy newer than that stamp (MergeFileBytes).
    uint64_t dayChoices_ = 0;
    uint64_t dayChoicesSaving_ = 0;
    uint64_t dayChoicesWritten_ = 0;
    bool currencyWriting_ = false;
    std::optional<uint64_t> propertiesBase_;
    std::string fileState_;
    std::vector<std::pair<int, std::function<void()>>> saveWatchers_;
    int lastWatch_ = 0;
    // The save that BeginSave started, until FinishRunningSave takes it in; its status, until
    // EndSave answers it.
    struct TRunningSave;
    std::unique_ptr<TRunningSave> running_;
    std::optional<int8_t> finishedSave_;
};

// The one database object of the program, made on first use.
TDataBase& DataBase();

// A path as the file system takes it (UTF-8).
std::string FileSystemPath(const std::u16string& path);

} // namespace vemar
