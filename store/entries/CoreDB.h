#pragma once
// TCoreDB: the in-memory entry store of one open database.
//
// It owns every stored entry, in six id-keyed tables iterated in ascending id order (0 general
// objects, 1 transactions, 2 events, 3 child entries naming an owner, 4 exchange rates, 5 string
// entries), one tombstone header per deleted id, the undo history (at most 65 steps), the change
// journal that part files are made from, the header record and the five fixed text slots.
//
// Every change goes through StoreEntry, AddEntry and DeleteEntry: they keep stamps growing per id,
// leave tombstones, enforce the read-only rule for a logged-in user (and keep that user's own adds
// out of what they may not change, UserMayStore), record undo information and journal items, and
// set the modified flag. LoadEntries merges an entry stream by the rule "per id
// the greater stamp wins, a tombstone is a version"; it either takes in the whole stream or, when
// the stream is damaged, changes nothing and returns false.
//
// Failures are values: refused stores return id 0, refused deletes false. Lookups hand out the
// store's own objects; they stay valid until the entry is replaced, deleted or the store cleared.
// Not thread-safe: changes come from one thread at a time.
#include <array>
#include <atomic>
#include <mutex>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/BaseEntry.h"
#include "model/EntryPool.h"
#include "model/EntryStore.h"
#include "model/Streams.h"
#include "store/entries/BlockMap.h"
#include "store/file/EntrySource.h"
#include "store/file/FileHeaderRecord.h"
#include "store/entries/Ids.h"
#include "store/entries/StoreLock.h"
#include "store/entries/TableObserver.h"

namespace vemar {

// Undo step kinds; the Edit menu names a step by its kind.
enum UndoKind : uint32_t {
    ukNone = 0,
    ukImport = 1, // imports, opening, merging, reading an entry stream
    ukAdd = 2,
    ukEdit = 3,
    ukDelete = 4,
    ukReconciliation = 5,
};

class TCoreDB : public IEntryStore {
public:
    // Iterators of a table are invalidated by any insert or erase in it (see BlockMap).
    using Table = BlockMap<uint64_t, std::unique_ptr<TBaseEntry>>;
    // Deleted ids can run into the millions too: kept in sorted blocks like the tables (deleting an
    // account's transactions leaves a tombstone per transaction and per text, mostly ascending).
    using TombstoneTable = BlockMap<uint64_t, THeader>;

    // One undo step: the objects it put aside (replaced or deleted versions, owned, in order) and
    // the (table, id) of the entries it inserted under an id that was not stored before.
    struct TUndoHistoryItem {
        uint32_t kind = ukNone;
        std::vector<std::unique_ptr<TBaseEntry>> previousVersions;
        // Each pair once, in the order they were created.
        std::vector<std::pair<uint32_t, uint64_t>> createdEntries;
        bool Empty() const { return previousVersions.empty() && createdEntries.empty(); }
        // Whether the step created the entry (later versions of such an entry are not kept).
        bool Created(uint32_t table, uint64_t id) const;
        // Notes the entry as created by the step unless it is already.
        void AddCreated(uint32_t table, uint64_t id);
        // Notes the entry as created, known not to be noted yet (no lookup).
        void AddNewCreated(uint32_t table, uint64_t id);
        // Room for `more` created entries beyond those held (an undo that stores many again).
        void ReserveCreated(size_t more);
        void ClearCreated();

    private:
        // createdEntries for lookup: an open-addressed table of their positions + 1 (0: empty
        // slot), 4 bytes a slot where a tree would take a node per pair.
        std::vector<uint32_t> createdSlots_;
        size_t Slot(uint32_t table, uint64_t id) const;
        // Where the pair's search begins, and the first empty slot from there.
        size_t Home(uint32_t table, uint64_t id) const;
        size_t EmptySlot(uint32_t table, uint64_t id) const;
        // Gives the table at least `slots` slots (a power of two) and places every pair again.
        void PlaceCreated(size_t slots);
    };

    // One change-journal item: a store (deleted false) or a delete of the id.
    struct TAutomaticSyncItem {
        uint64_t id = 0;
        bool deleted = false;
        uint32_t type = 0;
        bool operator==(const TAutomaticSyncItem&) const = default;
    };
    // The journal of a large change fills megabytes at once: on huge pages, where fresh memory
    // costs far less.
    using JournalItems = std::vector<TAutomaticSyncItem, LargeArrayAllocator<TAutomaticSyncItem>>;

    // A fixed text slot: a string entry id (0 = none) and the slot's own stamp.
    struct FixedText {
        uint64_t id = 0;
        uint64_t stamp = 0;
        bool operator==(const FixedText&) const = default;
    };
    static constexpr int kFixedTextCount = 5;
    static constexpr int kPasswordHintSlot = 4; // the Administrator's password hint
    static constexpr uint32_t kMaxUndoSteps = 65;

    TCoreDB();
    ~TCoreDB() override;
    TCoreDB(const TCoreDB&) = delete;
    TCoreDB& operator=(const TCoreDB&) = delete;

    // A new entry of the class the store keeps for the type code (TBaseEntry::StoredForm), or null
    // for a code without a class.
    virtual std::unique_ptr<TBaseEntry> CreateEntry(uint32_t type) const = 0;
    // The table an entry of that type code lives in; 0 for an unknown code.
    virtual uint32_t TableOfType(uint32_t type) const = 0;

    // --- IEntryStore -------------------------------------------------------------------------
    uint64_t CurrentUser() const override { return currentUser; }
    int8_t FirstDayOfWeek() const override { return static_cast<int8_t>(header.firstDayOfWeek); }

    // An unchanged text keeps its string entry as it is (no new stamp, no journal item).
    uint64_t SetString(uint64_t oldId, const std::u16string& text) override;
    bool GetString(uint64_t id, std::u16string& text) override;
    void DeleteString(uint64_t id) override { DeleteEntry(tblStrings, id); }

    // Inserts a new entry (id 0: a fresh id) or replaces the stored version of its id in its table.
    // Always takes the object. Returns the id, 0 when refused (null, another type under that id,
    // another user's read-only entry while a user is logged in, or what UserMayStore refuses).
    uint64_t StoreEntry(std::unique_ptr<TBaseEntry> entry, uint64_t stamp) override;
    // Gives the entry the id, resets its text ids (its texts become new string entries), stores it.
    uint64_t AddEntry(std::unique_ptr<TBaseEntry> entry, uint64_t id, uint64_t stamp) override;
    // Deletes the entry, its texts and its child entries, leaving tombstones; false for id 0, an id
    // absent from that table, or another user's read-only entry.
    bool DeleteEntry(uint32_t table, uint64_t id) override;

    TBaseEntry* FindEntry(uint64_t id, uint32_t table) override;
    bool EntryExists(uint64_t id, uint32_t table) override { return FindEntry(id, table) != nullptr; }
    bool GetEntries(uint32_t type, uint32_t table, std::vector<TBaseEntry*>& out) override;
    bool GetChildEntries(uint64_t owner, uint32_t type, std::vector<TBaseEntry*>& out) override;
    // Many texts at once: each id's text into its destination (emptied when the id names no string
    // entry). The pairs are sorted by id and the string table read in one ordered walk, which
    // touches its memory in order instead of at random (what reading the texts of thousands of
    // transactions costs).
    void GetStrings(std::vector<std::pair<uint64_t, std::u16string*>>& wanted);
    // The same for child entries: visit(owner, child) for each child of that type of each owner, the
    // owners ascending (the list is sorted and made unique first), each one's children in ascending id.
    void VisitChildren(std::vector<uint64_t>& owners, uint32_t type,
                       const std::function<void(uint64_t, const TBaseEntry&)>& visit);
    // Makes the stored children of that owner and type equal to the list, the list's order being the
    // order of their ids (model/ChildReuse.h): children equal to stored ones keep them untouched (no
    // new stamp, no journal item), the others take the stored ids left over or new ones, and stored
    // children nobody takes are deleted. The list is left empty.
    bool SetChildEntries(uint64_t owner, uint32_t type,
                         std::vector<std::unique_ptr<TBaseEntry>>& entries) override;

    // The stored object, to be changed in place without undo record, journal item or new stamp
    // (the schedules engine moves a schedule forward this way).
    TBaseEntry* FindEntryForChange(uint64_t id, uint32_t table) { return FindEntry(id, table); }
    const TBaseEntry* FindEntry(uint64_t id, uint32_t table) const;

    // --- ids and stamps ------------------------------------------------------------------------
    uint64_t NewId() { return ids_.NewId(); }
    TIdGenerator& Ids() { return ids_; }

    // --- undo and redo -------------------------------------------------------------------------
    void BeginUndoStep(uint32_t kind);
    void Undo();
    void Redo();
    void DiscardUndoStep();
    // Takes back what the current step changed and drops it without leaving a redo step: a change
    // refused half-way leaves the store as it stood before the step began.
    void RevertUndoStep();
    void ClearUndoHistory();
    // Kind of the step Undo would undo (dropping empty steps on the way); 0 when none.
    uint32_t GetUndoKind();
    // Kind of the step Redo would redo; 0 when none.
    uint32_t GetRedoKind() const;
    uint32_t UndoPosition() const { return undoPosition; }
    const std::map<uint32_t, TUndoHistoryItem>& UndoSteps() const { return undoSteps; }

    // While one lives, stores and deletes go into no undo step: they neither join the current step
    // nor end the redo history (a user's tree order and expanded flags are kept this way). They are
    // journalled and mark the store changed as any other change. Guards nest.
    class TOutsideUndo {
    public:
        explicit TOutsideUndo(TCoreDB& db) : db_(db) { ++db_.outsideUndo_; }
        ~TOutsideUndo() { --db_.outsideUndo_; }
        TOutsideUndo(const TOutsideUndo&) = delete;
        TOutsideUndo& operator=(const TOutsideUndo&) = delete;

    private:
        TCoreDB& db_;
    };

    // While one lives, stores are the program's own doing, not the logged-in user's (the due days of
    // a schedule entered into its account, whoever is logged in): UserMayStore lets them pass. The
    // read-only rule of stored entries still holds. Guards nest.
    class TProgramChange {
    public:
        explicit TProgramChange(TCoreDB& db) : db_(db) { ++db_.programChange_; }
        ~TProgramChange() { --db_.programChange_; }
        TProgramChange(const TProgramChange&) = delete;
        TProgramChange& operator=(const TProgramChange&) = delete;

    private:
        TCoreDB& db_;
    };

    // Many changes made as one (an account deleted with its transactions, an undo step): the table
    // observers may gather them and take them in at the end of the outermost one, instead of change
    // by change. Holds the store's exclusive lock for its life, so that no reader sees the changes
    // half taken in. Guards nest.
    class TBulkChange {
    public:
        explicit TBulkChange(TCoreDB& db);
        ~TBulkChange();
        TBulkChange(const TBulkChange&) = delete;
        TBulkChange& operator=(const TBulkChange&) = delete;

    private:
        TStoreChange change_;
        TCoreDB& db_;
    };

    // --- entry stream --------------------------------------------------------------------------
    // Writes every stored entry (tables 0..5, ascending id), then every tombstone. False when the
    // stream took fewer bytes than given.
    bool SaveEntries(IOutputStream& out) const;
    // Writes the current state of every id the journal names (at most one entry record and one
    // tombstone per id, in order of first mention), and then, of every split the journal names or
    // names a line of, the whole split: the split, all its lines, their texts and children. False
    // on a short write. The journal is emptied when everything was written and emptyJournal is set;
    // a caller whose file may still fail passes false and calls ClearJournal once the file is safe.
    bool SaveChanges(IOutputStream& out, bool emptyJournal = true);
    // Merges the records from the stream's position to its end. Returns false and changes nothing
    // when the stream is damaged or crafted: a header cut short, a record under id 0 or a
    // projection's id, a size running past the end or past all the source can still hold, a string
    // entry whose size is not twice its length, a block its class refuses, or a source that did
    // not end soundly. Records of type 0 and of unknown type codes are passed over by their size.
    // The stream is read once, piece by piece, and no record is gathered whole: records that would
    // lose to what is held are checked but not kept, the others are made and merged once the whole
    // stream proved sound.
    // An entry that comes back over its tombstone (deleted on one copy, changed later on the other)
    // comes back whole: the texts and child entries it names, which its deletion took along, are
    // kept from this stream or from the store and stored again above their tombstones, journalled so
    // that other copies get them too (a file holds entries before their texts and children).
    // Opens and discards an undo step; other records merged are neither journalled nor undoable. On
    // failure the input stream is back at its starting position.
    [[nodiscard]] bool LoadEntries(IInputStream& in);
    [[nodiscard]] bool LoadEntries(IEntrySource& source);
    // Reads the stream as LoadEntries does and changes nothing: false when LoadEntries would refuse
    // it, else newer tells whether it holds what the store does not (an entry or a deletion that
    // the merge rule would take in).
    [[nodiscard]] bool CompareEntries(IEntrySource& source, bool& newer);

    // Frees every entry, tombstone, journal item and undo step; current user 0, fixed texts zero,
    // header the default record, last id 0.
    void ClearDatabase();

    // --- state for the database file, the queries and tests -----------------------------------
    const Table& GetTable(uint32_t table) const { return tables[table]; }
    const TombstoneTable& Tombstones() const { return tombstones; }
    const JournalItems& Journal() const { return journal; }
    void ClearJournal() { journal.clear(); }

    const FileHeaderRecord& Header() const { return header; }
    FileHeaderRecord& Header() { return header; }
    const std::array<FixedText, kFixedTextCount>& FixedTexts() const { return fixedTexts; }
    std::array<FixedText, kFixedTextCount>& FixedTexts() { return fixedTexts; }

    // Observers hear of every insert, replace and remove in the tables (a load or a clear as one
    // reset). The store does not own them; an observer removes itself before it is destroyed.
    void AddTableObserver(ITableObserver* observer);
    void RemoveTableObserver(ITableObserver* observer);
    // Grows with every change the observers hear of (and with quiet ones, a merge's entries):
    // a result read from the tables is still what they hold while it stays the same.
    uint64_t ChangeCount() const { return changes_.load(std::memory_order_acquire); }
    // One entry changed (inserted, replaced or removed): its table, type code, id and owner id
    // (GetOwnerId; a replaced entry whose owner changed is told once per version), and whether it
    // was inserted (no version of its id stood before).
    struct TChangedEntry {
        uint32_t table = 0;
        uint32_t type = 0;
        uint64_t id = 0;
        uint64_t owner = 0;
        bool inserted = false;
    };
    static constexpr size_t kChangeLogSize = 1024;
    // The entries changed since ChangeCount gave `since`, oldest first, so that a result read from
    // the tables then can be brought up to date instead of read again. False when the store no
    // longer knows them all: more than the last kChangeLogSize changes, or a load, a merge or a reset
    // of the tables since.
    bool ChangesSince(uint64_t since, std::vector<TChangedEntry>& out) const;

    // Set by every store, delete, undo, redo and by loads that changed something.
    bool IsModified() const { return modified; }
    void SetModified(bool value) { modified = value; }

protected:
    // The current user changes only through logging in (the database layer) and clearing.
    void SetCurrentUser(uint64_t user)
    {
        TStoreChange change;
        currentUser = user;
    }

    // Whether the logged-in user may have the entry stored over `stored` (the version it replaces,
    // null for a new entry): always while nobody is logged in and inside a TProgramChange, else
    // unless RefusesUserEntry says no. Merges and undo put entries back without asking.
    bool UserMayStore(const TBaseEntry& entry, const TBaseEntry* stored);
    // What the logged-in user may not store beyond the read-only rule of the stored version: the
    // classes that know what an entry names decide (TVemarDB: an account the user may not change).
    virtual bool RefusesUserEntry(const TBaseEntry&, const TBaseEntry*) { return false; }

    // Room for `more` journal items beyond those held (a change of many entries).
    void ReserveJournal(size_t more);
    // Room for `more` journal items and as many versions put aside by the current undo step.
    void ReserveChanges(size_t more);

    uint32_t undoPosition = 0;
    std::array<Table, tblCount> tables;
    TombstoneTable tombstones;
    std::map<uint32_t, TUndoHistoryItem> undoSteps;
    JournalItems journal;
    FileHeaderRecord header;
    uint64_t currentUser = 0;
    std::array<FixedText, kFixedTextCount> fixedTexts{};
    bool modified = false;

private:
    TUndoHistoryItem& CurrentStep();
    void FreeStep(uint32_t position);
    void RecordPrevious(std::unique_ptr<TBaseEntry> entry);
    void RecordCreated(uint32_t table, uint64_t id);
    // Table changes go through these two so that the owner index of table 3 stays right.
    TBaseEntry* Insert(uint32_t table, std::unique_ptr<TBaseEntry> entry);
    std::unique_ptr<TBaseEntry> Remove(uint32_t table, Table::iterator it);
    std::unique_ptr<TBaseEntry> Replace(uint32_t table, Table::iterator it, std::unique_ptr<TBaseEntry> entry);
    void IndexChild(const TBaseEntry& entry, bool add);
    void Notify(uint32_t table, const TBaseEntry* before, const TBaseEntry* after);
    void NotifyReset();

    // Whether an incoming entry record would lose to what the store holds (read no further then).
    // stored and tomb: what the store holds under that id (null when nothing).
    static bool WouldDrop(const THeader& incoming, const TBaseEntry* stored, const THeader* tomb);
    // Whether merging the tombstone would delete an entry or hold a later deletion than the store.
    bool TombstoneIsNewer(const THeader& incoming) const;
    // LoadEntries, or CompareEntries when newer is given.
    bool MergeOrCompare(IEntrySource& source, bool* newer);
    // Each returns whether the store changed. With a revival (merging into a store that holds
    // something), entries brought back over a tombstone are noted in it, and texts and child
    // entries that a tombstone removes are kept in it until the merge is done.
    struct Revival;
    bool MergeEntry(std::unique_ptr<TBaseEntry> incoming, Revival* revival = nullptr);
    bool MergeTombstone(const THeader& incoming, Revival* revival = nullptr);
    // Restores what the entries brought back name: their texts and child entries kept in the revival;
    // settles the splits the merge touched (a split and its lines come back or go as one).
    bool Revive(Revival& revival);
    // Of each split named that is stored: the split, its lines, then their texts and children, each
    // once (the ids are sorted and made unique).
    std::vector<TBaseEntry*> WholeSplits(std::vector<uint64_t>& splits);
    // Deletes the entry with its texts and children as a merge does: tombstones at the given stamp
    // (above each entry's own), journalled, so that every copy that settles the same way holds the
    // same tombstones.
    void Bury(uint32_t table, uint64_t id, uint64_t stamp);
    // What deleting the entry would take along: the ids of its texts, the kinds of its children.
    static void CascadeOf(const TBaseEntry& entry, std::vector<uint64_t>& texts, std::vector<uint32_t>& childTypes);

    TIdGenerator ids_;
    int outsideUndo_ = 0;
    int programChange_ = 0;
    int bulk_ = 0;
    std::vector<ITableObserver*> observers_;
    std::atomic<uint64_t> changes_{0};
    // The entries of each type of the objects table (accounts, currencies, schedules, loans ...) in
    // id order, as they stood at the change count `changes`: the lists read them on every refill,
    // and a walk of the whole table reads thousands of entries lying all over memory for a few of
    // them. Every change of a table counts (Notify, NotifyReset); emptying the tables forgets them.
    struct TObjectsOfType {
        uint64_t changes = 0;
        std::vector<TBaseEntry*> entries;
    };
    void ForgetObjectsOfType();
    std::mutex objectsMutex_;
    std::map<uint32_t, TObjectsOfType> objectsOfType_;
    // The last changes told to the observers, each under the count it made (a ring); every change
    // after logFloor_ is in it. The floor is raised without the lock (a quiet load raises it for every
    // entry it takes in); the ring and its readers hold the lock.
    struct TLoggedChange {
        uint64_t count = 0;
        TChangedEntry entry;
    };
    void LogChange(uint64_t count, uint32_t table, const TBaseEntry* before, const TBaseEntry* after);
    void LogBarrier(uint64_t count);
    mutable std::mutex logMutex_;
    std::vector<TLoggedChange> log_;
    size_t logNext_ = 0;
    std::atomic<uint64_t> logFloor_{0};
    bool notifyQuiet_ = false;
    // A load into empty tables is on: the quiet changes go to the observers' EntryLoaded.
    bool loading_ = false;
    // Children of table 3 by owner id, type code and id: reading or replacing one owner's children
    // costs a lookup instead of a walk over every child entry. A key takes 20 bytes (24 with its
    // mark), a child link being one of the store's most numerous entries.
    struct ChildKey {
        SplitId owner;
        uint32_t type = 0;
        SplitId id;
        auto operator<=>(const ChildKey&) const = default;
    };
    BlockMap<ChildKey, bool> childIndex_;
};

} // namespace vemar
