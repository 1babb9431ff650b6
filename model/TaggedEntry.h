#pragma once
// The classification that transactions, events, budgets and loans share: one category, family
// member, payee and project id (TTaggedEntry: the 32-byte tagged part, stored first in the owner's
// data block) and a list of tag ids (TTagList), kept in the store as TTag link entries (table 3)
// owned by the entry's id. TTag is one such link.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/BaseEntry.h"
#include "model/RecordIO.h"

namespace vemar {

class IEntryStore;

struct TTaggedPart {
    static constexpr int kSize = 32;

    uint64_t categoryId = 0;
    uint64_t familyMemberId = 0;
    uint64_t payeeId = 0;
    uint64_t projectId = 0;

    std::array<uint8_t, kSize> Encode() const;
    void Decode(const uint8_t* bytes); // reads exactly kSize bytes
    bool operator==(const TTaggedPart&) const = default;
};

// The current block of every tagged class: the tagged part, then the class's own fields, one piece each.
template <size_t N>
bool WriteTaggedPieces(IOutputStream& out, const TTaggedPart& tagged, const std::array<uint8_t, N>& fields)
{
    return WritePiece(out, tagged.Encode()) && WritePiece(out, fields);
}

// Reads both pieces and decodes them only when both came whole.
template <size_t N, class DecodeFields>
bool ReadTaggedPieces(IInputStream& in, TTaggedPart& tagged, DecodeFields&& decodeFields)
{
    std::array<uint8_t, TTaggedPart::kSize> part{};
    if (!ReadPiece(in, part)) return false;
    std::array<uint8_t, N> fields{};
    if (!ReadPiece(in, fields)) return false;
    tagged.Decode(part.data());
    decodeFields(fields.data());
    return true;
}

// The classification part alone. Not polymorphic (a stored transaction keeps it, and a million
// records would each carry a second vtable pointer): a TBaseEntry of a classified class reaches it
// through dynamic_cast, and nobody deletes an entry through it.
class TTaggedEntry {
public:
    // Sets the four ids to 0.
    void Reset() { tagged = TTaggedPart{}; }

    TTaggedPart tagged;

protected:
    TTaggedEntry() = default;
    ~TTaggedEntry() = default;
    TTaggedEntry(const TTaggedEntry&) = default;
    TTaggedEntry& operator=(const TTaggedEntry&) = default;
    TTaggedEntry(TTaggedEntry&&) = default;
    TTaggedEntry& operator=(TTaggedEntry&&) = default;
};

// The tag list of a classified entry, with the flag that it was read. Stored transaction records
// carry none (their links stay in the store); the working TTransaction does.
class TTagList {
public:
    // Stores the tag list as links of the owner: one per distinct tag, in first-occurrence order;
    // the owner's stored links are reused in ascending id order, the surplus deleted.
    void SaveTags(uint64_t ownerId, IEntryStore& db);
    // Replaces the tag list by the owner's links in ascending id order and sets the loaded flag.
    void LoadTags(uint64_t ownerId, IEntryStore& db);
    // Deletes every link of the owner.
    static void DeleteTags(uint64_t ownerId, IEntryStore& db);
    // Appends the tag unless the list holds it; true when appended.
    bool AddTag(uint64_t tagId);

    bool tagsLoaded = false;
    std::vector<uint64_t> tags;

protected:
    TTagList() = default;
    ~TTagList() = default;
    TTagList(const TTagList&) = default;
    TTagList& operator=(const TTagList&) = default;
    TTagList(TTagList&&) = default;
    TTagList& operator=(TTagList&&) = default;
};

class TTag : public TBaseEntry {
public:
    static constexpr uint32_t kType = etTag;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 16;

    TTag() : TBaseEntry(kType, kVersion, kSize) {}
    TTag(uint64_t owner, uint64_t tag) : TBaseEntry(kType, kVersion, kSize), ownerId(owner), tagId(tag) {}

    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint64_t GetOwnerId() const override { return ownerId; }
    uint32_t GetTableIndex() const override { return tblChildren; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TTag>(*this); }

    uint64_t ownerId = 0;
    uint64_t tagId = 0;
};

} // namespace vemar
