/*
 * Stores one sort order record as 24 bytes: two 8-byte ids, the 4-byte index, the expanded flag
 * and three zero bytes that reading leaves unused, with a short read or another version refused.
 */
#include "model/SortOrder.h"

#include "model/Bytes.h"
#include "model/RecordIO.h"

namespace vemar {

bool TSortOrder::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    PieceWriter(b.data(), b.size()).U64(userId).U64(ownerEntryId).U32(index).U8(expanded).Zero(3);
    return WritePiece(out, b);
}

bool TSortOrder::ReadBody(IInputStream& in, uint32_t version)
{
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    userId = r.U64();
    ownerEntryId = r.U64();
    index = r.U32();
    expanded = r.U8();
    return true;
}

} // namespace vemar
