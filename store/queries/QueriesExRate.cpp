// Exchange rates of TVemarDB: the cache, conversion and one stored rate per pair.
#include <algorithm>
#include <map>

#include "model/ExRate.h"
#include "store/entries/VemarDB.h"

namespace vemar {

// Feeds the cache from the same getter that lists the rates, so both cover the same entries. Only
// the id, pair, rate and date are passed on.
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

// Keeps the cache in step with single changes, without a rebuild. A null before or after fails its
// cast, so the matching half is skipped.
void TVemarDB::RateCacheFollower::EntryChanged(uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    if (table != tblExRates)
        return;
    // The cache holds what the rate getters list: not the rates another user hid.
    const uint64_t user = db_.CurrentUser();
    const auto listed = [user](const TBaseEntry* e) -> const TExRate* {
        const auto* rate = dynamic_cast<const TExRate*>(e);
        // User 0 gets every rate, and users keep the rates they hid themselves.
        if (rate == nullptr || (user != 0 && rate->GetOwner() != user && rate->IsHidden()))
            return nullptr;
        return rate;
    };
    // Removal uses the old pair, so a rate moved to other currencies leaves its former pair. It
    // comes before Put because both may carry the same id, and it ignores visibility, so a rate
    // that has just become hidden drops out.
    if (const TExRate* old = dynamic_cast<const TExRate*>(before))
        db_.rateCache.Remove(old->GetId(), old->firstId, old->secondId);
    if (const TExRate* now = listed(after))
        db_.rateCache.Put({now->GetId(), now->firstId, now->secondId, now->rate, now->date});
}

void TVemarDB::RateCacheFollower::TablesReset() { db_.RebuildExRateCache(); }

double TVemarDB::GetExRate(uint64_t from, uint64_t to) const { return rateCache.Get(from, to); }

double TVemarDB::GetAccountsExRate(uint64_t fromAccount, uint64_t toAccount) const
{
    return GetExRate(GetAccountCurrency(fromAccount), GetAccountCurrency(toAccount));
}

bool TVemarDB::SetExRate(uint64_t a, uint64_t b, double rate) { return SetExRates({{a, b, rate}}).front(); }

// Returns one flag per setting, in the same order, with false for a setting that was refused or
// not fully stored.
std::vector<bool> TVemarDB::SetExRates(const std::vector<TRateSetting>& settings)
{
    // The stored rates and the cache built from them change as one.
    TStoreChange change;
    std::vector<bool> stored(settings.size(), false);
    // The stored records of each pair, ascending id; the first one carries the pair's rate.
    std::map<std::pair<uint64_t, uint64_t>, std::vector<TExRate>> byPair;
    std::vector<TExRate> rates;
    GetAllExRates(rates, false);
    // The smaller id comes first in the key, so records for 4 to 9 and for 9 to 4 fall under one
    // pair.
    for (TExRate& r : rates)
        byPair[{std::min(r.firstId, r.secondId), std::max(r.firstId, r.secondId)}].push_back(std::move(r));

    for (size_t n = 0; n < settings.size(); ++n) {
        uint64_t a = settings[n].a;
        uint64_t b = settings[n].b;
        double rate = settings[n].rate;
        // Written as a negation so that NaN is refused along with zero and negative rates.
        if (a == b || !(rate > 0.0))
            continue;
        // Swapping the pair inverts the rate: 9 to 4 at 4.0 is stored as 4 to 9 at 0.25.
        if (a > b) {
            std::swap(a, b);
            rate = 1.0 / rate;
        }
        std::vector<TExRate>& records = byPair[{a, b}];
        bool ok = true;
        if (records.empty()) {
            auto fresh = std::make_unique<TExRate>();
            fresh->firstId = a;
            fresh->secondId = b;
            fresh->date = ADate::Today();
            fresh->rate = rate;
            // The copy is taken before ownership moves to AddEntry. With its new id it joins the
            // records, so a later setting for the same pair updates this entry instead of adding a
            // second.
            TExRate copy = *fresh;
            const uint64_t id = AddEntry(std::move(fresh), 0, CurrentTimestamp());
            ok = id != 0;
            if (ok) {
                copy.SetId(id);
                records.push_back(copy);
            }
        } else {
            TExRate& first = records.front();
            // Both ids are rewritten because the stored record may hold the pair the other way
            // round, which would not fit the rate computed above.
            first.firstId = a;
            first.secondId = b;
            first.date = ADate::Today();
            first.rate = rate;
            ok = StoreEntry(first.Clone(), CurrentTimestamp()) != 0;
            // The deletion stands before the && so that it runs for every extra record, even after
            // an earlier step failed.
            for (size_t extra = 1; extra < records.size(); ++extra)
                ok = DeleteExRate(records[extra].GetId()) && ok;
            records.resize(1);
        }
        stored[n] = ok;
    }
    return stored;
}

bool TVemarDB::DeleteExRate(uint64_t entryId) { return DeleteEntry(tblExRates, entryId); }

} // namespace vemar
