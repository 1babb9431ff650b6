#include "ui/transactions/TransactionQuery.h"

#include <utility>

#include "model/Account.h"
#include "store/DataBase.h"

namespace ui {

uint64_t DefaultAccountOf(vemar::TDataBase& db, const std::set<uint64_t>& accountIds)
{
    std::vector<vemar::TAccount> accounts;
    db.GetAccountsWithBalances(accounts, false, false, vemar::ADate::Today());
    for (const vemar::TAccount& account : accounts)
        if (accountIds.count(account.GetId()) != 0)
            return account.GetId();
    return 0;
}

TPreparedQuery PrepareTransactionQuery(vemar::TDataBase& db, const THostChoice& host, const TFilterBarValues* bar,
                                       bool accountsFromFilterBar, bool dayGrouping)
{
    TPreparedQuery p;
    vemar::TTransactionQuery& q = p.Query;
    q.PeriodStart = std::min(host.Start, host.End);
    q.PeriodEnd = std::max(host.Start, host.End);
    p.AccountIds = host.AccountIds;
    q.StatusOn = host.StatusOn;
    q.Status = host.Status;
    if (bar != nullptr) {
        if (accountsFromFilterBar)
            p.AccountIds = bar->AccountIds;
        q.CategoryIds = bar->CategoryIds;
        q.FamilyMemberIds = bar->FamilyIds;
        q.PayeeIds = bar->PayeeIds;
        q.ProjectIds = bar->ProjectIds;
        q.TagIds = bar->TagIds;
        q.FavoritesOn = bar->FavoritesOn;
        q.FavoriteWanted = bar->FavoritesWanted;
        q.StatusOn = bar->StatusOn;
        q.Status = bar->Status;
        p.SearchText = bar->SearchText.toUpper();
    }
    if (p.AccountIds.empty())
        db.GetVisibleAccountIds(p.AccountIds, true);
    p.DefaultAccountId = DefaultAccountOf(db, p.AccountIds);
    q.AccountIds = p.AccountIds;
    q.DayGrouping = dayGrouping;
    return p;
}

const std::vector<vemar::TTransactionRow>& TTransactionRowsCache::Query(vemar::TDataBase& db, uint64_t currency,
                                                                        const vemar::TTransactionQuery& query,
                                                                        bool* reused)
{
    TKey key{query, currency, db.CurrentUser(), db.ChangeCount(), &db, vemar::ADate::Today()};
    *reused = held_ && key == key_;
    if (*reused)
        return result_.rows;
    held_ = false;
    // Counted before the query: a change made while it runs makes the next count differ.
    db.QueryTransactionRows(result_, currency, query);
    key_ = std::move(key);
    held_ = true;
    return result_.rows;
}

void TTransactionRowsCache::Clear()
{
    held_ = false;
    result_ = vemar::TTransactionRows();
    key_ = TKey();
}

} // namespace ui
