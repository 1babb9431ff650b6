#pragma once
// TCurrency: a currency (table 0): a three-byte code, decimals, symbol position and flags in its
// 32-byte block; the full name and the symbol live in string entries.
#include <array>
#include <memory>
#include <string>

#include "model/BaseEntry.h"

namespace vemar {

class TCurrency : public TBaseEntry {
public:
    static constexpr uint32_t kType = etCurrency;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 32;

    TCurrency() : TBaseEntry(kType, kVersion, kSize) {}

    // The code bytes up to the first zero, each as the code unit of the same value.
    std::u16string GetCode() const;
    // The low 8 bits of the first three code units; shorter texts are padded with zero bytes.
    void SetCode(const std::u16string& code);

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TCurrency>(*this); }

    uint64_t symbolId = 0;
    uint64_t nameId = 0;
    uint32_t reserved16 = 0;
    uint8_t symbolAfter = 0; // 1: the symbol follows the amount
    uint8_t decimals = 2;
    uint8_t visible = 1;
    uint8_t builtIn = 0;     // 1: from the built-in table; cannot be deleted
    uint8_t updateRate = 0;  // 1: the rate download fetches it
    std::array<uint8_t, 3> code{};
    uint32_t reserved28 = 0;

    std::u16string name;
    std::u16string symbol;
};

} // namespace vemar
