#pragma once
// TScheduledTransaction: the pattern of a recurring transaction (table 0): a complete transaction
// plus its ScheduleRecord. Version 2 writes schedule, tagged part and transaction fields; versions 1
// (36-byte schedule) and 0 (36-byte schedule, version 0 transaction block) are converted on reading.
#include <memory>

#include "model/Schedule.h"
#include "model/Transaction.h"

namespace vemar {

class TScheduledTransaction : public TTransaction {
public:
    static constexpr uint32_t kType = etScheduledTransaction;
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kSize = 208;

    TScheduledTransaction();

    // Makes target a transaction of this pattern: date, fields, tagged part, tags, texts, the
    // source id and no-entries flag, and this pattern's access fields. Without keepTextIds the
    // target's text ids are 0, so storing it never touches the pattern's texts. The target's id,
    // stamp, type and other working members stay.
    void CopyToTransaction(TTransaction& target, bool keepTextIds) const;

    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TScheduledTransaction>(*this); }
    // Kept whole: a pattern is read with its schedule, and there are few of them.
    std::unique_ptr<TBaseEntry> StoredForm() const override { return nullptr; }

    ScheduleRecord schedule;
};

} // namespace vemar
