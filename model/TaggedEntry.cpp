/*
 * Converts the classification ids to and from their fixed block, and keeps an owner's tags as
 * separate link entries in the store. Saving hands the owner's whole set of links over at once;
 * loading rebuilds the id list from the links found.
 */
#include "model/TaggedEntry.h"

#include <algorithm>

#include "model/Bytes.h"
#include "model/EntryStore.h"
#include "model/RecordIO.h"

namespace vemar {

std::array<uint8_t, TTaggedPart::kSize> TTaggedPart::Encode() const
{
    std::array<uint8_t, kSize> b{};
    PieceWriter(b.data(), b.size()).U64(categoryId).U64(familyMemberId).U64(payeeId).U64(projectId);
    return b;
}

void TTaggedPart::Decode(const uint8_t* bytes)
{
    PieceReader r(bytes, kSize);
    categoryId = r.U64();
    familyMemberId = r.U64();
    payeeId = r.U64();
    projectId = r.U64();
}

void TTagList::SaveTags(uint64_t ownerId, IEntryStore& db)
{
    std::vector<uint64_t> seen;
    std::vector<std::unique_ptr<TBaseEntry>> links;
    for (uint64_t tag : tags) {
        // Tags 5, 7, 5 give links for 5 and 7; the list itself keeps its duplicate.
        if (std::find(seen.begin(), seen.end(), tag) != seen.end()) continue;
        seen.push_back(tag);
        links.push_back(std::make_unique<TTag>(ownerId, tag));
    }
    db.SetChildEntries(ownerId, etTag, links);
}

void TTagList::LoadTags(uint64_t ownerId, IEntryStore& db)
{
    tags.clear();
    std::vector<TBaseEntry*> links;
    // Owner 0 is not looked up, so its list stays empty.
    if (ownerId != 0 && db.GetChildEntries(ownerId, etTag, links)) {
        for (const TBaseEntry* e : links) {
            if (e != nullptr && e->GetType() == etTag) tags.push_back(static_cast<const TTag*>(e)->tagId);
        }
    }
    // Set even when no link was found: it says that the list was read, not that it holds anything.
    tagsLoaded = true;
}

void TTagList::DeleteTags(uint64_t ownerId, IEntryStore& db)
{
    std::vector<std::unique_ptr<TBaseEntry>> none;
    db.SetChildEntries(ownerId, etTag, none);
}

bool TTagList::AddTag(uint64_t tagId)
{
    if (std::find(tags.begin(), tags.end(), tagId) != tags.end()) return false;
    tags.push_back(tagId);
    return true;
}

bool TTag::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    PieceWriter(b.data(), b.size()).U64(ownerId).U64(tagId);
    return WritePiece(out, b);
}

bool TTag::ReadBody(IInputStream& in, uint32_t version)
{
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    // The ids change only after the whole block was read, so a failed read leaves the link as it
    // was.
    PieceReader r(b.data(), b.size());
    ownerId = r.U64();
    tagId = r.U64();
    return true;
}

} // namespace vemar
