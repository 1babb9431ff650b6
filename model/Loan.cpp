/*
 * Stores loans and converts two older layouts to the current members while reading. Text ids link
 * the record to its string entries: SaveStrings must set them before WriteBody encodes them, and
 * ReadBody must restore them before LoadStrings can use them. Tags go by the loan's own id
 * instead, so that id has to be set before saving.
 */
#include "model/Loan.h"

#include "model/Bytes.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

// The repayment date is computed from date, which works because date is declared first in the
// class and so is initialized first.
TLoan::TLoan() : TBaseEntry(kType, kVersion, kSize), date(ADate::Today()), repaymentDate(date + 30) {}

void TLoan::SaveStrings(IEntryStore& db)
{
    SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    SaveTags(GetId(), db);
}

void TLoan::DeleteStrings(IEntryStore& db)
{
    DeleteTexts(db, {nameId, commentId});
    DeleteTags(GetId(), db);
}

void TLoan::ClearStrings()
{
    name.clear();
    comment.clear();
    // Tags are dropped along with the texts here, unlike in TEvent; LoadStrings brings both back.
    tags.clear();
}

void TLoan::ResetStringIds() { nameId = commentId = 0; }

void TLoan::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    TTagList::LoadTags(GetId(), db);
}

std::array<uint8_t, TLoan::kFieldsSize> TLoan::EncodeFields() const
{
    std::array<uint8_t, kFieldsSize> b{};
    PieceWriter w(b.data(), b.size());
    // The order and widths must match DecodeFields: 40 bytes of ids, 8 of flags, 16 of amounts, 8
    // of flags, 8 of rate, 4 of months, 4 of flags and 8 of dates make 96. Reserved members are
    // written back as read, so their values survive a load and save.
    w.U64(nameId).U64(commentId).U64(accountId).U64(currencyId).U64(linkedTransactionId);
    w.U8(borrowed).U8(reserved73).U16(reserved74).U32(reserved76).F64(amount).F64(amountToPay);
    w.U8(fixed).U8(reserved97).U16(reserved98).U32(reserved100).F64(interestRate).I32(months);
    w.U8(interestOnce).U8(annuity).U16(reserved118).I32(date).I32(repaymentDate);
    return b;
}

void TLoan::DecodeFields(const uint8_t* bytes)
{
    PieceReader r(bytes, kFieldsSize);
    nameId = r.U64();
    commentId = r.U64();
    accountId = r.U64();
    currencyId = r.U64();
    linkedTransactionId = r.U64();
    borrowed = r.U8();
    reserved73 = r.U8();
    reserved74 = r.U16();
    reserved76 = r.U32();
    amount = r.F64();
    amountToPay = r.F64();
    fixed = r.U8();
    reserved97 = r.U8();
    reserved98 = r.U16();
    reserved100 = r.U32();
    interestRate = r.F64();
    months = r.I32();
    interestOnce = r.U8();
    annuity = r.U8();
    reserved118 = r.U16();
    date = r.I32();
    repaymentDate = r.I32();
}

namespace {
// The fields older versions share from the linked transaction id on; they have no reserved fields.
void DecodeOldTail(TLoan& l, PieceReader& r)
{
    // The reader arrives just past the linked transaction id, at byte 40 of 88 in version 1 and
    // byte 64 of 112 in version 0, so 48 bytes remain in both. The skip of 7 leads to the next
    // 8-byte boundary, where the amounts start.
    l.borrowed = r.U8();
    r.Skip(7);
    l.amount = r.F64();
    l.amountToPay = r.F64();
    l.interestRate = r.F64();
    l.months = r.I32();
    l.interestOnce = r.U8();
    l.annuity = r.U8();
    r.Skip(2);
    l.date = r.I32();
    l.repaymentDate = r.I32();
    // Neither old layout has this flag, so it is set here instead of keeping whatever the object
    // held before.
    l.fixed = 1;
    l.reserved73 = 0;
    l.reserved74 = 0;
    l.reserved76 = 0;
    l.reserved97 = 0;
    l.reserved98 = 0;
    l.reserved100 = 0;
    l.reserved118 = 0;
}
} // namespace

bool TLoan::WriteBody(IOutputStream& out)
{
    return WriteTaggedPieces(out, tagged, EncodeFields());
}

bool TLoan::ReadBody(IInputStream& in, uint32_t version)
{
    if (version == 2 || version == 1) {
        std::array<uint8_t, TTaggedPart::kSize> part{};
        if (!ReadPiece(in, part)) return false;
        if (version == 2) {
            std::array<uint8_t, kFieldsSize> fields{};
            if (!ReadPiece(in, fields)) return false;
            // Decoding waits until both pieces are read, so a record cut short returns false with
            // the loan's members unchanged.
            tagged.Decode(part.data());
            DecodeFields(fields.data());
            return true;
        }
        std::array<uint8_t, kV1FieldsSize> old{};
        if (!ReadPiece(in, old)) return false;
        tagged.Decode(part.data());
        PieceReader r(old.data(), old.size());
        nameId = r.U64();
        commentId = r.U64();
        accountId = r.U64();
        currencyId = r.U64();
        linkedTransactionId = r.U64();
        DecodeOldTail(*this, r);
        return true;
    }
    if (version == 0) {
        std::array<uint8_t, kV0Size> old{};
        if (!ReadPiece(in, old)) return false;
        PieceReader r(old.data(), old.size());
        nameId = r.U64();
        commentId = r.U64();
        accountId = r.U64();
        currencyId = r.U64();
        // In this layout the tagged ids sit between the currency and the linked transaction, so
        // they are read one by one rather than through tagged.Decode.
        tagged.categoryId = r.U64();
        tagged.familyMemberId = r.U64();
        tagged.payeeId = r.U64();
        tagged.projectId = 0;
        linkedTransactionId = r.U64();
        DecodeOldTail(*this, r);
        return true;
    }
    return false;
}

} // namespace vemar
