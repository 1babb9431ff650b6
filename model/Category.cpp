/*
 * Moves a tree node between its object form and storage: a fixed 32-byte block holds the text ids,
 * parent and icon, while the texts and the per-user order are reached through the store.
 */
#include "model/Category.h"

#include <vector>

#include "model/Bytes.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

void TCategory::SaveStrings(IEntryStore& db) { SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}}); }

void TCategory::DeleteStrings(IEntryStore& db)
{
    ClearStrings();
    DeleteTexts(db, {nameId, commentId});
    // An empty list takes the place of the node's order entries.
    std::vector<std::unique_ptr<TBaseEntry>> none;
    db.SetChildEntries(GetId(), etSortOrder, none);
}

void TCategory::ClearStrings()
{
    name.clear();
    comment.clear();
}

void TCategory::ResetStringIds() { nameId = commentId = 0; }

void TCategory::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    db.GetSortOrder(GetId(), sortIndex, expanded);
}

bool TCategory::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    // 8 + 8 + 8 + 4 + 4 bytes fill the block exactly; ReadBody must take the fields in this same
    // order.
    PieceWriter(b.data(), b.size()).U64(nameId).U64(commentId).U64(parentId).I32(icon).U32(reserved28);
    return WritePiece(out, b);
}

bool TCategory::ReadBody(IInputStream& in, uint32_t version)
{
    // Refused before anything is read, so stream and fields stay as they were.
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    nameId = r.U64();
    commentId = r.U64();
    parentId = r.U64();
    icon = r.I32();
    reserved28 = r.U32();
    return true;
}

} // namespace vemar
