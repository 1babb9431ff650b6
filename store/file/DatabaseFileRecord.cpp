/*
 * Packs a FileHeaderRecord into its fixed 180 bytes and unpacks it again. Both directions walk the
 * same sequence of fields with a running offset, so a field added, moved or resized in one must
 * change in the other, or everything after it shifts.
 */
#include "store/file/DatabaseFileRecord.h"

#include <algorithm>

#include "model/Bytes.h"

namespace vemar {

std::array<uint8_t, kHeaderRecordSize> EncodeHeaderRecord(const FileHeaderRecord& record)
{
    std::array<uint8_t, kHeaderRecordSize> b{};
    PieceWriter w(b.data(), b.size());
    w.U64(record.databaseId).U64(record.propertiesStamp).U32(record.createdMark).U8(record.firstDayOfWeek);
    w.Zero(3);
    const auto view = record.viewState.Encode();
    w.Raw(view.data(), view.size());
    const size_t length = std::min<size_t>(record.passwordLength, FileHeaderRecord::kMaxPasswordLength);
    w.U8(static_cast<uint8_t>(length)).Zero(1);
    for (size_t i = 0; i < FileHeaderRecord::kMaxPasswordLength; ++i)
        w.U16(i < length ? static_cast<uint16_t>(record.password[i]) : 0);
    // The fields before the password take 48 bytes, its length and padding 2, its 60 characters
    // 120. With these two zeros the stamp starts at 172, which is kPasswordStampOffset, and ends
    // at 180.
    w.Zero(2).U64(record.passwordStamp);
    return b;
}

FileHeaderRecord DecodeHeaderRecord(const std::array<uint8_t, kHeaderRecordSize>& b)
{
    FileHeaderRecord record;
    PieceReader r(b.data(), b.size());
    record.databaseId = r.U64();
    record.propertiesStamp = r.U64();
    record.createdMark = r.U32();
    record.firstDayOfWeek = r.U8();
    r.Skip(3);
    record.viewState.Decode(b.data() + r.Offset());
    r.Skip(ViewState::kSize);
    const size_t length = std::min<size_t>(r.U8(), FileHeaderRecord::kMaxPasswordLength);
    record.passwordLength = static_cast<uint8_t>(length);
    r.Skip(1);
    for (size_t i = 0; i < FileHeaderRecord::kMaxPasswordLength; ++i) {
        const uint16_t c = r.U16();
        record.password[i] = i < length ? static_cast<char16_t>(c) : u'\0';
    }
    r.Skip(2);
    record.passwordStamp = r.U64();
    return record;
}

} // namespace vemar
