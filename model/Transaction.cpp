/*
 * Fills, copies and serializes transactions, both the compact stored record and the working object
 * with its texts and tags. Writing uses the current layout of two pieces; reading also takes the
 * single older block and spreads it over the same fields. Texts and tags travel apart from the
 * block, which holds only the text ids, while tags are found through an entry id. EncodeFields and
 * DecodeFields must keep the same fields in the same order, since copying between objects runs
 * through them as well.
 */
#include "model/Transaction.h"

#include <cmath>

#include "model/Bytes.h"
#include "model/EntryStore.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

TTransaction::TTransaction() : TTransaction(kType, kVersion, kSize) {}

TTransaction::TTransaction(uint32_t type, uint32_t version, uint32_t size) : TTransactionRecord(type, version, size)
{
    SetDefaults();
}

void TTransaction::SetDefaults()
{
    Reset();
    fromAccountId = toAccountId = splitId = loanId = 0;
    descriptionId = commentId = custom1Id = custom3Id = currencyId = filesId = 0;
    date = ADate::Today();
    reserved116 = 0;
    amountOut = amountIn = 0;
    quantity = 1.0;
    status = kCleared;
    custom2 = 0;
    reserved146 = 0;
    reserved148 = 0;
    currencyAmount = 0;
    tax = 0;
    signedAmount = balance = 0;
    occurrence = 0;
    sourceId = 0;
    sourceNoEntries = 0;
    loanProgress = loanRemainder = 0;
    importMark = 0;
    budgetProgress = budgetRemainder = 0;
}

double TTransaction::GetQuantity() const { return IsTransfer() ? 1.0 : quantity; }

double TTransaction::GetPrice() const
{
    const double q = GetQuantity();
    // Written as a negation so that a NaN quantity gives 0 as well. With signed amount -30 and
    // quantity 4 the price is 7.5; a transfer divides by 1.
    if (!(q > 0)) return 0;
    return std::fabs(signedAmount / q);
}

void TTransaction::LoadTags(IEntryStore& db) { TTagList::LoadTags(occurrence ? sourceId : GetId(), db); }

void TTransaction::CopyData(const TTransaction& source)
{
    if (this == &source) return;
    // The round trip through the block copies every stored field except the tagged part, which
    // follows separately, and leaves the working members alone.
    DecodeFields(source.EncodeFields().data());
    tagged = source.tagged;
    tags = source.tags;
    description = source.description;
    comment = source.comment;
    custom1 = source.custom1;
    custom3 = source.custom3;
    files = source.files;
}

void TTransaction::AssignData(const TTransaction& source)
{
    CopyData(source);
    SetOwner(source.GetHeader().readOnly, source.GetHeader().hidden, source.GetOwner());
}

void TTransaction::SaveStrings(IEntryStore& db)
{
    SaveTexts(db, {{&descriptionId, &description}, {&commentId, &comment}, {&custom1Id, &custom1},
                   {&custom3Id, &custom3}, {&filesId, &files}});
    // The links are filed under this id, and loading skips id 0, so the entry needs its id before
    // its tags are saved.
    SaveTags(GetId(), db);
}

void TTransactionRecord::DeleteStrings(IEntryStore& db)
{
    DeleteTexts(db, {descriptionId, commentId, custom1Id, custom3Id, filesId});
    // Works without a tag list, which a record does not have: the id is enough to find the links.
    TTagList::DeleteTags(GetId(), db);
}

void TTransaction::ClearStrings()
{
    description.clear();
    comment.clear();
    custom1.clear();
    custom3.clear();
    files.clear();
    tags.clear();
}

void TTransactionRecord::ResetStringIds() { descriptionId = commentId = custom1Id = custom3Id = filesId = 0; }

void TTransaction::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&descriptionId, &description}, {&commentId, &comment}, {&custom1Id, &custom1},
                   {&custom3Id, &custom3}, {&filesId, &files}});
    LoadTags(db);
}

std::array<uint8_t, TTransactionRecord::kFieldsSize> TTransactionRecord::EncodeFields() const
{
    std::array<uint8_t, kFieldsSize> b{};
    PieceWriter w(b.data(), b.size());
    // Ten ids take 80 bytes, date to quantity 32, status to reserved148 8 and the last two amounts
    // 16, which fills the 136 exactly.
    w.U64(fromAccountId).U64(toAccountId).U64(splitId).U64(loanId);
    w.U64(descriptionId).U64(commentId).U64(custom1Id).U64(custom3Id).U64(currencyId).U64(filesId);
    w.I32(date).U32(reserved116).F64(amountOut).F64(amountIn).F64(quantity);
    w.U8(status).U8(custom2).U16(reserved146).U32(reserved148).F64(currencyAmount).F64(tax);
    return b;
}

void TTransactionRecord::DecodeFields(const uint8_t* bytes)
{
    PieceReader r(bytes, kFieldsSize);
    fromAccountId = r.U64();
    toAccountId = r.U64();
    splitId = r.U64();
    loanId = r.U64();
    descriptionId = r.U64();
    commentId = r.U64();
    custom1Id = r.U64();
    custom3Id = r.U64();
    currencyId = r.U64();
    filesId = r.U64();
    date = r.I32();
    reserved116 = r.U32();
    amountOut = r.F64();
    amountIn = r.F64();
    quantity = r.F64();
    status = r.U8();
    custom2 = r.U8();
    reserved146 = r.U16();
    reserved148 = r.U32();
    currencyAmount = r.F64();
    tax = r.F64();
}

void TTransactionRecord::DecodeOld(const uint8_t* bytes)
{
    PieceReader r(bytes, kOldSize);
    fromAccountId = r.U64();
    toAccountId = r.U64();
    splitId = r.U64();
    loanId = r.U64();
    tagged.familyMemberId = r.U64(); // version 0 kept the family member before the category
    tagged.categoryId = r.U64();
    tagged.payeeId = r.U64();
    descriptionId = r.U64();
    commentId = r.U64();
    custom1Id = r.U64();
    custom3Id = r.U64();
    currencyId = r.U64();
    filesId = r.U64();
    date = r.I32();
    // These four bytes have no field, nor have the six after custom2; with them the thirteen ids
    // and the other values add up to 160.
    r.Skip(4);
    amountOut = r.F64();
    amountIn = r.F64();
    quantity = r.F64();
    status = r.U8();
    custom2 = r.U8();
    r.Skip(6);
    currencyAmount = r.F64();
    tax = r.F64();
    // The old block has no value for these, so they are zeroed in case the object held others
    // before.
    tagged.projectId = 0;
    reserved116 = 0;
    reserved146 = 0;
    reserved148 = 0;
}

bool TTransactionRecord::WriteBody(IOutputStream& out)
{
    return WriteTaggedPieces(out, tagged, EncodeFields());
}

bool TTransactionRecord::ReadBody(IInputStream& in, uint32_t version)
{
    if (version == 1) {
        return ReadTaggedPieces<kFieldsSize>(in, tagged, [this](const uint8_t* f) { DecodeFields(f); });
    }
    if (version == 0) {
        std::array<uint8_t, kOldSize> old{};
        if (!ReadPiece(in, old)) return false;
        DecodeOld(old.data());
        return true;
    }
    // An unknown version is refused before anything is read from the stream.
    return false;
}

} // namespace vemar
