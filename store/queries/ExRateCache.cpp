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

double Invert(double v) { return v > 0.0 ? 1.0 / v : 1.0; }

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
    for (auto& [key, values] : fresh) {
        std::sort(values.begin(), values.end(), [](const TExRateValue& x, const TExRateValue& y) {
            return x.date != y.date ? x.date < y.date : x.entryId < y.entryId;
        });
    }
    std::unique_lock lock(mutex_);
    pairs_.swap(fresh);
}

void TExRateCache::Clear()
{
    std::unique_lock lock(mutex_);
    pairs_.clear();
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
