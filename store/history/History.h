#pragma once
// The transaction history: earlier transactions from which the transaction editor and the split
// editor fill a new one. CollectTransactionHistory gives, for the kind being entered, the newest
// transaction of each of up to `limit` distinct descriptions, and every scheduled transaction that
// has a description, each list ordered by description ignoring case.
//
// Entries whose accounts or classification categories are hidden from the logged-in user are left
// out, by the same test as the auto-complete index (HistorySnapshot.h). User interface thread only;
// it keeps nothing between calls.
#include <cstdint>
#include <string>
#include <vector>

namespace vemar {

class TVemarDB;

struct TransactionHistory {
    uint64_t fromAccountId = 0;
    uint64_t toAccountId = 0;
    uint64_t categoryId = 0;      // 0 unless the entry's category names a stored category
    uint64_t familyMemberId = 0;
    int32_t imageIndex = 0;       // the category's icon
    uint32_t categoryOrder = 0;   // the category's sort index for the current user
    std::u16string categoryName;
    uint64_t entryId = 0;         // the transaction or scheduled transaction to fill from
    std::u16string text;          // its description; never empty

    bool operator==(const TransactionHistory&) const = default;
};

// recent and templates are emptied and refilled. limit 0 collects every description (then the
// newest is the one of the largest id); categoryRoot 0 takes any category, otherwise only the
// transactions in that category's subtree enter recent. Only whether fromAccountId and
// toAccountId are 0 matters: both 0 keeps all, from-account only expenses, to-account only
// income, both transfers.
void CollectTransactionHistory(TVemarDB& db, std::vector<TransactionHistory>& recent,
                               std::vector<TransactionHistory>& templates, uint32_t limit,
                               uint64_t categoryRoot, uint64_t fromAccountId, uint64_t toAccountId);

} // namespace vemar
