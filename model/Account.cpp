/*
 * Moves accounts and account groups between memory and the store. The fixed-size body holds
 * numbers and the ids of the texts, while the texts themselves go through the store by those ids,
 * so a record read by ReadBody has its name and comment only after LoadStrings. Both classes
 * follow the same pattern with different body layouts.
 */
#include "model/Account.h"

#include <vector>

#include "model/Bytes.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

namespace {
void DeleteSortOrders(IEntryStore& db, uint64_t id)
{
    // An empty list is handed over as the entry's whole set of sort order children.
    std::vector<std::unique_ptr<TBaseEntry>> none;
    db.SetChildEntries(id, etSortOrder, none);
}
} // namespace

// ---- TAccount

void TAccount::SaveStrings(IEntryStore& db) { SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}}); }

void TAccount::DeleteStrings(IEntryStore& db)
{
    // This empties only the texts in memory; the ids are still there for DeleteTexts.
    ClearStrings();
    DeleteTexts(db, {nameId, commentId});
    DeleteSortOrders(db, GetId());
}

void TAccount::ClearStrings()
{
    name.clear();
    comment.clear();
}

void TAccount::ResetStringIds() { nameId = commentId = 0; }

void TAccount::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    // SaveStrings does not write these two back.
    db.GetSortOrder(GetId(), sortIndex, expanded);
}

bool TAccount::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    PieceWriter w(b.data(), b.size());
    // The order and widths are the stored layout and must match ReadBody: four ids fill bytes 0 to
    // 31, the balance starts at 40, and the last three reserved bytes bring the total to kSize,
    // 56.
    w.U64(nameId).U64(commentId).U64(currencyId).U64(groupId).I32(icon).U32(reserved36);
    w.F64(initialBalance).I32(lastReconciled).U8(visible).Raw(reserved53.data(), 3);
    return WritePiece(out, b);
}

bool TAccount::ReadBody(IInputStream& in, uint32_t version)
{
    if (version > kVersion) return false;
    std::array<uint8_t, kSize> b{};
    // Fields are assigned only after the whole piece is read, so a failed read leaves the record
    // as it was.
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    nameId = r.U64();
    commentId = r.U64();
    currencyId = r.U64();
    groupId = r.U64();
    icon = r.I32();
    reserved36 = r.U32();
    initialBalance = r.F64();
    lastReconciled = r.I32();
    visible = r.U8();
    r.Raw(reserved53.data(), 3);
    if (version == 0) {
        reserved36 = 0;
        // A version 0 icon 0 becomes 601. The sum is unsigned because a stored number near the top
        // of the range would overflow a signed one, which is undefined.
        icon = static_cast<int32_t>(static_cast<uint32_t>(icon) + kAccountingIconBase);
    }
    return true;
}

// ---- TAccGroup

void TAccGroup::SaveStrings(IEntryStore& db) { SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}}); }

void TAccGroup::DeleteStrings(IEntryStore& db)
{
    ClearStrings();
    DeleteTexts(db, {nameId, commentId});
    DeleteSortOrders(db, GetId());
}

void TAccGroup::ClearStrings()
{
    name.clear();
    comment.clear();
}

void TAccGroup::ResetStringIds() { nameId = commentId = 0; }

void TAccGroup::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    db.GetSortOrder(GetId(), sortIndex, expanded);
}

bool TAccGroup::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    // Unlike an account, a group starts with a reserved field, so its ids begin at byte 8;
    // ReadBody takes the fields in the same order.
    PieceWriter(b.data(), b.size()).U64(reserved0).U64(nameId).U64(commentId).U64(currencyId).I32(icon).U32(reserved36);
    return WritePiece(out, b);
}

bool TAccGroup::ReadBody(IInputStream& in, uint32_t version)
{
    if (version > kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    reserved0 = r.U64();
    nameId = r.U64();
    commentId = r.U64();
    currencyId = r.U64();
    icon = r.I32();
    reserved36 = r.U32();
    if (version == 0) {
        reserved36 = 0;
        icon = static_cast<int32_t>(static_cast<uint32_t>(icon) + kAccountingIconBase);
    }
    return true;
}

} // namespace vemar
