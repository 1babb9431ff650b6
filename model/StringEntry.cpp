#include "model/StringEntry.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/WholeCharacters.h"
#include "model/Bytes.h"
#include "model/SharedTexts.h"

namespace vemar {

TStringEntry::TStringEntry(const TStringEntry& other) : TBaseEntry(other)
{
    // The header came along with the text's length; the block is shared, not copied.
    chars_ = other.chars_ ? ShareText(other.chars_) : nullptr;
}

void TStringEntry::Release()
{
    ReleaseText(chars_, Length());
    chars_ = nullptr;
    SetTextLength(0);
}

void TStringEntry::Adopt(const char16_t* chars, uint32_t length)
{
    Release();
    chars_ = chars;
    SetTextLength(length);
}

void TStringEntry::SetText(std::u16string_view text)
{
    const auto length = static_cast<uint32_t>(WholeCharacterLength(text, kLongestText));
    if (length == Length() && std::equal(text.begin(), text.begin() + length, chars_)) return;
    // The new block is made before the old one goes: the text may be a part of the old.
    Adopt(length > 0 ? AcquireText(text.substr(0, length)) : nullptr, length);
}

bool TStringEntry::WriteBody(IOutputStream& out)
{
    uint8_t chunk[4096];
    const uint32_t length = Length();
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min<uint32_t>(length - done, sizeof chunk / 2);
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
