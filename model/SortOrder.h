#pragma once
// TSortOrder: one user's position and expanded state of one account, account group or category
// node (a child entry of that node, table 3). One record per user and node.
#include <memory>

#include "model/BaseEntry.h"

namespace vemar {

class TSortOrder : public TBaseEntry {
public:
    static constexpr uint32_t kType = etSortOrder;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 24;

    TSortOrder() : TBaseEntry(kType, kVersion, kSize) {}

    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    // The node described, not the user.
    uint64_t GetOwnerId() const override { return ownerEntryId; }
    uint32_t GetTableIndex() const override { return tblChildren; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TSortOrder>(*this); }

    uint64_t userId = 0;
    uint64_t ownerEntryId = 0;
    uint32_t index = 0;
    uint8_t expanded = 1;
};

} // namespace vemar
