#pragma once
// TLoan: money borrowed or lent (table 0), a tagged entry with name and comment texts. Versions 1
// (no fixed flag) and 0 (no project, ids in another order) are converted on reading. Total, paid,
// remainder and repayments are filled by the loans query and never stored.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/ADate.h"
#include "model/BaseEntry.h"
#include "model/TaggedEntry.h"
#include "model/Transaction.h"

namespace vemar {

class TLoan : public TBaseEntry, public TTaggedEntry, public TTagList {
public:
    static constexpr uint32_t kType = etLoan;
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kSize = 128;
    static constexpr int kFieldsSize = 96;
    static constexpr int kV1FieldsSize = 88;
    static constexpr int kV0Size = 112;

    TLoan();

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TLoan>(*this); }

    std::array<uint8_t, kFieldsSize> EncodeFields() const;
    void DecodeFields(const uint8_t* bytes);

    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t accountId = 0;
    uint64_t currencyId = 0;
    uint64_t linkedTransactionId = 0;
    uint8_t borrowed = 1; // 0: lent
    uint8_t reserved73 = 0;
    uint16_t reserved74 = 0;
    uint32_t reserved76 = 0;
    double amount = 0;
    double amountToPay = 0;
    uint8_t fixed = 1;
    uint8_t reserved97 = 0;
    uint16_t reserved98 = 0;
    uint32_t reserved100 = 0;
    double interestRate = 0; // percent
    int32_t months = 12;
    uint8_t interestOnce = 1; // 0: annual
    uint8_t annuity = 0;
    uint16_t reserved118 = 0;
    ADate date;
    ADate repaymentDate;

    std::u16string name;
    std::u16string comment;

    // Filled by the loans query.
    double total = 0;
    double paid = 0;
    double remainder = 0;
    std::vector<TTransaction> repayments;
};

} // namespace vemar
