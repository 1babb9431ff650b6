#pragma once
// The start of a part file's inflated content: the signature "VDBPART", the format version and the
// id of the database that wrote it; the entry records follow. The whole file is one zlib stream.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vemar {

inline constexpr char kPartFileSignature[] = "VDBPART";
inline constexpr size_t kPartFileSignatureSize = sizeof(kPartFileSignature) - 1;
inline constexpr size_t kPartFilePreambleSize = kPartFileSignatureSize + 4 + 8;

struct PartFilePreamble {
    uint32_t version = 0;
    uint64_t databaseId = 0;
};

// Signature, version 440 and the database id.
std::array<uint8_t, kPartFilePreambleSize> EncodePartFilePreamble(uint64_t databaseId);
// False when the data are too short for a preamble or the signature differs.
bool DecodePartFilePreamble(const uint8_t* data, size_t size, PartFilePreamble& out);

} // namespace vemar
