/*
 * Packs a user entry and its view state into fixed blocks and ties the four texts to their string
 * entries by id. The view state encodes itself, and the user block embeds those bytes after its
 * own fields. Writing and reading must keep the same field order.
 */
#include "model/User.h"

#include "model/Bytes.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

ViewState ViewState::Default()
{
    ViewState v;
    v.periodStart = ADate::Today();
    // Copied, not asked for again, so both days agree even if midnight passes in between.
    v.periodEnd = v.periodStart;
    return v;
}

std::array<uint8_t, ViewState::kSize> ViewState::Encode() const
{
    std::array<uint8_t, kSize> b{};
    PieceWriter(b.data(), b.size()).U64(mainCurrencyId).U64(lastAccountId).I32(periodStart).I32(periodEnd);
    return b;
}

void ViewState::Decode(const uint8_t* bytes)
{
    PieceReader r(bytes, kSize);
    mainCurrencyId = r.U64();
    lastAccountId = r.U64();
    periodStart = r.I32();
    periodEnd = r.I32();
}

void TUser::SaveStrings(IEntryStore& db)
{
    SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}, {&passwordId, &password}, {&hintId, &hint}});
}

void TUser::DeleteStrings(IEntryStore& db) { DeleteTexts(db, {nameId, commentId, passwordId, hintId}); }

void TUser::ClearStrings()
{
    name.clear();
    comment.clear();
    password.clear();
    hint.clear();
}

void TUser::ResetStringIds() { nameId = commentId = passwordId = hintId = 0; }

void TUser::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}, {&passwordId, &password}, {&hintId, &hint}});
}

bool TUser::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    PieceWriter w(b.data(), b.size());
    // Four ids make 32 bytes, the reserved byte with three zeros 4 and the icon 4, so the view
    // fills bytes 40 to 63.
    w.U64(nameId).U64(commentId).U64(passwordId).U64(hintId).U8(reserved32).Zero(3).U32(icon);
    const auto v = view.Encode();
    w.Raw(v.data(), v.size());
    return WritePiece(out, b);
}

bool TUser::ReadBody(IInputStream& in, uint32_t version)
{
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    nameId = r.U64();
    commentId = r.U64();
    passwordId = r.U64();
    hintId = r.U64();
    reserved32 = r.U8();
    r.Skip(3);
    icon = r.U32();
    // This offset must follow any change in the size of the fields before it.
    view.Decode(b.data() + 40);
    return true;
}

} // namespace vemar
