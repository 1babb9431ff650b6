/*
 * Stores a recurring transaction as its schedule followed by the transaction's own pieces, and
 * copies the pattern into a real transaction. Reading chooses the schedule's size by version, then
 * leaves the rest of the stream to TTransaction::ReadBody, so the schedule must be consumed first.
 */
#include "model/ScheduledTransaction.h"

#include "model/RecordIO.h"

namespace vemar {

TScheduledTransaction::TScheduledTransaction() : TTransaction(kType, kVersion, kSize) {}

void TScheduledTransaction::CopyToTransaction(TTransaction& target, bool keepTextIds) const
{
    target.AssignData(*this); // working members stay; access fields come along
    if (!keepTextIds) target.ResetStringIds();
    target.sourceId = GetId();
    target.sourceNoEntries = schedule.noEntries;
}

bool TScheduledTransaction::WriteBody(IOutputStream& out)
{
    return WritePiece(out, schedule.Encode()) && WritePiece(out, tagged.Encode()) &&
           WritePiece(out, EncodeFields());
}

bool TScheduledTransaction::ReadBody(IInputStream& in, uint32_t version)
{
    if (version > 2) return false;
    if (version == 2) {
        std::array<uint8_t, ScheduleRecord::kSize> s{};
        if (!ReadPiece(in, s)) return false;
        schedule.Decode(s.data());
    } else {
        std::array<uint8_t, ScheduleRecord::kOldSize> s{};
        if (!ReadPiece(in, s)) return false;
        schedule.DecodeOld(s.data());
    }
    // The base class numbers its block separately: versions 1 and 2 here both hold transaction
    // block version 1.
    if (version == 0) return TTransaction::ReadBody(in, 0);
    return TTransaction::ReadBody(in, 1);
}

} // namespace vemar
