/*
 * Each unordered currency pair has one key and one sorted list, so a lookup in either direction
 * meets the same values; a rate given the other way round is inverted on storing and again on
 * reading. Rebuild and Put use the same ordering, which lets Get take the last element as the
 * current rate. Writers hold the mutex exclusively while readers share it.
 */
#include "store/queries/ExRateCache.h"

#include <algorithm>
#include <mutex>

namespace vemar {

namespace {

// Orders a pair smaller id first; true when it had to swap.
bool OrderPair(uint64_t& a, uint64_t& b)
{
    if (b < a) {
        std::swap(a, b);
        return true;
    }
    return false;
}

// Applied on storing as well: a swapped rate of 4.0 is kept as 0.25, while a swapped 0.0 is kept
// as 1.0.
double Invert(double v) { return v > 0.0 ? 1.0 / v : 1.0; }

bool Earlier(const TExRateValue& x, const TExRateValue& y)
{
    return x.date != y.date ? x.date < y.date : x.entryId < y.entryId;
}

void EraseEntry(std::vector<TExRateValue>& values, uint64_t entryId)
{
    values.erase(std::remove_if(values.begin(), values.end(),
                                [entryId](const TExRateValue& v) { return v.entryId == entryId; }),
                 values.end());
}

} // namespace

void TExRateCache::Rebuild(const std::vector<Source>& entries)
{
    std::map<Key, std::vector<TExRateValue>> fresh;
    for (const Source& s : entries) {
        uint64_t a = s.first;
        uint64_t b = s.second;
        const bool swapped = OrderPair(a, b);
        fresh[{a, b}].push_back({s.entryId, s.date, swapped ? Invert(s.rate) : s.rate});
    }
    for (auto& [key, values] : fresh)
        std::sort(values.begin(), values.end(), Earlier);
    // Grouping and sorting ran on a local table, so readers wait only for the swap. The old table
    // is freed after the lock, which is declared later and so released first.
    std::unique_lock lock(mutex_);
    pairs_.swap(fresh);
}

void TExRateCache::Clear()
{
    std::unique_lock lock(mutex_);
    pairs_.clear();
}

void TExRateCache::Put(const Source& s)
{
    uint64_t a = s.first;
    uint64_t b = s.second;
    const bool swapped = OrderPair(a, b);
    const TExRateValue value{s.entryId, s.date, swapped ? Invert(s.rate) : s.rate};
    std::unique_lock lock(mutex_);
    std::vector<TExRateValue>& values = pairs_[{a, b}];
    // Erasing first keeps an entry whose date changed from staying at its old place too. Only this
    // pair's list is searched: an entry that moved to another pair must be taken out with Remove
    // under its old pair.
    EraseEntry(values, s.entryId);
    values.insert(std::upper_bound(values.begin(), values.end(), value, Earlier), value);
}

void TExRateCache::Remove(uint64_t entryId, uint64_t a, uint64_t b)
{
    OrderPair(a, b);
    std::unique_lock lock(mutex_);
    const auto it = pairs_.find({a, b});
    if (it == pairs_.end())
        return;
    EraseEntry(it->second, entryId);
    if (it->second.empty())
        pairs_.erase(it);
}

double TExRateCache::Get(uint64_t a, uint64_t b) const
{
    if (a == b)
        return 1.0;
    const bool swapped = OrderPair(a, b);
    std::shared_lock lock(mutex_);
    const auto it = pairs_.find({a, b});
    if (it == pairs_.end() || it->second.empty())
        return 1.0;
    const double v = it->second.back().rate;
    return swapped ? Invert(v) : v;
}

std::vector<TExRateValue> TExRateCache::Values(uint64_t a, uint64_t b) const
{
    OrderPair(a, b);
    std::shared_lock lock(mutex_);
    const auto it = pairs_.find({a, b});
    return it == pairs_.end() ? std::vector<TExRateValue>{} : it->second;
}

} // namespace vemar
