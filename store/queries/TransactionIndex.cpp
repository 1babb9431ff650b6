#include "store/queries/TransactionIndex.h"

#include <algorithm>
#include <unordered_map>

#include "model/Transaction.h"

namespace vemar {

TTransactionIndex::Facts TTransactionIndex::FactsOf(const TTransactionRecord& t)
{
    return Facts{t.GetId(),   t.date,      t.splitId,  t.loanId,
                 t.fromAccountId, t.toAccountId, t.amountOut, t.amountIn,
                 t.status,    static_cast<uint8_t>(t.IsHidden() ? 1 : 0), t.GetOwner()};
}

void TTransactionIndex::EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    if (table != tblTransactions)
        return;
    const auto* old = dynamic_cast<const TTransactionRecord*>(before);
    const auto* now = dynamic_cast<const TTransactionRecord*>(after);
    if (old && now) {
        const Facts a = FactsOf(*old);
        const Facts b = FactsOf(*now);
        if (a == b)
            return; // texts or classification changed: nothing the index keeps
        Remove(a);
        Add(b);
        return;
    }
    if (old)
        Remove(FactsOf(*old));
    if (now)
        Add(FactsOf(*now));
}

void TTransactionIndex::TablesReset()
{
    std::lock_guard lock(mutex_);
    built_ = false;
    size_ = 0;
    accounts_.clear();
    bySplit_.clear();
    byLoan_.clear();
    hiddenByOwner_.clear();
    hiddenTotal_ = 0;
}

void TTransactionIndex::Build(const std::vector<Facts>& all)
{
    TablesReset();
    std::lock_guard lock(mutex_);
    // Rows are gathered per account, sorted once and appended to the maps in order.
    std::unordered_map<uint64_t, std::vector<std::pair<Key, Row>>> gathered;
    for (const Facts& f : all) {
        ++size_;
        if (f.from != 0)
            gathered[f.from].push_back({Key{f.date, f.splitLink, f.id, 0}, Row{-f.withdrawn, f.to, f.deposited, f.loanLink, f.status}});
        if (f.to != 0)
            gathered[f.to].push_back({Key{f.date, f.splitLink, f.id, 1}, Row{f.deposited, f.from, -f.withdrawn, f.loanLink, f.status}});
        if (f.splitLink != 0) {
            auto& parts = bySplit_[f.splitLink];
            parts.insert(parts.end(), f.id);
        }
        if (f.loanLink != 0) {
            auto& linked = byLoan_[f.loanLink];
            linked.insert(linked.end(), f.id);
        }
        if (f.hidden) {
            ++hiddenByOwner_[f.owner];
            ++hiddenTotal_;
        }
    }
    for (auto& [id, rows] : gathered) {
        std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        Account& a = accounts_[id];
        for (const auto& [key, row] : rows) {
            a.rows.emplace_hint(a.rows.end(), key, row);
            auto day = a.days.end();
            if (a.days.empty() || a.days.rbegin()->first != key.date)
                day = a.days.emplace_hint(a.days.end(), key.date, DaySums{});
            else
                day = std::prev(a.days.end());
            DaySums& d = day->second;
            ++d.rows;
            (key.side == 0 ? d.allOut : d.allIn) += row.amount;
            if (row.status != 0)
                (key.side == 0 ? d.clearedOut : d.clearedIn) += row.amount;
            else
                a.uncleared.insert(a.uncleared.end(), key);
        }
    }
    built_ = true;
}

void TTransactionIndex::RecomputeDay(Account& a, int32_t date)
{
    DaySums sums;
    for (auto it = a.rows.lower_bound(Key{date, 0, 0, 0}); it != a.rows.end() && it->first.date == date; ++it) {
        ++sums.rows;
        (it->first.side == 0 ? sums.allOut : sums.allIn) += it->second.amount;
        if (it->second.status != 0)
            (it->first.side == 0 ? sums.clearedOut : sums.clearedIn) += it->second.amount;
    }
    if (sums.rows == 0)
        a.days.erase(date);
    else
        a.days[date] = sums;
}

void TTransactionIndex::AddSide(uint64_t account, const Key& key, const Row& row)
{
    Account& a = accounts_[account];
    a.rows[key] = row;
    if (row.status == 0)
        a.uncleared.insert(key);
    else
        a.uncleared.erase(key);
    RecomputeDay(a, key.date);
}

void TTransactionIndex::RemoveSide(uint64_t account, const Key& key)
{
    const auto it = accounts_.find(account);
    if (it == accounts_.end())
        return;
    Account& a = it->second;
    a.rows.erase(key);
    a.uncleared.erase(key);
    RecomputeDay(a, key.date);
    if (a.rows.empty())
        accounts_.erase(it);
}

void TTransactionIndex::Add(const Facts& f)
{
    std::lock_guard lock(mutex_);
    if (!built_)
        return;
    ++size_;
    if (f.from != 0)
        AddSide(f.from, Key{f.date, f.splitLink, f.id, 0}, Row{-f.withdrawn, f.to, f.deposited, f.loanLink, f.status});
    if (f.to != 0)
        AddSide(f.to, Key{f.date, f.splitLink, f.id, 1}, Row{f.deposited, f.from, -f.withdrawn, f.loanLink, f.status});
    if (f.splitLink != 0)
        bySplit_[f.splitLink].insert(f.id);
    if (f.loanLink != 0)
        byLoan_[f.loanLink].insert(f.id);
    if (f.hidden) {
        ++hiddenByOwner_[f.owner];
        ++hiddenTotal_;
    }
}

namespace {

void EraseFromSet(std::map<uint64_t, std::set<uint64_t>>& m, uint64_t key, uint64_t id)
{
    const auto it = m.find(key);
    if (it == m.end())
        return;
    it->second.erase(id);
    if (it->second.empty())
        m.erase(it);
}

} // namespace

void TTransactionIndex::Remove(const Facts& f)
{
    std::lock_guard lock(mutex_);
    if (!built_)
        return;
    if (size_ > 0)
        --size_;
    if (f.from != 0)
        RemoveSide(f.from, Key{f.date, f.splitLink, f.id, 0});
    if (f.to != 0)
        RemoveSide(f.to, Key{f.date, f.splitLink, f.id, 1});
    if (f.splitLink != 0)
        EraseFromSet(bySplit_, f.splitLink, f.id);
    if (f.loanLink != 0)
        EraseFromSet(byLoan_, f.loanLink, f.id);
    if (f.hidden) {
        const auto it = hiddenByOwner_.find(f.owner);
        if (it != hiddenByOwner_.end() && --it->second == 0)
            hiddenByOwner_.erase(it);
        if (hiddenTotal_ > 0)
            --hiddenTotal_;
    }
}

const TTransactionIndex::Account* TTransactionIndex::FindAccount(uint64_t account) const
{
    const auto it = accounts_.find(account);
    return it == accounts_.end() ? nullptr : &it->second;
}

const std::set<uint64_t>* TTransactionIndex::SplitParts(uint64_t split) const
{
    const auto it = bySplit_.find(split);
    return it == bySplit_.end() ? nullptr : &it->second;
}

uint64_t TTransactionIndex::HiddenNotOwnedBy(uint64_t user) const
{
    const auto it = hiddenByOwner_.find(user);
    return hiddenTotal_ - (it == hiddenByOwner_.end() ? 0 : it->second);
}

} // namespace vemar
