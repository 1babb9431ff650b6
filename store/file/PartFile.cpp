/*
 * Writes and checks the 19 bytes that open a part file's content: 7 of signature, a 32-bit version
 * at offset 7, a 64-bit id at 11. Both directions share these offsets.
 */
#include "store/file/PartFile.h"

#include <cstring>

#include "model/Bytes.h"
#include "store/file/DatabaseFile.h"

namespace vemar {

std::array<uint8_t, kPartFilePreambleSize> EncodePartFilePreamble(uint64_t databaseId)
{
    std::array<uint8_t, kPartFilePreambleSize> b{};
    std::memcpy(b.data(), kPartFileSignature, kPartFileSignatureSize);
    PutU32(&b[kPartFileSignatureSize], kFormatVersion);
    PutU64(&b[kPartFileSignatureSize + 4], databaseId);
    return b;
}

bool DecodePartFilePreamble(const uint8_t* data, size_t size, PartFilePreamble& out)
{
    // Testing the size first keeps every read inside data.
    if (size < kPartFilePreambleSize || std::memcmp(data, kPartFileSignature, kPartFileSignatureSize) != 0)
        return false;
    out.version = GetU32(data + kPartFileSignatureSize);
    out.databaseId = GetU64(data + kPartFileSignatureSize + 4);
    return true;
}

} // namespace vemar
