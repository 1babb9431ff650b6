#pragma once
// The exchange-rate cache of a database: every stored rate grouped by currency pair (smaller id
// first) and ordered by date, then entry id; the last value of a pair is its current rate.
//
// Reading never changes the cache (a lookup of an unknown pair inserts nothing), and a rebuild swaps
// in a complete new table under a lock, so worker threads may read while the user interface thread
// rebuilds. A pair without a stored rate converts at 1.0.
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace vemar {

// One dated value of a pair, already turned to the pair's order (units of the larger id per unit of
// the smaller one).
struct TExRateValue {
    uint64_t entryId = 0;
    int32_t date = 0;
    double rate = 1.0;
};

class TExRateCache {
public:
    // One stored rate entry as the cache reads it: units of `second` per unit of `first`.
    struct Source {
        uint64_t entryId = 0;
        uint64_t first = 0;
        uint64_t second = 0;
        double rate = 1.0;
        int32_t date = 0;
    };

    // Replaces the whole cache by the given entries (any order).
    void Rebuild(const std::vector<Source>& entries);
    void Clear();
    // Keeps the cache current one stored entry at a time: Put adds the entry's value (replacing the
    // one it had), Remove takes it out.
    void Put(const Source& entry);
    void Remove(uint64_t entryId, uint64_t first, uint64_t second);

    // Units of b per unit of a: 1.0 for a == b, for a pair without values, and for an inverse whose
    // stored value is 0 or less.
    double Get(uint64_t a, uint64_t b) const;

    // The values of a pair (smaller id first), oldest first; empty when none. For tests and editors.
    std::vector<TExRateValue> Values(uint64_t a, uint64_t b) const;

private:
    using Key = std::pair<uint64_t, uint64_t>;
    mutable std::shared_mutex mutex_;
    std::map<Key, std::vector<TExRateValue>> pairs_;
};

} // namespace vemar
