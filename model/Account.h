#pragma once
// TAccount and TAccGroup (table 0): an account holds money in one currency and may belong to a
// group, which shows its accounts' total in a currency of its own. Name and comment live in string
// entries; the per-user order index and expanded flag live in TSortOrder child entries and are read
// by LoadStrings. Version 0 records numbered icons 601 lower; they are shifted on reading.
#include <array>
#include <memory>
#include <string>

#include "model/ADate.h"
#include "model/BaseEntry.h"

namespace vemar {

// First icon of the accounting set; version 0 records counted icons from here.
inline constexpr int32_t kAccountingIconBase = 601;

class TAccount : public TBaseEntry {
public:
    static constexpr uint32_t kType = etAccount;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 56;

    TAccount() : TBaseEntry(kType, kVersion, kSize) {}

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TAccount>(*this); }

    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t currencyId = 0;
    uint64_t groupId = 0; // 0: no group
    int32_t icon = 0;
    uint32_t reserved36 = 0;
    double initialBalance = 0;
    ADate lastReconciled;  // day 0 until a reconciliation
    uint8_t visible = 1;
    std::array<uint8_t, 3> reserved53{};

    std::u16string name;
    std::u16string comment;

    // The logged-in user's order; stays as is when that user has no order record.
    uint32_t sortIndex = 0;
    uint8_t expanded = 1;

    // Filled by the accounts-with-balances query: [0] every transaction up to the query day,
    // [1] only cleared and reconciled ones (the balance the pickers show), [2] and [3] the
    // query's further totals.
    std::array<double, 4> balances{};
    uint8_t inGroup = 0;     // the group id names a stored group
    int32_t groupIcon = 0;
    uint8_t firstInGroup = 0;
};

class TAccGroup : public TBaseEntry {
public:
    static constexpr uint32_t kType = etAccGroup;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 40;

    TAccGroup() : TBaseEntry(kType, kVersion, kSize) {}

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TAccGroup>(*this); }

    uint64_t reserved0 = 0;
    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t currencyId = 0;
    int32_t icon = 0;
    uint32_t reserved36 = 0;

    std::u16string name;
    std::u16string comment;

    uint32_t sortIndex = 0;
    uint8_t expanded = 1;
};

} // namespace vemar
