/*
 * Orders currency pairs and stores a rate as one 32-byte piece, whose write and read sequences
 * must match.
 */
#include "model/ExRate.h"

#include <utility>

#include "model/Bytes.h"
#include "model/RecordIO.h"

namespace vemar {

bool TExRateHeader::SetPair(uint64_t a, uint64_t b)
{
    first = a;
    second = b;
    // SetPair(7, 3) gives first 3, second 7 and true; a stored rate of 4 then means 0.25 from 7 to
    // 3. Equal ids return false.
    if (b < a) {
        std::swap(first, second);
        return true;
    }
    return false;
}

bool TExRate::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    PieceWriter(b.data(), b.size()).U64(firstId).U64(secondId).F64(rate).I32(date).U32(reserved28);
    return WritePiece(out, b);
}

bool TExRate::ReadBody(IInputStream& in, uint32_t version)
{
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    firstId = r.U64();
    secondId = r.U64();
    rate = r.F64();
    date = r.I32();
    reserved28 = r.U32();
    return true;
}

} // namespace vemar
