#pragma once
// TTransactionIndex: the stored transactions by account and date, with per-day sums, by split and
// by loan. The store tells it of every change of table 1 (ITableObserver), so a query reads the
// transactions of one account and period, or the balance before a day, without scanning the table;
// opening builds it at once (Build), since the first window needs it. While a file loads into the
// empty store, the index takes each transaction's rows as it comes (EntryLoaded), on a thread of its
// own, so that the build after the load only puts them in order and reads the descriptions.
//
// Each side of a transaction is one row of its account: the from side carries minus the withdrawn
// amount, the to side the deposited amount, both in the account's own currency. Rows of one account
// are ordered like transactions everywhere: date, split link, id (then from side before to side),
// and kept in sorted blocks (BlockMap), so that a million rows cost little more than their bytes and
// a change moves at most one block. A row carries what the rights of the logged-in user need, so
// that a query never looks a row's transaction up to know whether it is hidden: the account of the
// other side, the number of the transaction's four classification ids, its owner and hidden byte.
// The per-day sums of an account are recomputed from that day's rows on every change, so they do
// not drift with edits.
//
// A bulk change (deleting an account with its transactions, an undo step) is taken in as one: while
// the store says one is open (BulkBegun / BulkEnded) the index notes which transactions and texts
// changed and, at its end, applies the net change account by account (rows merged in one pass
// where many change, each changed day summed once). Readers go through Flush first, which applies
// what is noted; the store changes only under its exclusive lock, so other threads never see a
// bulk change half applied.
//
// Thread use: changes come from the user interface thread; readers on other threads hold the
// lock that guards the store (the index then does not change under them). `Lock` is the index's own
// mutex, held by the queries while they read several parts of it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/EntryPool.h"
#include "model/TaggedEntry.h"
#include "store/entries/BlockMap.h"
#include "store/entries/TableObserver.h"

namespace vemar {

class TBaseEntry;
class TTransactionRecord;

class TTransactionIndex : public ITableObserver {
public:
    // Order of the rows of an account: date, split link, id; side 0 (from) before side 1 (to).
    struct Key {
        int32_t date = 0;
        uint8_t side = 0;
        uint64_t splitLink = 0;
        uint64_t id = 0;
        bool operator<(const Key& o) const
        {
            if (date != o.date) return date < o.date;
            if (splitLink != o.splitLink) return splitLink < o.splitLink;
            if (id != o.id) return id < o.id;
            return side < o.side;
        }
        bool operator==(const Key&) const = default;
        // The key of the transaction's from side (one key per transaction).
        Key OfTransaction() const { return Key{date, 0, splitLink, id}; }
    };
    // Flags of a row.
    enum : uint8_t { kHiddenByte = 1, kLoanLinked = 2, kFavourite = 4 };
    struct Row {
        double amount = 0.0;      // signed, in the account's currency
        double otherAmount = 0.0; // the other side's signed amount, in its account's currency
        uint32_t other = 0;       // number of the other side's account (AccountNumber); 0: none
        uint32_t classes = 0;     // number of the four classification ids (Classes)
        uint32_t owner = 0;       // number of the owner (Owner)
        uint32_t text = 0;        // number of the description (Text); 0: none
        uint8_t status = 0;
        uint8_t flags = 0;
        bool operator==(const Row&) const = default;
    };
    // Sums of the rows of one account and day.
    struct DaySums {
        double allIn = 0.0, allOut = 0.0;         // deposits (+) and withdrawals (-), any status
        double clearedIn = 0.0, clearedOut = 0.0; // the same, status not 0
        uint32_t rows = 0;
        // Adds the row's amount (the rows are counted by the caller).
        void Add(const Key& key, const Row& row)
        {
            (key.side == 0 ? allOut : allIn) += row.amount;
            if (row.status != 0) (key.side == 0 ? clearedOut : clearedIn) += row.amount;
        }
    };
    struct Day {
        int32_t date = 0;
        DaySums sums;
    };
    using Rows = BlockMap<Key, Row>;
    struct Account {
        uint64_t id = 0;
        uint32_t number = 0; // the account's number (Row::other of the rows that name it)
        Rows rows;
        std::vector<Day> days;         // ascending date, days with rows only
        BlockMap<Key, bool> uncleared; // rows with status 0
    };

    // The store's tables of transactions and of strings, where descriptions are read.
    using Table = BlockMap<uint64_t, std::unique_ptr<TBaseEntry>>;
    TTransactionIndex(const Table& transactions, const Table& strings);
    ~TTransactionIndex() override;

    void EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after) override;
    void TablesReset() override;
    void BulkBegun() override;
    void BulkEnded() override;
    void LoadBegun() override;
    void EntryLoaded(uint32_t table, const TBaseEntry* before, const TBaseEntry* after) override;
    void LoadEnded(bool sound) override;
    // Applies the changes noted during a bulk change so far (nothing when none are noted).
    void Flush();

    // Fills the index from every transaction of the store's table.
    void Build();
    // The transaction whose description is that string entry (hidden ones too); 0 when none. Before
    // the index is built, found by a walk over the table.
    uint64_t DescriptionOwner(uint64_t stringId) const;
    bool IsBuilt() const { return built_; }

    // The rows of an account; null when no transaction names it.
    const Account* FindAccount(uint64_t account) const;
    // Account numbers (Row::other) and the ids they stand for; 0 stands for none.
    uint64_t AccountId(uint32_t number) const { return number < accountIds_.size() ? accountIds_[number] : 0; }
    size_t AccountCount() const { return accountIds_.size(); }
    // The classification ids of a class number, and how many numbers were given out.
    const TTaggedPart& Classes(uint32_t number) const { return classes_[number]; }
    size_t ClassCount() const { return classes_.size(); }
    uint64_t Owner(uint32_t number) const { return owners_[number]; }
    // The description of a text number; the numbers of one text never change until a reset, and
    // every distinct text met since has one (0 stands for no description or an empty one).
    const std::u16string& Text(uint32_t number) const { return texts_[number]; }
    size_t TextCount() const { return texts_.size(); }
    // Grows with every change the index follows; a reset gives a value never given before.
    uint64_t Generation() const { return generation_; }
    // The rows of the transactions that name no account (kept under account number 0).
    const Account& WithoutAccount() const { return accounts_[0]; }
    // Whether the row's transaction is left out for the user by its own bytes (another user's
    // hidden entry).
    bool HiddenByOwner(const Row& row, uint64_t user) const
    {
        return user != 0 && (row.flags & kHiddenByte) != 0 && owners_[row.owner] != user;
    }

    // The ids of the transactions of a split, ascending.
    std::vector<uint64_t> SplitParts(uint64_t split) const;
    // The ids of every transaction linked to a loan (in the order of loan, then id).
    std::vector<uint64_t> LoanTransactions() const;
    // The ids of the transactions linked to one loan, ascending.
    std::vector<uint64_t> LoanTransactions(uint64_t loan) const;
    // Number of transactions with the hidden flag set whose owner is not `user`.
    uint64_t HiddenNotOwnedBy(uint64_t user) const;
    uint64_t Size() const { return size_; }

    std::mutex& Lock() const { return mutex_; }

private:
    // The fields of a stored transaction that the index keeps, with its numbers.
    struct Facts {
        uint64_t id = 0;
        int32_t date = 0;
        uint64_t splitLink = 0;
        uint64_t loanLink = 0;
        uint32_t from = 0;
        uint32_t to = 0;
        double withdrawn = 0.0;
        double deposited = 0.0;
        uint32_t classes = 0;
        uint32_t owner = 0;
        uint32_t text = 0;
        uint64_t descriptionId = 0;
        uint8_t status = 0;
        uint8_t flags = 0; // kHiddenByte, kLoanLinked, kFavourite
        bool operator==(const Facts&) const = default;

        Row FromRow() const { return Row{-withdrawn, deposited, to, classes, owner, text, status, flags}; }
        Row ToRow() const { return Row{deposited, -withdrawn, from, classes, owner, text, status, flags}; }
        // An account-less transaction keeps one row under account number 0.
        Row NoAccountRow() const { return Row{0.0, 0.0, 0, classes, owner, text, status, flags}; }
        // visit(account number, key, row) for each row of the transaction: its from side, its to
        // side, or the one row of a transaction that names no account.
        template <typename Visit>
        void ForEachRow(Visit visit) const
        {
            if (from != 0) visit(from, Key{date, 0, splitLink, id}, FromRow());
            if (to != 0) visit(to, Key{date, 1, splitLink, id}, ToRow());
            if (from == 0 && to == 0) visit(0u, Key{date, 0, splitLink, id}, NoAccountRow());
        }
    };
    // What a bulk change notes of a transaction before a change of it: where its rows lie and what
    // the index keeps of it by id, half the bytes of its facts (the rows' values are in the index).
    struct Note {
        uint64_t id = 0;
        uint64_t splitLink = 0;
        uint64_t loanLink = 0;
        uint64_t descriptionId = 0;
        int32_t date = 0;
        uint32_t from = 0;
        uint32_t to = 0;
        uint32_t owner = 0;
        uint8_t flags = 0;
        bool stored = false; // false: the transaction was not stored before the change
    };
    // A row that goes or comes in a bulk change, with its account's number.
    struct Gone {
        uint32_t account = 0;
        Key key;
    };
    struct Coming {
        uint32_t account = 0;
        Key key;
        Row row;
    };
    template <typename T>
    using Scratch = std::vector<T, LargeArrayAllocator<T>>;
    // Numbers given to ids (accounts, owners) or classifications: an open-addressed table of
    // numbers, each found again by its hash and a test of what the number stands for.
    class NumberTable {
    public:
        void Clear()
        {
            slots_.assign(64, kEmpty);
            given_.clear();
        }
        // The number of what `same` recognises, or the one `add()` gives it when it has none.
        template <typename Same, typename Add>
        uint32_t Find(uint64_t hash, Same same, Add add)
        {
            const size_t mask = slots_.size() - 1;
            for (size_t at = hash & mask;; at = (at + 1) & mask) {
                const uint32_t n = slots_[at];
                if (n == kEmpty) {
                    const uint32_t added = add();
                    slots_[at] = added;
                    given_.emplace_back(added, hash);
                    if (given_.size() * 2 > slots_.size()) Grow();
                    return added;
                }
                if (same(n)) return n;
            }
        }

        // The number of what `same` recognises; kNone when it has none.
        template <typename Same>
        uint32_t Known(uint64_t hash, Same same) const
        {
            const size_t mask = slots_.size() - 1;
            for (size_t at = hash & mask;; at = (at + 1) & mask) {
                const uint32_t n = slots_[at];
                if (n == kEmpty || same(n)) return n;
            }
        }
        static constexpr uint32_t kNone = UINT32_MAX;

    private:
        static constexpr uint32_t kEmpty = kNone;
        void Grow()
        {
            slots_.assign(slots_.size() * 2, kEmpty);
            const size_t mask = slots_.size() - 1;
            for (const auto& [n, hash] : given_) {
                size_t at = hash & mask;
                while (slots_[at] != kEmpty) at = (at + 1) & mask;
                slots_[at] = n;
            }
        }
        std::vector<uint32_t> slots_;
        std::vector<std::pair<uint32_t, uint64_t>> given_; // (number, hash)
    };

    // What a build learns in its first pass over the transactions (during a load, as they come).
    struct Gathering;
    // Takes one stored transaction into the first pass: its numbers, the dates of its rows, its links.
    void Gather(Gathering& g, const TTransactionRecord& t);
    void GatherBatch(Gathering& g, const std::vector<const TTransactionRecord*>& batch);
    // Hands the loading thread's batch to the gathering thread (started at the first batch).
    void HandOver(Gathering& g);
    // Gathers what is left and ends the gathering thread.
    void FinishGathering(Gathering& g);
    // The rest of a build from its first pass.
    void BuildFrom(Gathering& g);

    static const TTransactionRecord* Record(const TBaseEntry* entry);
    // The text number is read unless given.
    Facts FactsOf(const TTransactionRecord& t, const uint32_t* text = nullptr);
    Note NoteOf(const TTransactionRecord& t);
    // The noted transaction's placing and links as facts (amounts, classes, status and text zero).
    static Facts PlaceOf(const Note& n);
    // Whether the rows held for the noted transaction and its links are those of `after` but for the text.
    bool SameButText(const Note& before, const Facts& after) const;
    void Add(const Facts& f);
    void Remove(const Facts& f);
    // What Add and Remove do besides the rows of the accounts.
    void AddLinks(const Facts& f);
    void RemoveLinks(const Facts& f);
    // The rows of the transaction take the text number of f (nothing else of theirs changed).
    void SetText(const Facts& f);
    // Takes in many removed and added rows of one account at once, both lists in the order of keys.
    static void ApplyRows(Account& a, std::span<const Gone> removed, std::span<const Coming> added);
    uint32_t TextNumber(uint64_t descriptionId);
    uint32_t InternText(std::u16string_view text);
    // Called for every change of a string entry: a description's transaction takes its new text.
    void DescriptionChanged(uint64_t stringId);
    void AddSide(uint32_t account, const Key& key, const Row& row);
    void RemoveSide(uint32_t account, const Key& key);
    static void RecomputeDay(Account& a, int32_t date);
    void Clear();
    uint32_t AccountNumber(uint64_t id);
    uint32_t ClassNumber(const TTaggedPart& classes);
    uint32_t OwnerNumber(uint64_t owner);

    std::atomic<bool> built_{false}; // read without the mutex by IsBuilt
    uint64_t size_ = 0;
    std::vector<uint64_t> accountIds_; // by number; number 0 is "none"
    NumberTable accountNumbers_;
    std::vector<Account> accounts_; // by number
    std::vector<TTaggedPart> classes_;
    NumberTable classNumbers_;
    std::vector<uint64_t> owners_;
    NumberTable ownerNumbers_;
    BlockMap<std::pair<uint64_t, uint64_t>, bool> bySplit_; // (split, id)
    BlockMap<std::pair<uint64_t, uint64_t>, bool> byLoan_;  // (loan, id)
    std::unordered_map<uint64_t, uint64_t> hiddenByOwner_;
    uint64_t hiddenTotal_ = 0;
    const Table& transactions_;
    const Table& strings_;
    std::vector<std::u16string> texts_; // by number; 0 is the empty text
    NumberTable textNumbers_;
    BlockMap<uint64_t, uint64_t> byDescription_; // description's string id -> transaction id
    uint64_t generation_ = 0;
    // A bulk change: its depth, a note of each transaction it changed as it was before that change,
    // in the order of the changes, and the string entries it changed.
    int bulk_ = 0;
    Scratch<Note> pendingBefore_;
    Scratch<uint64_t> pendingTexts_;
    // The first pass of the next build, gathered during a load (null when none is kept).
    std::unique_ptr<Gathering> gathering_;
    mutable std::mutex mutex_;
};

} // namespace vemar
