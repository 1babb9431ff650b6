#include "model/StringEntry.h"

#include <algorithm>
#include <vector>

#include "model/Bytes.h"

namespace vemar {

void TStringEntry::SyncHeader()
{
    const auto length = static_cast<uint32_t>(std::min<size_t>(text_.size(), 0x3FFFFFFF));
    header_.version = length;
    header_.size = 2 * length;
}

int32_t TStringEntry::WriteHeader(IOutputStream& out)
{
    // The header follows the text already; writing leaves the entry untouched (a save only reads).
    THeader h = header_;
    h.version = static_cast<uint32_t>(std::min<size_t>(text_.size(), 0x3FFFFFFF));
    h.size = 2 * h.version;
    const auto bytes = h.Encode();
    return out.Write(bytes.data(), THeader::kSize);
}

bool TStringEntry::WriteBody(IOutputStream& out)
{
    const auto length = static_cast<uint32_t>(std::min<size_t>(text_.size(), 0x3FFFFFFF));
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2);
    for (uint32_t i = 0; i < length; ++i) PutU16(&bytes[2 * i], text_[i]);
    if (bytes.empty()) return true;
    return out.Write(bytes.data(), static_cast<int32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
}

bool TStringEntry::ReadBody(IInputStream& in, uint32_t version)
{
    text_.clear();
    if (version > 0x3FFFFFFF) return false; // more than a 32-bit size can hold
    const uint64_t total = static_cast<uint64_t>(version) * 2;
    // Memory grows with the bytes that arrive, never by what the length claims.
    constexpr uint64_t kChunk = 4096;
    if (total <= kChunk) text_.reserve(version);
    uint8_t chunk[kChunk];
    uint64_t done = 0;
    while (done < total) {
        const uint64_t want = std::min(kChunk, total - done);
        const int32_t got = in.Read(chunk, static_cast<int32_t>(want));
        if (got != static_cast<int32_t>(want)) {
            text_.clear();
            return false;
        }
        const size_t at = text_.size();
        text_.resize(at + want / 2);
        for (uint64_t i = 0; i < want / 2; ++i) text_[at + i] = static_cast<char16_t>(GetU16(&chunk[2 * i]));
        done += want;
    }
    SyncHeader();
    return true;
}

} // namespace vemar
