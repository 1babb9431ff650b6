#pragma once
// TTransactionIndex: the stored transactions by account and date, with per-day sums, by split and
// by loan. The store tells it of every change of table 1 (ITableObserver), so a query reads the
// transactions of one account and period, or the balance before a day, without scanning the table.
//
// Each side of a transaction is one row of its account: the from side carries minus the withdrawn
// amount, the to side the deposited amount, both in the account's own currency. Rows of one account
// are ordered like transactions everywhere: date, split link, id (then from side before to side).
// The per-day sums of an account are recomputed from that day's rows on every change, so they do
// not drift with edits.
//
// Thread use: changes come from the user interface thread; readers on other threads hold the
// lock that guards the store (the index then does not change under them). `Lock` is the index's own
// mutex, held by the queries while they read several parts of it.
#include <cstdint>
#include <map>
#include <atomic>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "store/entries/TableObserver.h"

namespace vemar {

class TTransactionRecord;

class TTransactionIndex : public ITableObserver {
public:
    // The fields of a stored transaction that the index keeps.
    struct Facts {
        uint64_t id = 0;
        int32_t date = 0;
        uint64_t splitLink = 0;
        uint64_t loanLink = 0;
        uint64_t from = 0;
        uint64_t to = 0;
        double withdrawn = 0.0;
        double deposited = 0.0;
        uint8_t status = 0;
        uint8_t hidden = 0;
        uint64_t owner = 0;
        bool operator==(const Facts&) const = default;
    };

    // Order of transactions: date, split link, id; side 0 is the from side.
    struct Key {
        int32_t date = 0;
        uint64_t splitLink = 0;
        uint64_t id = 0;
        uint8_t side = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Row {
        double amount = 0.0;      // signed, in the account's currency
        uint64_t other = 0;       // the account of the other side (0: none)
        double otherAmount = 0.0; // the other side's signed amount, in its account's currency
        uint64_t loanLink = 0;
        uint8_t status = 0;
    };
    // Sums of the rows of one account and day.
    struct DaySums {
        double allIn = 0.0, allOut = 0.0;         // deposits (+) and withdrawals (-), any status
        double clearedIn = 0.0, clearedOut = 0.0; // the same, status not 0
        uint32_t rows = 0;
    };
    struct Account {
        std::map<Key, Row> rows;
        std::map<int32_t, DaySums> days;
        std::set<Key> uncleared; // rows with status 0
    };

    static Facts FactsOf(const TTransactionRecord& t);

    void EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after) override;
    void TablesReset() override;

    // Fills the index from every transaction (the store calls this after a reset, lazily).
    void Build(const std::vector<Facts>& all);
    bool IsBuilt() const { return built_; }

    void Add(const Facts& f);
    void Remove(const Facts& f);

    const Account* FindAccount(uint64_t account) const;
    const std::map<uint64_t, Account>& Accounts() const { return accounts_; }
    // Ids of the transactions of a split or a loan, ascending.
    const std::set<uint64_t>* SplitParts(uint64_t split) const;
    const std::map<uint64_t, std::set<uint64_t>>& Loans() const { return byLoan_; }
    // Number of transactions with the hidden flag set whose owner is not `user`.
    uint64_t HiddenNotOwnedBy(uint64_t user) const;
    uint64_t Size() const { return size_; }

    std::mutex& Lock() const { return mutex_; }

private:
    void AddSide(uint64_t account, const Key& key, const Row& row);
    void RemoveSide(uint64_t account, const Key& key);
    void RecomputeDay(Account& a, int32_t date);

    std::atomic<bool> built_{false}; // read without the mutex by IsBuilt
    uint64_t size_ = 0;
    std::map<uint64_t, Account> accounts_;
    std::map<uint64_t, std::set<uint64_t>> bySplit_;
    std::map<uint64_t, std::set<uint64_t>> byLoan_;
    std::map<uint64_t, uint64_t> hiddenByOwner_;
    uint64_t hiddenTotal_ = 0;
    mutable std::mutex mutex_;
};

} // namespace vemar
