#pragma once
// What one query works out once and reads many times: the rate from each account's currency to the
// query currency, the hidden tests of accounts, categories and loans for the logged-in user, and
// whether anything at all is hidden from that user (when not, the indexed sums can be used as they
// are).
// Lives for one call on one thread.
#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "model/Loan.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

namespace vemar {

// Root ids of the classification trees lie at or below this; stored ids lie far above.
constexpr uint64_t kRootLimit = 100;

// An id passes a filter list that is off (empty) or names an ancestor of it (or the id itself).
inline bool PassesList(const TVemarDB& db, const std::vector<uint64_t>& list, uint64_t id)
{
    return list.empty() || db.IsDescendantOfAny(list, id);
}

// Whether any of the tags lies under one of the ids of the list.
inline bool AnyTagUnder(const TVemarDB& db, const std::vector<uint64_t>& tags, const std::vector<uint64_t>& list)
{
    return std::any_of(tags.begin(), tags.end(), [&](uint64_t tag) { return db.IsDescendantOfAny(list, tag); });
}

class TQueryContext {
public:
    TQueryContext(TVemarDB& db, uint64_t currency) : db_(db), currency_(currency), user_(db.CurrentUser()) {}

    // GetExRate(currency of the account, query currency).
    double AccountRate(uint64_t account)
    {
        const auto it = rates_.find(account);
        if (it != rates_.end())
            return it->second;
        const double r = db_.GetExRate(db_.GetAccountCurrency(account), currency_);
        rates_.emplace(account, r);
        return r;
    }

    // The entry passes the store's per-user filter (another user's hidden entries are left out).
    bool Listed(const TBaseEntry& e) const { return user_ == 0 || e.GetOwner() == user_ || !e.IsHidden(); }

    // The hidden rule of transactions: both accounts hidden, the only account hidden, or a hidden
    // classification; a transfer between a hidden and a visible account stays visible.
    bool IsHidden(const TTransactionRecord& t)
    {
        if (user_ == 0)
            return false;
        const bool a = AccountHidden(t.fromAccountId);
        const bool b = AccountHidden(t.toAccountId);
        if ((a && b) || (a && t.toAccountId == 0) || (b && t.fromAccountId == 0))
            return true;
        return CategoryHidden(t.tagged.categoryId) || CategoryHidden(t.tagged.familyMemberId) ||
               CategoryHidden(t.tagged.payeeId) || CategoryHidden(t.tagged.projectId);
    }

    bool AccountHidden(uint64_t id)
    {
        if (user_ == 0 || id == 0)
            return false;
        const auto it = accounts_.find(id);
        if (it != accounts_.end())
            return it->second;
        const bool h = db_.IsAccountHiddenById(id);
        accounts_.emplace(id, h);
        return h;
    }

    bool CategoryHidden(uint64_t id)
    {
        if (user_ == 0 || id == 0)
            return false;
        const auto it = categories_.find(id);
        if (it != categories_.end())
            return it->second;
        const bool h = db_.IsCategoryHiddenById(id);
        categories_.emplace(id, h);
        return h;
    }

    uint64_t Currency() const { return currency_; }
    uint64_t User() const { return user_; }

private:
    TVemarDB& db_;
    uint64_t currency_;
    uint64_t user_;
    std::unordered_map<uint64_t, double> rates_;
    std::unordered_map<uint64_t, bool> accounts_;
    std::unordered_map<uint64_t, bool> categories_;
};

// The hidden rule (and the store's per-user filter) applied to the rows of the transaction index
// for the logged-in user, without looking their transactions up. What it learns of accounts and
// classifications it keeps for one call.
class TIndexRights {
public:
    TIndexRights(TVemarDB& db, const TTransactionIndex& index, TQueryContext& ctx);

    // No row of the account can be hidden: the user sees the account, and nothing but whole
    // accounts is hidden from them (a visible account's rows then never are; their sums hold).
    bool AllRowsVisible(uint32_t account) { return !anyRowHidden_ && !AccountHidden(account); }
    // Whether the transaction of a row of the account is hidden from the user or left out for them.
    bool Hidden(uint32_t account, const TTransactionIndex::Row& row)
    {
        if (user_ == 0) return false;
        if (hiddenRows_ && index_.HiddenByOwner(row, user_)) return true;
        if (hiddenClasses_ && ClassHidden(row.classes)) return true;
        return AccountHidden(account) && (row.other == 0 || AccountHidden(row.other));
    }
    // The test of the history and the suggestions: left out by its own bytes, or naming a hidden
    // account on either side or a hidden classification.
    bool HiddenFromLists(uint32_t account, const TTransactionIndex::Row& row)
    {
        if (user_ == 0) return false;
        if (hiddenRows_ && index_.HiddenByOwner(row, user_)) return true;
        if (hiddenClasses_ && ClassHidden(row.classes)) return true;
        return AccountHidden(account) || AccountHidden(row.other);
    }
    bool AccountHidden(uint32_t account);

private:
    bool ClassHidden(uint32_t number);

    TQueryContext& ctx_;
    const TTransactionIndex& index_;
    const uint64_t user_;
    bool hiddenRows_ = false;    // some transaction is hidden by its own bytes
    bool hiddenClasses_ = false; // some category is hidden
    bool anyRowHidden_ = false;
    std::vector<int8_t> accounts_; // by number: -1 not asked yet
    std::vector<int8_t> classes_;  // by class number: -1 not asked yet
};

// The counting rule: a transaction counts towards a balance when it is not uncleared or lies after
// today.
inline bool Counts(uint8_t status, int32_t date, int32_t today) { return status != 0 || date > today; }

// The initial balances of the accounts, converted to the query currency.
double InitialBalances(TVemarDB& db, const std::set<uint64_t>& ids, TQueryContext& ctx);

// Transaction order: date, split link, id.
inline bool TransactionBefore(const TTransaction& a, const TTransaction& b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (a.splitId != b.splitId)
        return a.splitId < b.splitId;
    return a.GetId() < b.GetId();
}

} // namespace vemar
