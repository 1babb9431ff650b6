/*
 * Stores a split's shared fields as one 72-byte piece and its five texts as separate entries known
 * by id. ReadBody brings back only the ids; the texts follow through LoadStrings. The lines take
 * no part in any of this.
 */
#include "model/Split.h"

#include "model/Bytes.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

TSplit::TSplit() : TBaseEntry(kType, kVersion, kSize), date(ADate::Today()) {}

void TSplit::SaveStrings(IEntryStore& db)
{
    // Each id is paired with its text, and LoadStrings must keep the same pairs. A new text has to
    // be added to all five string methods.
    SaveTexts(db, {{&descriptionId, &description}, {&commentId, &comment}, {&custom1Id, &custom1},
                   {&custom3Id, &custom3}, {&filesId, &files}});
}

void TSplit::DeleteStrings(IEntryStore& db) { DeleteTexts(db, {descriptionId, commentId, custom1Id, custom3Id, filesId}); }

void TSplit::ClearStrings()
{
    description.clear();
    comment.clear();
    custom1.clear();
    custom3.clear();
    files.clear();
}

void TSplit::ResetStringIds() { descriptionId = commentId = custom1Id = custom3Id = filesId = 0; }

void TSplit::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&descriptionId, &description}, {&commentId, &comment}, {&custom1Id, &custom1},
                   {&custom3Id, &custom3}, {&filesId, &files}});
}

bool TSplit::WriteBody(IOutputStream& out)
{
    // The order fixes the offsets: custom2 lands on byte 48, filesId on 56 and status on 64.
    // Reserved bytes are written as they were read, so saving a record again keeps them.
    std::array<uint8_t, kSize> b{};
    PieceWriter w(b.data(), b.size());
    w.I32(date).U32(reserved4).U64(accountId).U64(descriptionId).U64(commentId).U64(custom1Id).U64(custom3Id);
    w.U8(custom2).Raw(reserved49.data(), 3).U32(reserved52).U64(filesId);
    w.U8(status).Raw(reserved65.data(), 3).U32(reserved68);
    return WritePiece(out, b);
}

bool TSplit::ReadBody(IInputStream& in, uint32_t version)
{
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    // The whole piece is read before a field changes, so a short read leaves the split as it was.
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    date = r.I32();
    reserved4 = r.U32();
    accountId = r.U64();
    descriptionId = r.U64();
    commentId = r.U64();
    custom1Id = r.U64();
    custom3Id = r.U64();
    custom2 = r.U8();
    r.Raw(reserved49.data(), 3);
    reserved52 = r.U32();
    filesId = r.U64();
    status = r.U8();
    r.Raw(reserved65.data(), 3);
    reserved68 = r.U32();
    return true;
}

} // namespace vemar
