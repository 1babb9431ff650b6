#pragma once
// What the transactions list asks the store when its host wants it filled: the filter of
// TVemarDB::QueryTransactions made from the host's choice (accounts, period, currency, status) and
// the list's own filter bar when it is shown, and the account Add proposes. Plain; user interface
// thread only.
#include <QString>
#include <cstdint>
#include <set>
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

// The rows of the last query a list made, kept while the list shows them, so that a refill that
// only searches them again (the filter bar's search box) does not ask the store again. The rows
// view the store's records and texts: they are handed out again only while the store has changed
// nothing since (TCoreDB::ChangeCount), for the same query, currency, user and day.
class TTransactionRowsCache {
public:
    // The rows of the query; *reused tells whether they are those of the last call.
    const std::vector<vemar::TTransactionRow>& Query(vemar::TDataBase& db, uint64_t currency,
                                                      const vemar::TTransactionQuery& query, bool* reused);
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
    TKey key_;
    bool held_ = false;
    vemar::TTransactionRows result_;
};

// The first account marked as shown, in the user's order, that lies in the set; 0 when none does.
// Reads names and order only.
uint64_t DefaultAccountOf(vemar::TDataBase& db, const std::set<uint64_t>& accountIds);

} // namespace ui
