#pragma once
// TExRate: the rate of a currency pair on the day it was set (table 4), the smaller id first.
// TExRateHeader is the ordered pair as a key of the rate cache.
#include <memory>

#include "model/ADate.h"
#include "model/BaseEntry.h"

namespace vemar {

struct TExRateHeader {
    uint64_t first = 0;
    uint64_t second = 0;

    // first := a, second := b, exchanged when b < a; true when exchanged (then a rate for a to b
    // must be inverted).
    bool SetPair(uint64_t a, uint64_t b);

    bool operator==(const TExRateHeader&) const = default;
};

// The cache order: first id, then second id.
inline bool ExRateCompare(const TExRateHeader& a, const TExRateHeader& b)
{
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

class TExRate : public TBaseEntry {
public:
    static constexpr uint32_t kType = etExRate;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 32;

    TExRate() : TBaseEntry(kType, kVersion, kSize) {}

    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblExRates; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TExRate>(*this); }

    uint64_t firstId = 0;
    uint64_t secondId = 0;
    double rate = 1.0; // one unit of the first currency in units of the second
    ADate date;
    uint32_t reserved28 = 0;
};

} // namespace vemar
