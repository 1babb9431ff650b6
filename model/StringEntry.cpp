#include "model/StringEntry.h"

#include <algorithm>
#include <cstring>

#include "model/Bytes.h"
#include "model/SharedTexts.h"

namespace vemar {

TStringEntry::TStringEntry(const TStringEntry& other) : TBaseEntry(other)
{
    chars_ = nullptr;
    length_ = 0;
    Adopt(other.chars_ ? ShareText(other.chars_) : nullptr, other.length_);
}

void TStringEntry::Release()
{
    ReleaseText(chars_, length_);
    chars_ = nullptr;
    length_ = 0;
}

void TStringEntry::Adopt(const char16_t* chars, uint32_t length)
{
    Release();
    chars_ = chars;
    length_ = length;
    header_.version = length;
    header_.size = 2 * length;
}

void TStringEntry::SetText(std::u16string_view text)
{
    const auto length = static_cast<uint32_t>(std::min<size_t>(text.size(), kLongestText));
    if (length == length_ && std::equal(text.begin(), text.begin() + length, chars_)) return;
    // The new block is made before the old one goes: the text may be a part of the old.
    Adopt(length > 0 ? AcquireText(text.substr(0, length)) : nullptr, length);
}

int32_t TStringEntry::WriteHeader(IOutputStream& out)
{
    // The header follows the text already; writing leaves the entry untouched (a save only reads).
    THeader h = header_;
    h.version = length_;
    h.size = 2 * length_;
    const auto bytes = h.Encode();
    return out.Write(bytes.data(), THeader::kSize);
}

bool TStringEntry::WriteBody(IOutputStream& out)
{
    uint8_t chunk[4096];
    for (uint32_t done = 0; done < length_;) {
        const uint32_t n = std::min<uint32_t>(length_ - done, sizeof chunk / 2);
        for (uint32_t i = 0; i < n; ++i) PutU16(&chunk[2 * i], chars_[done + i]);
        const auto bytes = static_cast<int32_t>(2 * n);
        if (out.Write(chunk, bytes) != bytes) return false;
        done += n;
    }
    return true;
}

bool TStringEntry::ReadBody(IInputStream& in, uint32_t version)
{
    Release();
    header_.version = 0;
    header_.size = 0;
    if (version > kLongestText) return false; // more than a 32-bit size can hold
    constexpr uint32_t kChunk = 2048; // code units
    uint8_t chunk[2 * kChunk];
    if (version <= kChunk) {
        // Most texts: read at once, straight into their block.
        const auto bytes = static_cast<int32_t>(2 * version);
        if (in.Read(chunk, bytes) != bytes) return false;
        char16_t units[kChunk];
        for (uint32_t i = 0; i < version; ++i) units[i] = static_cast<char16_t>(GetU16(&chunk[2 * i]));
        SetText({units, version});
        return true;
    }
    // A long one gathers as its bytes arrive.
    std::u16string text;
    for (uint32_t done = 0; done < version;) {
        const uint32_t n = std::min(kChunk, version - done);
        const auto bytes = static_cast<int32_t>(2 * n);
        if (in.Read(chunk, bytes) != bytes) return false;
        const size_t at = text.size();
        text.resize(at + n);
        for (uint32_t i = 0; i < n; ++i) text[at + i] = static_cast<char16_t>(GetU16(&chunk[2 * i]));
        done += n;
    }
    SetText(text);
    return true;
}

} // namespace vemar
