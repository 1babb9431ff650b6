#pragma once
// TEvent: an event or a task on a day (table 2), a tagged entry with three texts (name, comment,
// attached files). Version 0 records (52 bytes, no project, a completed byte) are converted on
// reading. The occurrence members are set on events the schedule engine only hands out.
// TScheduledEvent: the pattern of a recurring event (table 0): an event plus its ScheduleRecord.
#include <array>
#include <memory>
#include <string>

#include "model/ADate.h"
#include "model/BaseEntry.h"
#include "model/Schedule.h"
#include "model/TaggedEntry.h"

namespace vemar {

class TEvent : public TBaseEntry, public TTaggedEntry, public TTagList {
public:
    static constexpr uint32_t kType = etEvent;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 72;
    static constexpr int kFieldsSize = 40;
    static constexpr int kOldSize = 52;

    enum Status : uint8_t { kFailed = 0, kInProgress = 1, kCompleted = 2 };
    enum Priority : uint8_t { kVeryLow = 0, kLow = 1, kMedium = 2, kHigh = 3, kVeryHigh = 4 };

    TEvent();
    TEvent(const TEvent&) = default;
    TEvent& operator=(const TEvent&) = default;
    // Moved, not copied, when lists of them are sorted and grow.
    TEvent(TEvent&&) = default;
    TEvent& operator=(TEvent&&) = default;

    // Tagged part to zeros (tags kept), text ids 0, both dates today, a task in progress of medium
    // priority, not an occurrence. Texts are not touched.
    void SetDefaults();
    // The tags of the source schedule for an occurrence, else the event's own.
    void LoadTags(IEntryStore& db);
    // Copies dates, text ids, flags, tagged part, tags, texts and the access fields of source; the
    // header otherwise, the occurrence members and a schedule stay.
    void AssignData(const TEvent& source);

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblEvents; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TEvent>(*this); }

    std::array<uint8_t, kFieldsSize> EncodeFields() const;
    void DecodeFields(const uint8_t* bytes);

    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t filesId = 0;
    ADate date;
    uint8_t reserved60 = 0;
    ADate secondDate;
    uint8_t task = 1;
    uint8_t status = kInProgress;
    uint8_t priority = kMedium;

    std::u16string name;
    std::u16string comment;
    std::u16string files;

    // Not stored.
    uint8_t occurrence = 0;
    uint64_t sourceId = 0;
    uint8_t sourceNoEntries = 0;

protected:
    TEvent(uint32_t type, uint32_t version, uint32_t size);
};

class TScheduledEvent : public TEvent {
public:
    static constexpr uint32_t kType = etScheduledEvent;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 112;

    TScheduledEvent();

    // Makes target an event of this pattern (see TScheduledTransaction::CopyToTransaction).
    void CopyToEvent(TEvent& target, bool keepTextIds) const;

    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TScheduledEvent>(*this); }

    ScheduleRecord schedule;
};

} // namespace vemar
