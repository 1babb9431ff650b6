/*
 * Translates between the leading bytes of a database file and a DatabaseFileHead, working purely
 * on memory. Reading tests the signature, then the version, then the data offset, and fills the
 * head only as far as those tests pass. Encoding knows just the current layout, so a head read
 * from an older file goes out in the new form.
 */
#include "store/file/DatabaseFile.h"

#include <cstring>

#include "model/Bytes.h"

namespace vemar {

int8_t ReadDatabaseHead(const uint8_t* file, size_t size, DatabaseFileHead& head)
{
    // The signature fills bytes 8 to 16 exactly; a shorter file cannot hold it.
    if (size < 8 + kDataBaseSignatureSize ||
        std::memcmp(file + 8, kDataBaseSignature, kDataBaseSignatureSize) != 0)
        return dbNotADatabase;
    const uint32_t offset = GetU32(file);
    const uint32_t version = GetU32(file + 4);
    head.version = version;
    if (version > kFormatVersion) return dbTooNew;
    if (version < 280) return dbTooOld;
    if (version < 400) return dbOlderFormat;
    // The records start at the stored offset; it must lie past the header and inside the file.
    if (offset < kFileHeaderSize || offset > size) return dbNotADatabase;

    // An offset of at least 1024 that is not past the end proves the file has 1024 bytes, so the
    // reads of record and slots below need no size checks.
    head.dataOffset = offset;
    std::memcpy(head.record.data(), file + kHeaderRecordOffset, kHeaderRecordSize);
    head.record[21] = head.record[22] = head.record[23] = 0;
    const uint8_t* slots = file + kFixedSlotsOffset;
    for (size_t i = 0; i < kFixedSlotCount; ++i) {
        // Newer versions were refused above, so this means exactly 440. The stride differs: slot 2
        // lies at 544 here, but at 528 in older files.
        if (version >= kFormatVersion) {
            head.slots[i].id = GetU64(slots + 16 * i);
            head.slots[i].stamp = GetU64(slots + 16 * i + 8);
        } else {
            head.slots[i].id = GetU64(slots + 8 * i);
            head.slots[i].stamp = 0;
        }
    }
    return version == kFormatVersion ? dbOk : dbConverted;
}

std::array<uint8_t, kFileHeaderSize> EncodeDatabaseHead(
    const std::array<uint8_t, kHeaderRecordSize>& record, const FixedTextSlots& slots)
{
    std::array<uint8_t, kFileHeaderSize> b{};
    PutU32(&b[0], kFileHeaderSize);
    PutU32(&b[4], kFormatVersion);
    std::memcpy(&b[8], kDataBaseSignature, kDataBaseSignatureSize);
    std::memcpy(&b[kHeaderRecordOffset], record.data(), kHeaderRecordSize);
    for (size_t i = 0; i < kFixedSlotCount; ++i) {
        PutU64(&b[kFixedSlotsOffset + 16 * i], slots[i].id);
        PutU64(&b[kFixedSlotsOffset + 16 * i + 8], slots[i].stamp);
    }
    return b;
}

std::string LockPathOf(const std::string& databasePath) { return databasePath + ".lock"; }
std::string BackupPathOf(const std::string& databasePath) { return databasePath + ".backup"; }

} // namespace vemar
