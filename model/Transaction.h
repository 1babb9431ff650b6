#pragma once
// TTransaction: one movement of money on a day (table 1). An expense has only a from-account, an
// income only a to-account, a transfer both. The record is the 32-byte tagged part followed by 136
// bytes of transaction fields (version 1); version 0 records (160 bytes, no project, no tags) are
// converted on reading. Five texts live in string entries; the working members at the end are
// filled by queries and the schedule engine and never stored. A value object; not thread-safe.
//
// The store holds a million of them, so it keeps each as a TTransactionRecord: the header, the
// tagged part and the transaction fields (216 bytes), without texts, tag list or working members. A record is
// what FindEntry and GetEntries hand out for table 1; a TTransaction made from it (the explicit
// constructor) is a value copy whose texts and tags LoadStrings reads. Storing a record leaves its
// texts and tag links as they are stored.
#include <array>
#include <memory>
#include <string>

#include "model/ADate.h"
#include "model/BaseEntry.h"
#include "model/TaggedEntry.h"

namespace vemar {

class TTransactionRecord : public TBaseEntry, public TTaggedEntry {
public:
    static constexpr uint32_t kType = etTransaction;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 168;
    static constexpr int kFieldsSize = 136;
    static constexpr int kOldSize = 160;

    // Status values.
    enum Status : uint8_t { kUncleared = 0, kCleared = 1, kReconciled = 2 };

    TTransactionRecord() : TTransactionRecord(kType, kVersion, kSize) {}
    TTransactionRecord(const TTransactionRecord&) = default;
    TTransactionRecord& operator=(const TTransactionRecord&) = default;
    TTransactionRecord(TTransactionRecord&&) = default;
    TTransactionRecord& operator=(TTransactionRecord&&) = default;

    bool IsTransfer() const { return fromAccountId != 0 && toAccountId != 0; }

    // A record carries no texts or tags: storing it keeps the stored texts and tag links.
    void SaveStrings(IEntryStore&) override {}
    // Deletes the string entries of its text ids and its tag links.
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override {}
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblTransactions; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TTransactionRecord>(*this); }

    // The 136 bytes of transaction fields, and the 160-byte version 0 block.
    std::array<uint8_t, kFieldsSize> EncodeFields() const;
    void DecodeFields(const uint8_t* bytes);
    void DecodeOld(const uint8_t* bytes);

    // Stored fields, in block order.
    uint64_t fromAccountId = 0;
    uint64_t toAccountId = 0;
    uint64_t splitId = 0;
    uint64_t loanId = 0;
    uint64_t descriptionId = 0;
    uint64_t commentId = 0;
    uint64_t custom1Id = 0;
    uint64_t custom3Id = 0;
    uint64_t currencyId = 0; // 0: entered in the account's own currency
    uint64_t filesId = 0;
    ADate date;
    uint32_t reserved116 = 0;
    double amountOut = 0;
    double amountIn = 0;
    double quantity = 1.0;
    uint8_t status = kCleared;
    uint8_t custom2 = 0;
    uint16_t reserved146 = 0;
    uint32_t reserved148 = 0;
    double currencyAmount = 0;
    double tax = 0;

protected:
    TTransactionRecord(uint32_t type, uint32_t version, uint32_t size) : TBaseEntry(type, version, size) {}
};

class TTransaction : public TTransactionRecord, public TTagList {
public:
    TTransaction();
    // A value copy of a stored record: texts empty and tags not loaded until LoadStrings.
    explicit TTransaction(const TTransactionRecord& stored) : TTransactionRecord(stored) {}
    TTransaction(const TTransaction&) = default;
    TTransaction& operator=(const TTransaction&) = default;
    // Moved, not copied, when lists of them are sorted and grow.
    TTransaction(TTransaction&&) = default;
    TTransaction& operator=(TTransaction&&) = default;

    // Tagged part to zeros (tags kept), every id 0, date today, amounts 0, quantity 1, status
    // cleared, working members 0. Texts are not touched.
    void SetDefaults();
    // 1.0 for a transfer, the stored quantity otherwise.
    double GetQuantity() const;
    // |signed amount / quantity|; 0 when the quantity is not above 0.
    double GetPrice() const;
    // The tags of the source schedule for an occurrence, else the transaction's own.
    void LoadTags(IEntryStore& db);
    // Copies date, transaction fields (text ids included), tagged part, tags, texts and the access
    // fields of source; id, stamp, type, working members and a schedule stay.
    void AssignData(const TTransaction& source);

    void SaveStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TTransaction>(*this); }
    // The record alone.
    std::unique_ptr<TBaseEntry> StoredForm() const override
    {
        return std::make_unique<TTransactionRecord>(static_cast<const TTransactionRecord&>(*this));
    }

    // Texts (stored as string entries).
    std::u16string description;
    std::u16string comment;
    std::u16string custom1;
    std::u16string custom3;
    std::u16string files; // attached files, each path followed by ';'

    // Working members, never stored (the three bytes together).
    double signedAmount = 0;
    double balance = 0;
    uint64_t sourceId = 0;
    double loanProgress = 0;
    double loanRemainder = 0;
    // Set by the budget computation on the copies it puts into a period.
    double budgetProgress = 0;
    double budgetRemainder = 0;
    uint8_t occurrence = 0;
    uint8_t sourceNoEntries = 0;
    uint8_t importMark = 0;

protected:
    TTransaction(uint32_t type, uint32_t version, uint32_t size);
    // Copies date and the transaction fields, tagged part, tags and texts of source.
    void CopyData(const TTransaction& source);
};

} // namespace vemar
