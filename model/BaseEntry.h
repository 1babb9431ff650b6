#pragma once
// THeader is the 40-byte record header written before every data block (little-endian; bytes 38-39
// zero). TBaseEntry is the base of every stored entity: it holds the header's fields and defines
// the virtual operations through which the store saves, reads, copies and deletes an entry and its texts.
// Entities are value objects; the store owns the objects it keeps. Not thread-safe.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/Streams.h"

namespace vemar {

class IEntryStore;

// Type codes of the record header. 0 and 1 are the store's own (skip, tombstone).
enum EntryType : uint32_t {
    etSkip = 0,
    etTombstone = 1,
    etString = 10,
    etCurrency = 100,
    etAccount = 101,
    etAccGroup = 102,
    etCategory = 103,
    etExRate = 104,
    etBudget = 105,
    etBudgetFilter = 106,
    etLoan = 107,
    etEvent = 108,
    etTag = 109,
    etUser = 110,
    etSortOrder = 111,
    etTransaction = 200,
    etScheduledTransaction = 201,
    etSplit = 202,
    etScheduledEvent = 203,
};

// Store tables.
enum TableIndex : uint32_t {
    tblObjects = 0,
    tblTransactions = 1,
    tblEvents = 2,
    tblChildren = 3,
    tblExRates = 4,
    tblStrings = 5,
    tblCount = 6,
};

struct THeader {
    static constexpr int kSize = 40;

    uint64_t id = 0;
    uint64_t stamp = 0;
    uint64_t owner = 0;
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t size = 0;
    uint8_t hidden = 0;
    uint8_t readOnly = 0;

    std::array<uint8_t, kSize> Encode() const;
    static THeader Decode(const uint8_t* bytes); // reads exactly kSize bytes; padding ignored

    bool operator==(const THeader&) const = default;
};

class TBaseEntry {
public:
    virtual ~TBaseEntry() = default;

    // Entries come from the entry pool (model/EntryPool.h). Deleting through a base pointer passes
    // the size of the dynamic class, through the virtual destructor.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Slot 0: writes the 40 header bytes in one call; returns what the stream's Write returned.
    virtual int32_t WriteHeader(IOutputStream& out);
    // Slot 1: stores every text as a string entry (keeping the returned ids), then child entries.
    virtual void SaveStrings(IEntryStore& db) = 0;
    // Slot 2: deletes the string entries of its texts and its child entries.
    virtual void DeleteStrings(IEntryStore& db) = 0;
    // Slot 3: empties every text member; the text ids stay.
    virtual void ClearStrings() = 0;
    // Slot 4: sets every text id to 0 (a copy then gets texts of its own).
    virtual void ResetStringIds() = 0;
    // Slot 5: writes the data block, `size` bytes in all; false when the stream took fewer bytes.
    virtual bool WriteBody(IOutputStream& out) = 0;
    // Slot 6: reads the data block of the given record version; false for an unknown version (then
    // nothing is read) or a block cut short.
    virtual bool ReadBody(IInputStream& in, uint32_t version) = 0;
    // Slot 7: the entry a child entry belongs to; 0 for every other class.
    virtual uint64_t GetOwnerId() const { return 0; }
    // Slot 8: the store table of the class.
    virtual uint32_t GetTableIndex() const = 0;
    // Slot 9: reads every text by its id, then what the class keeps outside its block.
    virtual void LoadStrings(IEntryStore& db) = 0;

    // A copy of the same dynamic type, header included (entries are value objects).
    virtual std::unique_ptr<TBaseEntry> Clone() const = 0;
    // What the store keeps in place of this entry once its texts are saved: a slimmer object of the
    // same record, or null when the store keeps the entry itself (every class but TTransaction).
    virtual std::unique_ptr<TBaseEntry> StoredForm() const { return nullptr; }

    uint64_t GetId() const { return id_; }
    void SetId(uint64_t id) { id_ = id; }
    uint64_t GetStamp() const { return stamp_; }
    void SetStamp(uint64_t stamp) { stamp_ = stamp; }
    void AddToStamp(uint64_t n) { stamp_ += n; }
    uint64_t GetOwner() const { return owner_; }
    uint32_t GetType() const { return type_; }
    uint32_t GetVersion() const { return type_ == etString ? shape_ : shape_ & 0xFFFF; }
    uint32_t GetSize() const { return type_ == etString ? 2 * shape_ : shape_ >> 16; }
    bool IsHidden() const { return hidden_ != 0; }
    bool IsReadOnly() const { return readOnly_ != 0; }
    void SetOwner(uint8_t readOnly, uint8_t hidden, uint64_t owner)
    {
        readOnly_ = readOnly;
        hidden_ = hidden;
        owner_ = owner;
    }
    // The header as the file holds it.
    THeader GetHeader() const;

    // After reading a record: takes id, stamp, owner and both flags of the file's header; type,
    // version and size stay as the constructor set them.
    void AdoptStoredHeader(const THeader& fromFile);

protected:
    // Type, version and size of every class but the string entry are constants of the class, each
    // under 65536.
    TBaseEntry(uint32_t type, uint32_t version, uint32_t size);
    TBaseEntry(const TBaseEntry&) = default;
    TBaseEntry& operator=(const TBaseEntry&) = default;

    // The string entry's version is its text's length, its size twice that.
    void SetTextLength(uint32_t length) { shape_ = length; }

private:
    // The header's fields in 32 bytes instead of 40 (the store keeps millions of entries): version
    // and size share one word, except for the string entry (see GetVersion, GetSize).
    uint64_t id_ = 0;
    uint64_t stamp_ = 0;
    uint64_t owner_ = 0;
    uint32_t shape_ = 0;
    uint16_t type_ = 0;
    uint8_t hidden_ = 0;
    uint8_t readOnly_ = 0;
};

} // namespace vemar
