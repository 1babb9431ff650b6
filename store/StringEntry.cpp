#include "store/StringEntry.h"

#include <algorithm>
#include <vector>

namespace vemar {

int32_t TStringEntry::WriteHeader(IOutputStream& out)
{
    header_.version = static_cast<uint32_t>(text_.size());
    header_.size = static_cast<uint32_t>(text_.size() * 2);
    return TBaseEntry::WriteHeader(out);
}

bool TStringEntry::WriteBody(IOutputStream& out)
{
    // Written in pieces so that a long text needs no second copy of its whole length.
    uint8_t buffer[4096];
    size_t at = 0;
    while (at < text_.size()) {
        const size_t n = std::min(text_.size() - at, sizeof buffer / 2);
        for (size_t i = 0; i < n; ++i) {
            buffer[2 * i] = static_cast<uint8_t>(text_[at + i]);
            buffer[2 * i + 1] = static_cast<uint8_t>(text_[at + i] >> 8);
        }
        const int32_t bytes = static_cast<int32_t>(2 * n);
        if (out.Write(buffer, bytes) != bytes) return false;
        at += n;
    }
    return true;
}

bool TStringEntry::ReadBody(IInputStream& in, uint32_t version)
{
    // The length comes from the record; the text grows only with the bytes that really arrive, so a
    // length larger than the data costs no large allocation.
    std::u16string text;
    uint8_t buffer[4096];
    uint64_t left = uint64_t{version} * 2;
    while (left > 0) {
        const int32_t want = static_cast<int32_t>(std::min<uint64_t>(left, sizeof buffer));
        const int32_t got = in.Read(buffer, want);
        if (got != want) return false;
        for (int32_t i = 0; i + 1 < got; i += 2)
            text.push_back(static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8)));
        left -= static_cast<uint64_t>(got);
    }
    text_ = std::move(text);
    header_.version = version;
    header_.size = version * 2;
    return true;
}

} // namespace vemar
