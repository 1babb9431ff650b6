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

// The first account marked as shown, in the user's order, that lies in the set; 0 when none does.
// Reads names and order only.
uint64_t DefaultAccountOf(vemar::TDataBase& db, const std::set<uint64_t>& accountIds);

} // namespace ui
