#pragma once
// TSplit: the shared part of a split transaction (table 0): date, account, status and five texts.
// Its lines are ordinary transactions whose split id names it; the list of lines here is only a
// carrier for the split editor and the queries and is never stored by the split itself.
#include <memory>
#include <string>
#include <vector>

#include "model/ADate.h"
#include "model/BaseEntry.h"
#include "model/Transaction.h"

namespace vemar {

class TSplit : public TBaseEntry {
public:
    static constexpr uint32_t kType = etSplit;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 72;

    TSplit();

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TSplit>(*this); }

    ADate date;
    uint32_t reserved4 = 0;
    uint64_t accountId = 0;
    uint64_t descriptionId = 0;
    uint64_t commentId = 0;
    uint64_t custom1Id = 0;
    uint64_t custom3Id = 0;
    uint8_t custom2 = 0;
    std::array<uint8_t, 3> reserved49{};
    uint32_t reserved52 = 0;
    uint64_t filesId = 0;
    uint8_t status = TTransaction::kCleared;
    std::array<uint8_t, 3> reserved65{};
    uint32_t reserved68 = 0;

    std::u16string description;
    std::u16string comment;
    std::u16string custom1;
    std::u16string custom3;
    std::u16string files;

    // The lines, in order; copies owned by the split, not stored with it.
    std::vector<TTransaction> lines;
};

} // namespace vemar
