#pragma once
// The byte form of the database's header record (180 bytes at file offset 32) and of the view state
// it shares with every user record (24 bytes). Little-endian; reserved bytes are written as 0.
// The password block holds exactly "length" characters: everything beyond them is written and read
// as 0, so a shorter password never leaves characters of a longer one behind.
#include <array>
#include <cstdint>

#include "store/file/DatabaseFile.h"
#include "store/file/FileHeaderRecord.h"

namespace vemar {

inline constexpr size_t kPasswordStampOffset = 172; // within the record

std::array<uint8_t, kHeaderRecordSize> EncodeHeaderRecord(const FileHeaderRecord& record);
// A length above 60 is taken as 60.
FileHeaderRecord DecodeHeaderRecord(const std::array<uint8_t, kHeaderRecordSize>& bytes);

} // namespace vemar
