// Accounts with balances.
#include <algorithm>

#include "model/Account.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// Adds one transaction to the sums as the balance pass does. `asStored`: a projection that a
// worker counts as the stored occurrence the user interface thread would have entered.
void AddToSums(std::map<uint64_t, TBalanceData>& balances, const TTransaction& t, int32_t today, ADate limit,
               bool asStored)
{
    if (t.date <= today && (t.occurrence == 0 || asStored)) {
        balances[t.fromAccountId].TotalSum -= t.amountOut;
        balances[t.toAccountId].TotalSum += t.amountIn;
        if (t.status != 0) {
            balances[t.fromAccountId].ClearedSum -= t.amountOut;
            balances[t.toAccountId].ClearedSum += t.amountIn;
        }
    } else if (t.date <= limit) {
        balances[t.fromAccountId].OutgoingSum -= t.amountOut;
        balances[t.toAccountId].IncomingSum += t.amountIn;
    }
}

// The skip rules of the balance pass (the store's per-user filter is the caller's).
bool SkippedForBalances(const TTransactionRecord& t, TQueryContext& ctx)
{
    const bool hiddenFrom = ctx.AccountHidden(t.fromAccountId);
    const bool hiddenTo = ctx.AccountHidden(t.toAccountId);
    if ((hiddenFrom && hiddenTo) || (hiddenFrom && t.toAccountId == 0) || (hiddenTo && t.fromAccountId == 0))
        return true;
    return ctx.CategoryHidden(t.tagged.categoryId) || ctx.CategoryHidden(t.tagged.familyMemberId) ||
           ctx.CategoryHidden(t.tagged.payeeId) || ctx.CategoryHidden(t.tagged.projectId);
}

} // namespace

bool TVemarDB::GetAccountsWithBalances(std::vector<TAccount>& out, bool allAccounts, bool withBalances, ADate limit)
{
    out.clear();
    std::vector<TAccount> list;
    GetAccounts(list, true);
    std::stable_sort(list.begin(), list.end(),
                     [](const TAccount& a, const TAccount& b) { return a.sortIndex < b.sortIndex; });
    for (TAccount& a : list)
        if ((allAccounts || a.visible != 0) && !IsAccountHidden(a))
            out.push_back(std::move(a));
    // Equal order indexes keep ascending id order (the list above is already in this order).
    std::stable_sort(out.begin(), out.end(),
                     [](const TAccount& a, const TAccount& b) { return a.sortIndex < b.sortIndex; });

    std::map<uint64_t, TBalanceData> balances;
    if (withBalances) {
        const int32_t today = ADate::Today();
        // On the user interface thread due occurrences are entered first; a worker enters nothing
        // and counts those not yet entered as they would be once entered.
        const bool writer = OnWriterThread();
        std::vector<TTransaction> projected;
        Projections(limit, projected);
        TQueryContext ctx(*this, 0);
        const TTransactionIndex& index = EnsureTransactionIndex();
        if (index.IsBuilt() && useIndex_) {
            std::lock_guard lock(index.Lock());
            TIndexRights rights(*this, index, ctx);
            // Only the listed accounts' figures are read, and those accounts are visible: a row of
            // theirs is skipped only when what hides it is more than an account.
            for (const TAccount& a : out) {
                const TTransactionIndex::Account* rows = index.FindAccount(a.GetId());
                if (rows == nullptr)
                    continue;
                TBalanceData& b = balances[a.GetId()];
                if (rights.AllRowsVisible(rows->number)) {
                    for (const TTransactionIndex::Day& d : rows->days) {
                        if (d.date <= today) {
                            b.TotalSum += d.sums.allIn + d.sums.allOut;
                            b.ClearedSum += d.sums.clearedIn + d.sums.clearedOut;
                        } else if (d.date <= limit) {
                            b.IncomingSum += d.sums.allIn;
                            b.OutgoingSum += d.sums.allOut;
                        } else {
                            break;
                        }
                    }
                    continue;
                }
                for (const auto& [key, row] : rows->rows) {
                    if (key.date > today && key.date > limit)
                        break;
                    if (rights.Hidden(rows->number, row))
                        continue;
                    if (key.date <= today) {
                        b.TotalSum += row.amount;
                        if (row.status != 0)
                            b.ClearedSum += row.amount;
                    } else {
                        (key.side == 0 ? b.OutgoingSum : b.IncomingSum) += row.amount;
                    }
                }
            }
        } else {
            std::vector<TTransaction> all;
            GetTransactions(all, false);
            for (const TTransaction& t : all)
                if (!SkippedForBalances(t, ctx))
                    AddToSums(balances, t, today, limit, false);
        }
        for (const TTransaction& p : projected)
            if (!SkippedForBalances(p, ctx))
                AddToSums(balances, p, today, limit, !writer);
    }

    uint64_t previousGroup = 0;
    for (TAccount& a : out) {
        if (withBalances) {
            const TBalanceData& s = balances[a.GetId()];
            a.balances = {a.initialBalance + s.TotalSum, a.initialBalance + s.ClearedSum, s.IncomingSum,
                          s.OutgoingSum};
        } else {
            a.balances = {0.0, 0.0, 0.0, 0.0};
        }
        a.inGroup = 0;
        const auto* g = dynamic_cast<const TAccGroup*>(FindEntry(a.groupId, tblObjects));
        if (g != nullptr) {
            a.inGroup = 1;
            a.groupIcon = g->icon;
            a.firstInGroup = a.groupId != previousGroup ? 1 : 0;
            previousGroup = a.groupId;
        }
    }
    return true;
}

} // namespace vemar
