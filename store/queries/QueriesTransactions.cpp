// The transaction query, the day balances and the parts of a split.
//
// Both queries give the results of a full pass over every stored transaction (kept below as the
// Scan variants, used when the index cannot answer), but read only the queried accounts' rows of
// the period from the transaction index and take the balance before the period from its per-day
// sums.
#include <algorithm>

#include "model/Account.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

double SignedAmount(const TTransaction& t, const std::set<uint64_t>& ids, TQueryContext& ctx)
{
    double s = 0.0;
    if (t.fromAccountId != 0 && ids.count(t.fromAccountId))
        s -= t.amountOut * ctx.AccountRate(t.fromAccountId);
    if (t.toAccountId != 0 && ids.count(t.toAccountId))
        s += t.amountIn * ctx.AccountRate(t.toAccountId);
    return s;
}


bool PassesList(const TVemarDB& db, const std::vector<uint64_t>& list, uint64_t id)
{
    return list.empty() || db.IsDescendantOfAny(list, id);
}

} // namespace

bool TQueryContext::AnythingHidden(uint64_t hiddenTransactions)
{
    if (user_ == 0)
        return false;
    if (hiddenTransactions > 0)
        return true;
    std::set<uint64_t> all;
    for (const auto& [id, entry] : db_.GetTable(tblObjects)) {
        if (entry->GetType() == etAccount && AccountHidden(id))
            return true;
        if (entry->GetType() == etCategory && CategoryHidden(id))
            return true;
    }
    return false;
}

const TTransactionIndex& TVemarDB::EnsureTransactionIndex()
{
    if (!txIndex_.IsBuilt() && useIndex_) {
        // Changes made while the index was not built need not be followed: it starts from the table.
        std::vector<TTransactionIndex::Facts> facts;
        facts.reserve(GetTable(tblTransactions).size());
        for (const auto& [id, e] : GetTable(tblTransactions))
            if (const auto* t = dynamic_cast<const TTransactionRecord*>(e.get()))
                facts.push_back(TTransactionIndex::FactsOf(*t));
        txIndex_.Build(facts);
    }
    return txIndex_;
}

void TVemarDB::Projections(ADate limit, std::vector<TTransaction>& projected)
{
    // Only the writer enters due occurrences; elsewhere they come back as projections.
    projected.clear();
    GenerateScheduledTransactions(limit, projected, OnWriterThread());
}

int32_t TVemarDB::QueryTransactions(std::vector<TTransaction>& out, const uint64_t& currency,
                                    TTransactionQuery q)
{
    out.clear();
    if (q.PeriodStart > q.PeriodEnd)
        std::swap(q.PeriodStart, q.PeriodEnd);
    if (q.AccountIds.empty())
        GetVisibleAccountIds(q.AccountIds, true);
    const ADate today = ADate::Today();
    std::vector<TTransaction> projected;
    Projections(q.PeriodEnd, projected);

    TQueryContext ctx(*this, currency);
    const TTransactionIndex& index = EnsureTransactionIndex();
    if (q.LoansOnly)
        return LoanTransactions(out, projected, ctx);
    // An account id 0 in the set would pass every one-sided transaction through the account test;
    // the full pass handles that as it is.
    if (!index.IsBuilt() || q.AccountIds.count(0) != 0 || !useIndex_)
        return QueryTransactionsScan(out, ctx, q, today, projected);

    std::unique_lock lock(index.Lock());
    const bool anyHidden = ctx.AnythingHidden(index.HiddenNotOwnedBy(ctx.User()));
    double opening = InitialBalances(*this, q.AccountIds, ctx);

    // Stored transactions: the balance before the period, the rows of the period and, for day
    // grouping, the uncleared ones before it.
    std::vector<TTransactionIndex::Key> keys;
    std::unordered_map<uint64_t, bool> hiddenCache;
    const auto hidden = [&](uint64_t id, const TTransactionRecord** found) {
        const auto* t = dynamic_cast<const TTransactionRecord*>(FindEntry(id, tblTransactions));
        *found = t;
        if (t == nullptr)
            return true;
        if (!anyHidden)
            return false;
        const auto it = hiddenCache.find(id);
        if (it != hiddenCache.end())
            return it->second;
        const bool h = !ctx.Listed(*t) || ctx.IsHidden(*t);
        hiddenCache.emplace(id, h);
        return h;
    };
    for (uint64_t account : q.AccountIds) {
        const TTransactionIndex::Account* rows = index.FindAccount(account);
        if (rows == nullptr)
            continue;
        const double rate = ctx.AccountRate(account);
        if (!anyHidden) {
            double before = 0.0;
            for (auto it = rows->days.begin(); it != rows->days.end() && it->first < q.PeriodStart; ++it)
                before += it->first <= today ? it->second.clearedIn + it->second.clearedOut
                                             : it->second.allIn + it->second.allOut;
            opening += before * rate;
        } else {
            for (auto it = rows->rows.begin(); it != rows->rows.end() && it->first.date < q.PeriodStart; ++it) {
                const TTransactionRecord* t = nullptr;
                if (Counts(it->second.status, it->first.date, today) && !hidden(it->first.id, &t))
                    opening += it->second.amount * rate;
            }
        }
        const auto from = rows->rows.lower_bound(TTransactionIndex::Key{q.PeriodStart, 0, 0, 0});
        for (auto it = from; it != rows->rows.end() && it->first.date <= q.PeriodEnd; ++it)
            keys.push_back(it->first);
        if (q.DayGrouping) {
            for (const TTransactionIndex::Key& k : rows->uncleared) {
                if (k.date >= q.PeriodStart || k.date > today)
                    break;
                keys.push_back(k);
            }
        }
    }
    for (auto& k : keys)
        k.side = 0;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    out.reserve(keys.size() + projected.size());
    for (const TTransactionIndex::Key& k : keys) {
        const TTransactionRecord* t = nullptr;
        if (!hidden(k.id, &t))
            out.emplace_back(*t);
    }
    lock.unlock();

    // Projected occurrences, as the full pass treats them.
    for (TTransaction& p : projected) {
        if (p.date > q.PeriodEnd || ctx.IsHidden(p))
            continue;
        if (p.date < q.PeriodStart) {
            if (Counts(p.status, p.date, today))
                opening += SignedAmount(p, q.AccountIds, ctx);
            continue;
        }
        out.push_back(std::move(p));
    }
    std::stable_sort(out.begin(), out.end(), TransactionBefore);
    return FilterAndBalance(out, ctx, q, today, opening);
}

int32_t TVemarDB::QueryTransactionsScan(std::vector<TTransaction>& out, TQueryContext& ctx,
                                        const TTransactionQuery& q, ADate today,
                                        std::vector<TTransaction>& projected)
{
    double opening = InitialBalances(*this, q.AccountIds, ctx);
    GetTransactions(out, false);
    for (TTransaction& p : projected)
        out.push_back(std::move(p));
    std::vector<TTransaction> kept;
    kept.reserve(out.size());
    for (TTransaction& t : out) {
        if (t.date > q.PeriodEnd || ctx.IsHidden(t))
            continue;
        t.signedAmount = SignedAmount(t, q.AccountIds, ctx);
        if (t.date < q.PeriodStart) {
            if (Counts(t.status, t.date, today))
                opening += t.signedAmount;
            if (!(q.DayGrouping && t.status == 0 && t.date <= today))
                continue;
        }
        kept.push_back(std::move(t));
    }
    out = std::move(kept);
    std::stable_sort(out.begin(), out.end(), TransactionBefore);
    return FilterAndBalance(out, ctx, q, today, opening);
}

int32_t TVemarDB::FilterAndBalance(std::vector<TTransaction>& list, TQueryContext& ctx,
                                   const TTransactionQuery& q, ADate today, double opening)
{
    double running = opening;
    int32_t count = 0;
    std::vector<TTransaction> kept;
    kept.reserve(list.size());
    for (TTransaction& t : list) {
        t.signedAmount = SignedAmount(t, q.AccountIds, ctx);
        if (Counts(t.status, t.date, today))
            running += t.signedAmount;
        t.balance = running;
        if (q.FavoritesOn && (t.custom2 != 0) != q.FavoriteWanted)
            continue;
        if (q.StatusOn && static_cast<int32_t>(static_cast<int8_t>(t.status)) != q.Status)
            continue;
        if (!q.AccountIds.count(t.fromAccountId) && !q.AccountIds.count(t.toAccountId))
            continue;
        if (!PassesList(*this, q.CategoryIds, t.tagged.categoryId) ||
            !PassesList(*this, q.FamilyMemberIds, t.tagged.familyMemberId) ||
            !PassesList(*this, q.PayeeIds, t.tagged.payeeId) || !PassesList(*this, q.ProjectIds, t.tagged.projectId))
            continue;
        if (t.occurrence == 0 && !q.WithoutTexts)
            t.LoadStrings(*this);
        if (!q.TagIds.empty()) {
            if (q.WithoutTexts)
                t.LoadTags(*this);
            const bool tagged = std::any_of(t.tags.begin(), t.tags.end(),
                                            [&](uint64_t tag) { return IsDescendantOfAny(q.TagIds, tag); });
            if (!tagged)
                continue;
        }
        kept.push_back(std::move(t));
        ++count;
    }
    list = std::move(kept);
    return count;
}

int32_t TVemarDB::LoanTransactions(std::vector<TTransaction>& out, std::vector<TTransaction>& projected,
                                   TQueryContext& ctx)
{
    const TTransactionIndex& index = TransactionIndex();
    if (index.IsBuilt() && useIndex_) {
        std::lock_guard lock(index.Lock());
        std::vector<uint64_t> ids;
        for (const auto& [loan, parts] : index.Loans())
            ids.insert(ids.end(), parts.begin(), parts.end());
        std::sort(ids.begin(), ids.end());
        for (uint64_t id : ids) {
            const auto* t = dynamic_cast<const TTransactionRecord*>(FindEntry(id, tblTransactions));
            if (t && ctx.Listed(*t) && !ctx.IsHidden(*t))
                out.emplace_back(*t);
        }
    } else {
        GetTransactions(out, false);
        std::erase_if(out, [&](const TTransaction& t) { return t.loanId == 0 || ctx.IsHidden(t); });
    }
    for (TTransaction& p : projected)
        if (p.loanId != 0 && !ctx.IsHidden(p))
            out.push_back(std::move(p));
    std::stable_sort(out.begin(), out.end(), TransactionBefore);
    return static_cast<int32_t>(out.size());
}

void TVemarDB::GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts)
{
    parts.clear();
    if (splitId == 0)
        return;
    const TTransactionIndex& index = EnsureTransactionIndex();
    TQueryContext ctx(*this, 0);
    if (index.IsBuilt() && useIndex_) {
        std::unique_lock lock(index.Lock());
        if (const std::set<uint64_t>* ids = index.SplitParts(splitId))
            for (uint64_t id : *ids)
                if (const auto* t = dynamic_cast<const TTransactionRecord*>(FindEntry(id, tblTransactions));
                    t && ctx.Listed(*t))
                    parts.emplace_back(*t);
    } else {
        std::vector<TBaseEntry*> found;
        GetEntries(etTransaction, tblTransactions, found);
        for (TBaseEntry* e : found)
            if (const auto* t = dynamic_cast<const TTransactionRecord*>(e); t && t->splitId == splitId)
                parts.emplace_back(*t);
    }
    if (loadTexts)
        for (TTransaction& p : parts)
            p.LoadStrings(*this);
}

// In ascending id.
double InitialBalances(TVemarDB& db, const std::set<uint64_t>& ids, TQueryContext& ctx)
{
    double sum = 0.0;
    for (uint64_t id : ids)
        if (const auto* a = dynamic_cast<const TAccount*>(db.FindEntry(id, tblObjects)))
            sum += a->initialBalance * ctx.AccountRate(id);
    return sum;
}

} // namespace vemar
