/*
 * Converts a ScheduleRecord to and from its stored bytes. Both decoders share DecodeCommon for the
 * leading 36 bytes, so its order of reads and skips must mirror the writes in Encode.
 */
#include "model/Schedule.h"

#include "model/Bytes.h"

namespace vemar {

ScheduleRecord::ScheduleRecord() : start(ADate::Today()), end(start + 30)
{
    weekdays.fill(1);
    months.fill(1);
}

std::array<uint8_t, ScheduleRecord::kSize> ScheduleRecord::Encode() const
{
    std::array<uint8_t, kSize> b{};
    PieceWriter w(b.data(), b.size());
    w.U8(kind).Zero(3).I32(start).I32(end).U8(endOn).Zero(1).U16(stepOrDay);
    w.Raw(weekdays.data(), weekdays.size()).U8(weekMode).Raw(months.data(), months.size());
    // The fields above fill 36 bytes, all that the old form has; the flag and its padding make 40.
    w.U8(noEntries).Zero(3);
    return b;
}

namespace {
void DecodeCommon(ScheduleRecord& s, PieceReader& r)
{
    s.kind = r.U8();
    r.Skip(3);
    s.start = r.I32();
    s.end = r.I32();
    s.endOn = r.U8();
    r.Skip(1);
    s.stepOrDay = r.U16();
    r.Raw(s.weekdays.data(), s.weekdays.size());
    s.weekMode = r.U8();
    r.Raw(s.months.data(), s.months.size());
}
} // namespace

void ScheduleRecord::Decode(const uint8_t* bytes)
{
    PieceReader r(bytes, kSize);
    DecodeCommon(*this, r);
    noEntries = r.U8();
}

void ScheduleRecord::DecodeOld(const uint8_t* bytes)
{
    PieceReader r(bytes, kOldSize);
    DecodeCommon(*this, r);
    // Set explicitly, since the record decoded into may already carry a flag.
    noEntries = 0;
}

} // namespace vemar
