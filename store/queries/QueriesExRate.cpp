// Exchange rates of TVemarDB: the cache, conversion and one stored rate per pair.
#include "model/ExRate.h"
#include "store/entries/VemarDB.h"

namespace vemar {

void TVemarDB::RebuildExRateCache()
{
    std::vector<TExRate> rates;
    GetAllExRates(rates, false);
    std::vector<TExRateCache::Source> sources;
    sources.reserve(rates.size());
    for (const TExRate& r : rates)
        sources.push_back({r.GetId(), r.firstId, r.secondId, r.rate, r.date});
    rateCache.Rebuild(sources);
}

double TVemarDB::GetExRate(uint64_t from, uint64_t to) const { return rateCache.Get(from, to); }

double TVemarDB::GetAccountsExRate(uint64_t fromAccount, uint64_t toAccount) const
{
    return GetExRate(GetAccountCurrency(fromAccount), GetAccountCurrency(toAccount));
}

bool TVemarDB::SetExRate(uint64_t a, uint64_t b, double rate)
{
    // The stored rates and the cache built from them change as one.
    TStoreChange change;
    if (a == b || !(rate > 0.0))
        return false;
    if (a > b) {
        std::swap(a, b);
        rate = 1.0 / rate;
    }
    std::vector<TExRate> rates;
    GetAllExRates(rates, false);
    bool ok = true;
    bool matched = false;
    for (TExRate& r : rates) {
        const uint64_t lo = std::min(r.firstId, r.secondId);
        const uint64_t hi = std::max(r.firstId, r.secondId);
        if (lo != a || hi != b)
            continue;
        if (!matched) {
            matched = true;
            r.firstId = a;
            r.secondId = b;
            r.date = ADate::Today();
            r.rate = rate;
            ok = StoreEntry(r.Clone(), CurrentTimestamp()) != 0 && ok;
        } else {
            ok = DeleteExRate(r.GetId()) && ok;
        }
    }
    if (!matched) {
        auto fresh = std::make_unique<TExRate>();
        fresh->firstId = a;
        fresh->secondId = b;
        fresh->date = ADate::Today();
        fresh->rate = rate;
        ok = AddEntry(std::move(fresh), 0, CurrentTimestamp()) != 0;
    }
    RebuildExRateCache();
    return ok;
}

bool TVemarDB::DeleteExRate(uint64_t entryId) { return DeleteEntry(tblExRates, entryId); }

} // namespace vemar
