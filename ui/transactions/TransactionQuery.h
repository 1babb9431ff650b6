#pragma once
// What the transactions list asks the store when its host wants it filled: the filter of
// TVemarDB::QueryTransactions made from the host's choice (accounts, period, currency, status) and
// the list's own filter bar when it is shown, and the account Add proposes. Plain; user interface
// thread only.
#include <QString>
#include <cstdint>
#include <iterator>
#include <set>
#include <unordered_map>
#include <vector>

#include "model/ADate.h"
#include "store/queries/QueryTypes.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The choices of the list's filter bar while it is shown.
struct TFilterBarValues {
    std::set<uint64_t> AccountIds; // empty: the bar's account filter is off
    std::vector<uint64_t> CategoryIds, FamilyIds, PayeeIds, ProjectIds, TagIds;
    bool FavoritesOn = false;
    bool FavoritesWanted = false;
    bool StatusOn = false;
    int Status = 0;
    QString SearchText;
};

// What the host passes to UpdateData.
struct THostChoice {
    std::set<uint64_t> AccountIds;
    bool StatusOn = false;
    int Status = 0;
    vemar::ADate Start;
    vemar::ADate End;
    uint64_t CurrencyId = 0;
};

struct TPreparedQuery {
    vemar::TTransactionQuery Query;
    std::set<uint64_t> AccountIds; // never empty while the user may see an account
    QString SearchText;            // upper case
    uint64_t DefaultAccountId = 0;
};

// bar: the filter bar's values, null while it is hidden (its choices then play no part).
TPreparedQuery PrepareTransactionQuery(vemar::TDataBase& db, const THostChoice& host, const TFilterBarValues* bar,
                                       bool accountsFromFilterBar, bool dayGrouping);

// How a row of a query compares with the row of its transaction in the query before.
enum TRowChange : uint8_t {
    rcNew = 0,        // not there before, or changed
    rcSame = 1,       // the same transaction as stored then, with the same figures, texts and tags
    rcNewBalance = 2, // the same but for its running balance (an earlier row changed)
    rcNewAmount = 3,  // the same but for its figures in the currency (a rate it is converted with
                      // moved): its signed amount, its balance and what the rate converts
};

// The rows of the last query a list made, kept while the list shows them, so that a refill that
// only searches them again (the filter bar's search box) does not ask the store again. The rows
// view the store's records and texts: they are handed out again only while the store has changed
// nothing since (TCoreDB::ChangeCount), for the same query, currency, user and day.
//
// With day grouping the rows begin with every uncleared transaction up to today dated before the
// period, however far back: after a change of transactions only (their texts and tags included)
// and of exchange rates, those rows are kept but for the transactions that changed
// (TCoreDB::ChangesSince), which are read again, and those of an account whose rate into the
// currency moved, whose amounts are converted again; only the period is queried anew. The rows then equal a new query's, and
// Unchanged tells which of them are the same as before.
class TTransactionRowsCache {
public:
    // The rows of the query; *reused tells whether they are those of the last call.
    const std::vector<vemar::TTransactionRow>& Query(vemar::TDataBase& db, uint64_t currency,
                                                      const vemar::TTransactionQuery& query, bool* reused);
    // For each row of the last Query, how it compares with the row of its transaction that the
    // call before gave (TRowChange); empty when not known (rows read anew).
    const std::vector<uint8_t>& Unchanged() const { return unchanged_; }
    // For each row of the last Query that Unchanged does not call rcNew, where the row of its
    // transaction stood in the rows the call before gave (kNoRow for the others); empty with
    // Unchanged.
    static constexpr uint32_t kNoRow = UINT32_MAX;
    const std::vector<uint32_t>& Previous() const { return previous_; }
    // The rows the last Query gave, and their number: it changes whenever other rows are given (a
    // query, an update, Clear), so "the call before" of Unchanged and Previous gave the rows of
    // Generation() - 1.
    const std::vector<vemar::TTransactionRow>& Rows() const { return result_.rows; }
    uint64_t Generation() const { return generation_; }
    // With Unchanged: the splits (stored, changed or deleted) and the texts (replaced or deleted)
    // the store changed since the call before, sorted.
    const std::vector<uint64_t>& ChangedSplits() const { return changedSplits_; }
    const std::vector<uint64_t>& ChangedTexts() const { return changedTexts_; }
    // Lets the rows go (the list shows other rows now).
    void Clear();

private:
    struct TKey {
        vemar::TTransactionQuery query;
        uint64_t currency = 0;
        uint64_t user = 0;
        uint64_t changes = 0;
        const vemar::TDataBase* db = nullptr;
        vemar::ADate today;
        bool operator==(const TKey&) const = default;
    };
    // Brings the held rows of a day grouping query up to date after changes of transactions only;
    // false (nothing changed) when it cannot.
    bool Update(vemar::TDataBase& db, const TKey& key);

    TKey key_;
    bool held_ = false;
    vemar::TTransactionRows result_;
    // While day grouping rows are held, the first before_ rows are dated before the period.
    size_t before_ = 0;
    std::vector<uint8_t> unchanged_;
    std::vector<uint32_t> previous_;
    std::vector<uint64_t> changedSplits_, changedTexts_;
    uint64_t generation_ = 0;
    // What Update works in, kept from one call to the next: fresh memory costs more than the
    // copying (tens of thousands of rows).
    vemar::TTransactionRows spare_, period_, again_;
    std::vector<size_t> kept_;
    std::unordered_map<uint64_t, size_t> heldPeriod_;
    // The rate of each queried account into the currency when the rows were read (in the set's
    // order), while day grouping rows are held; the accounts whose rate moved since, and the rows
    // before the period that Update converts again.
    std::vector<double> rates_, nextRates_;
    std::vector<uint64_t> rateMoved_;
    std::vector<size_t> converted_;
    std::vector<vemar::TTransactionRow*> convertedRows_;
};

// Makes room for n elements and some more when v holds less: the rows of a list grow a few at a
// time (a transaction added), and a buffer grown to the exact count each time would move into fresh
// memory at every such change, whose first touch costs far more than the copying.
template <class Vector>
void ReserveWithRoom(Vector& v, size_t n)
{
    if (v.capacity() < n)
        v.reserve(n + n / 8 + 64);
}

// Lets the unused room of v go when it is far larger than what v holds (a list of many rows followed
// by one of few): from 1 MiB of room and more than four times the elements, v keeps its elements with
// room for an eighth more, as ReserveWithRoom makes it.
template <class Vector>
void ShrinkWhenFarLarger(Vector& v)
{
    const size_t room = v.capacity() - v.size();
    if (room * sizeof(typename Vector::value_type) < (size_t{1} << 20) || v.capacity() <= v.size() * 4)
        return;
    Vector kept;
    ReserveWithRoom(kept, v.size());
    kept.assign(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(kept);
}

// The first account marked as shown, in the user's order, that lies in the set; 0 when none does.
// Reads names and order only.
uint64_t DefaultAccountOf(vemar::TDataBase& db, const std::set<uint64_t>& accountIds);

} // namespace ui
