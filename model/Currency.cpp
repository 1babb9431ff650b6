/*
 * Converts a currency between its object form and a fixed 32-byte block, which carries the ids of
 * the separately saved name and symbol. The code sits in the block as raw bytes, and two accessors
 * translate it from and to text.
 */
#include "model/Currency.h"

#include "model/Bytes.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

std::u16string TCurrency::GetCode() const
{
    std::u16string out;
    for (uint8_t b : code) {
        // A full three-byte code has no terminator; the loop's end finishes it.
        if (b == 0) break;
        out.push_back(static_cast<char16_t>(b));
    }
    return out;
}

void TCurrency::SetCode(const std::u16string& text)
{
    // "USDT" is cut to U, S, D, and "US" becomes U, S, 0, so no byte of an earlier code stays
    // behind.
    for (size_t i = 0; i < code.size(); ++i) code[i] = i < text.size() ? static_cast<uint8_t>(text[i] & 0xFF) : 0;
}

void TCurrency::SaveStrings(IEntryStore& db) { SaveTexts(db, {{&nameId, &name}, {&symbolId, &symbol}}); }

void TCurrency::DeleteStrings(IEntryStore& db) { DeleteTexts(db, {nameId, symbolId}); }

void TCurrency::ClearStrings()
{
    name.clear();
    symbol.clear();
}

void TCurrency::ResetStringIds() { nameId = symbolId = 0; }

void TCurrency::LoadStrings(IEntryStore& db) { LoadTexts(db, {{&nameId, &name}, {&symbolId, &symbol}}); }

bool TCurrency::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    PieceWriter w(b.data(), b.size());
    // 8 + 8 + 4 + 4 + 1 + 3 + 4 = 32 bytes, with the symbol's id ahead of the name's; ReadBody
    // relies on this order.
    w.U64(symbolId).U64(nameId).U32(reserved16).U8(symbolAfter).U8(decimals).U8(visible).U8(builtIn);
    w.U8(updateRate).Raw(code.data(), code.size()).U32(reserved28);
    return WritePiece(out, b);
}

bool TCurrency::ReadBody(IInputStream& in, uint32_t version)
{
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    // The block is read whole before a field is set, so a failed read leaves the currency
    // unchanged.
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    symbolId = r.U64();
    nameId = r.U64();
    reserved16 = r.U32();
    symbolAfter = r.U8();
    decimals = r.U8();
    visible = r.U8();
    builtIn = r.U8();
    updateRate = r.U8();
    r.Raw(code.data(), code.size());
    reserved28 = r.U32();
    return true;
}

} // namespace vemar
