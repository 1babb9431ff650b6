#pragma once
// The layout of a database file: a 1024-byte header (data offset, format version, the signature,
// the 180-byte header record at offset 32, the fixed text slots at offset 512) followed by the entry
// records as one zlib stream. Files of format 400 to 439 are read (430 and up compressed, below that
// the records lie uncompressed after the header; both keep five slot ids without stamps); only 440
// is written. These functions know the bytes only; TDataBase combines them with the store.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vemar {

inline constexpr uint32_t kFormatVersion = 440;
inline constexpr uint32_t kFileHeaderSize = 1024;
inline constexpr size_t kHeaderRecordOffset = 32;
inline constexpr size_t kHeaderRecordSize = 180;
inline constexpr size_t kFixedSlotsOffset = 512;
inline constexpr size_t kFixedSlotCount = 5;
inline constexpr char kDataBaseSignature[] = "Vemar DBE";
inline constexpr size_t kDataBaseSignatureSize = sizeof(kDataBaseSignature) - 1;

// Status codes of reading a database header (signed, as the application shows them).
enum : int8_t {
    dbOk = 0,
    dbOlderFormat = 1,      // 280 to 399: no conversion exists
    dbConverted = 2,        // 400 to 439: read and converted in memory
    dbOtherDatabase = 3,
    dbNothingToWrite = 6,
    dbOccurrencesHeldBack = 7, // opened; some due occurrences of schedules were left for later passes
    dbNotADatabase = -1,    // wrong signature, damaged header or damaged entry data
    dbFileError = -2,
    dbCannotConvert = -3,
    dbBackupFailed = -4,
    dbTooOld = -5,
    dbTooNew = -6,
    dbSavingElsewhere = -7, // another program held the database's lock for the whole wait: it is saving
    dbReadOnlyFile = -8,    // the database file is read-only: it was not replaced
    dbDiskFull = -9,        // the disk is full: the new file could not be written whole, the old one is kept
    // Nothing could be written in the file's folder; a file that was there is kept:
    dbFolderMissing = -10,  // the folder is gone (removed, renamed, its disk taken away)
    dbReadOnlyDisk = -11,   // the folder is on a file system mounted read-only
    dbWriteDenied = -12,    // the user may not write in the folder
};

struct FixedTextSlot {
    uint64_t id = 0;
    uint64_t stamp = 0;
    bool operator==(const FixedTextSlot&) const = default;
};
using FixedTextSlots = std::array<FixedTextSlot, kFixedSlotCount>;

// What a database file's header holds, the record still as bytes.
struct DatabaseFileHead {
    uint32_t dataOffset = kFileHeaderSize;
    uint32_t version = 0;
    std::array<uint8_t, kHeaderRecordSize> record{};
    FixedTextSlots slots{};

    // Format 430 and above keep the records compressed.
    bool Compressed() const { return version >= 430; }
};

// Reads the header of a whole file held in memory. Returns 0 (440), 2 (400 to 439), 1 (280 to 399),
// -5 (below 280), -6 (above 440) or -1 (wrong signature, or a data offset outside 1024 to the file
// size). head.version is set whenever the signature matched; the record, the slots and the offset
// only for 0 and 2. Bytes 21 to 23 of the record read back as 0.
int8_t ReadDatabaseHead(const uint8_t* file, size_t size, DatabaseFileHead& head);

// The 1024 header bytes of a format 440 file: data offset 1024, version 440, the signature, the
// record and the five slots; everything else 0.
std::array<uint8_t, kFileHeaderSize> EncodeDatabaseHead(
    const std::array<uint8_t, kHeaderRecordSize>& record, const FixedTextSlots& slots);

// Companions of a database file.
std::string LockPathOf(const std::string& databasePath);   // path + ".lock"
std::string BackupPathOf(const std::string& databasePath); // path + ".backup"

} // namespace vemar
