// The transaction query and the parts of a split.
//
// The query gives the results of a full pass over every stored transaction (kept below as the Scan
// variant, used when the index cannot answer), but reads only the queried accounts' rows of the
// period from the transaction index and takes the balance before the period from its per-day sums,
// or, when the rights hide more than whole accounts from the user, from the rows themselves.
#include <algorithm>

#include "model/Account.h"
#include "store/queries/QueryContext.h"
#include "store/entries/IdCursor.h"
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

// The stored records of the keys, in the keys' order (null for an id not stored as a transaction).
// Dates and ids need not go together: the table is walked in ascending id order, which reads it
// forward rather than searching it from the top for every key.
std::vector<const TTransactionRecord*> StoredRecords(const TCoreDB::Table& table,
                                                     const std::vector<TTransactionIndex::Key>& keys)
{
    std::vector<std::pair<uint64_t, uint32_t>> byId(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        byId[i] = {keys[i].id, static_cast<uint32_t>(i)};
    std::sort(byId.begin(), byId.end());
    std::vector<const TTransactionRecord*> records(keys.size(), nullptr);
    IdCursor<TCoreDB::Table> cursor(table);
    for (const auto& [id, at] : byId) {
        const auto* entry = id == 0 ? nullptr : cursor.Find(id);
        if (entry != nullptr && (*entry)->GetType() == etTransaction)
            records[at] = static_cast<const TTransactionRecord*>(entry->get());
    }
    return records;
}

} // namespace

const TTransactionIndex& TVemarDB::EnsureTransactionIndex()
{
    // Changes made while the index was not built need not be followed: it starts from the table.
    if (!txIndex_.IsBuilt() && useIndex_)
        txIndex_.Build();
    else
        txIndex_.Flush();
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
    TIndexRights rights(*this, index, ctx);
    double opening = InitialBalances(*this, q.AccountIds, ctx);

    // Stored transactions: the balance before the period, the rows of the period and, for day
    // grouping, the uncleared ones before it. A transfer between two queried accounts has a row
    // in each; its key is taken once.
    std::vector<TTransactionIndex::Key> keys;
    for (uint64_t account : q.AccountIds) {
        const TTransactionIndex::Account* a = index.FindAccount(account);
        if (a == nullptr)
            continue;
        const double rate = ctx.AccountRate(account);
        double before = 0.0;
        if (rights.AllRowsVisible(a->number)) {
            for (const TTransactionIndex::Day& d : a->days) {
                if (d.date >= q.PeriodStart)
                    break;
                before += d.date <= today ? d.sums.clearedIn + d.sums.clearedOut : d.sums.allIn + d.sums.allOut;
            }
        } else {
            for (auto it = a->rows.begin(); it != a->rows.end() && it->first.date < q.PeriodStart; ++it)
                if (Counts(it->second.status, it->first.date, today) && !rights.Hidden(a->number, it->second))
                    before += it->second.amount;
        }
        opening += before * rate;
        for (auto it = a->rows.lower_bound(TTransactionIndex::Key{q.PeriodStart, 0, 0, 0});
             it != a->rows.end() && it->first.date <= q.PeriodEnd; ++it)
            if (!rights.Hidden(a->number, it->second))
                keys.push_back(it->first.OfTransaction());
        if (q.DayGrouping) {
            for (const auto& [k, unused] : a->uncleared) {
                if (k.date >= q.PeriodStart || k.date > today)
                    break;
                const auto row = a->rows.find(k);
                if (row != a->rows.end() && !rights.Hidden(a->number, row->second))
                    keys.push_back(k.OfTransaction());
            }
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    out.reserve(keys.size() + projected.size());
    for (const TTransactionRecord* t : StoredRecords(GetTable(tblTransactions), keys))
        if (t != nullptr)
            out.emplace_back(*t);
    lock.unlock();

    // Projected occurrences, as the full pass treats them; they come after the stored transactions
    // of their date and split link (their ids are newer), so one merge puts them in place.
    const size_t stored = out.size();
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
    if (out.size() > stored) {
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(stored), out.end(), TransactionBefore);
        std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(stored), out.end(),
                           TransactionBefore);
    }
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
    // The running balance and the cheap filters first; then the texts (and tags) of what is left,
    // read all at once; then the tag filter.
    double running = opening;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        TTransaction& t = list[i];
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
        if (kept != i)
            list[kept] = std::move(t);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());

    std::vector<TTransaction*> stored;
    stored.reserve(list.size());
    for (TTransaction& t : list) {
        if (t.occurrence == 0)
            stored.push_back(&t);
        else if (q.WithoutTexts && !q.TagIds.empty())
            t.LoadTags(*this); // the tags of its scheduled transaction
    }
    if (!q.WithoutTexts)
        LoadTransactionTexts(stored, true, true);
    else if (!q.TagIds.empty())
        LoadTransactionTexts(stored, false, true);
    if (q.TagIds.empty())
        return static_cast<int32_t>(list.size());

    std::erase_if(list, [&](const TTransaction& t) {
        return std::none_of(t.tags.begin(), t.tags.end(), [&](uint64_t tag) { return IsDescendantOfAny(q.TagIds, tag); });
    });
    return static_cast<int32_t>(list.size());
}

int32_t TVemarDB::LoanTransactions(std::vector<TTransaction>& out, std::vector<TTransaction>& projected,
                                   TQueryContext& ctx)
{
    const TTransactionIndex& index = TransactionIndex();
    if (index.IsBuilt() && useIndex_) {
        std::lock_guard lock(index.Lock());
        std::vector<uint64_t> ids = index.LoanTransactions();
        std::sort(ids.begin(), ids.end());
        for (uint64_t id : ids) {
            const auto* t = FindTransaction(id);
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
    TQueryContext ctx(*this, 0);
    std::vector<const TTransactionRecord*> stored;
    AllSplitParts(splitId, stored);
    for (const TTransactionRecord* t : stored)
        if (ctx.Listed(*t))
            parts.emplace_back(*t);
    if (loadTexts)
        for (TTransaction& p : parts)
            p.LoadStrings(*this);
}

} // namespace vemar
