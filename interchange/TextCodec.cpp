#include "interchange/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "foundation/core/Utf8.h"
#include "foundation/core/WholeFile.h"
#include "interchange/InterchangeTexts.h"
#include "store/DataBase.h"

namespace ExportUtils {

namespace {

// Characters of the bytes 0x80 to 0x9F; the five the code page leaves free keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark)
{
    if (bytes.size() < mark.size()) return false;
    size_t i = 0;
    for (uint8_t b : mark)
        if (bytes[i++] != b) return false;
    return true;
}

uint32_t LineOfByte(std::span<const uint8_t> bytes, size_t position)
{
    uint32_t line = 1;
    for (size_t i = 0; i < position && i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    }
    return line;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Returns the position of
// the first byte that breaks it, or npos when the whole span decoded.
size_t DecodeUtf8(std::span<const uint8_t> bytes, std::u16string& out)
{
    out.clear();
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int more = 0;
        uint32_t c = 0;
        uint32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            more = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3, c = b & 0x07, least = 0x10000;
        } else {
            return i;
        }
        if (i + static_cast<size_t>(more) >= n) return i;
        for (int k = 1; k <= more; ++k) {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return i;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return i;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<size_t>(more) + 1;
    }
    return std::u16string::npos;
}

void DecodeAnsi(std::span<const uint8_t> bytes, std::u16string& out)
{
    out.clear();
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = DecodeCp1252(bytes[i]);
}

DecodedText Failure(uint32_t line, const TextId& text)
{
    DecodedText result;
    result.line = line;
    result.message = LineMessage(line, text);
    return result;
}

} // namespace

char16_t DecodeCp1252(uint8_t byte)
{
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<uint8_t> EncodeCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

DecodedText DecodeText(std::span<const uint8_t> bytes, int encoding, Declared declared)
{
    DecodedText result;
    const bool utf8Mark = StartsWith(bytes, {0xEF, 0xBB, 0xBF});
    const bool leMark = StartsWith(bytes, {0xFF, 0xFE});
    const bool beMark = StartsWith(bytes, {0xFE, 0xFF});
    if (encoding < ieAuto || encoding > ieUtf8) encoding = ieAuto;
    if (encoding == ieAuto) {
        if (utf8Mark) encoding = ieUtf8;
        else if (leMark) encoding = ieUtf16LE;
        else if (beMark) encoding = ieUtf16BE;
    }

    if (encoding == ieUtf16LE || encoding == ieUtf16BE) {
        const bool little = encoding == ieUtf16LE;
        const size_t skip = (little ? leMark : beMark) ? 2 : 0;
        const std::span<const uint8_t> body = bytes.subspan(skip);
        if (body.size() % 2 != 0) {
            // The line of the cut: count the lines of what is there.
            std::u16string partial(body.size() / 2, u'\0');
            for (size_t i = 0; i < partial.size(); ++i)
                partial[i] = little ? static_cast<char16_t>(body[2 * i] | body[2 * i + 1] << 8)
                                    : static_cast<char16_t>(body[2 * i] << 8 | body[2 * i + 1]);
            return Failure(LineAt(partial, partial.size()), kTextOddUtf16);
        }
        result.text.resize(body.size() / 2);
        for (size_t i = 0; i < result.text.size(); ++i)
            result.text[i] = little ? static_cast<char16_t>(body[2 * i] | body[2 * i + 1] << 8)
                                    : static_cast<char16_t>(body[2 * i] << 8 | body[2 * i + 1]);
    } else if (encoding == ieUtf8) {
        const std::span<const uint8_t> body = bytes.subspan(utf8Mark ? 3 : 0);
        const size_t bad = DecodeUtf8(body, result.text);
        if (bad != std::u16string::npos) return Failure(LineOfByte(body, bad), kTextBadUtf8);
    } else if (encoding == ieAnsi) {
        DecodeAnsi(bytes, result.text);
    } else {
        // Auto without a mark: UTF-8 when it is valid UTF-8 (declared or not), unless the file says
        // it is 8-bit; else the code page.
        if (declared == Declared::ansi || DecodeUtf8(bytes, result.text) != std::u16string::npos)
            DecodeAnsi(bytes, result.text);
    }

    const size_t zero = result.text.find(u'\0');
    if (zero != std::u16string::npos) return Failure(LineAt(result.text, zero), kTextZeroByte);
    result.ok = true;
    return result;
}

bool ReadFileBytes(const std::u16string& path, std::vector<uint8_t>& bytes, std::u16string& message)
{
    bytes.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(vemar::FileSystemPath(path).c_str(), "rb"), &std::fclose);
    if (!file) {
        message = Text(kTextCannotOpen);
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        message = Text(kTextCannotOpen);
        return false;
    }
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        message = Text(kTextCannotOpen);
        return false;
    }
    if (static_cast<unsigned long>(size) > kMaxImportFileBytes) {
        message = Text(kTextTooLarge);
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        bytes.clear();
        message = Text(kTextCannotOpen);
        return false;
    }
    return true;
}

DecodedText ReadTextFile(const std::u16string& path, int encoding, Declared declared)
{
    std::vector<uint8_t> bytes;
    DecodedText result;
    if (!ReadFileBytes(path, bytes, result.message)) return result;
    return DecodeText(bytes, encoding, declared);
}

uint32_t LineAt(std::u16string_view text, size_t position)
{
    uint32_t line = 1;
    const size_t end = std::min(position, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) ++line;
    }
    return line;
}

std::vector<uint8_t> EncodeText(std::u16string_view text, int encoding, size_t* missing)
{
    std::vector<uint8_t> out;
    size_t lacking = 0;
    switch (encoding) {
    case eeUtf16LE:
    case eeUtf16BE: {
        const bool little = encoding == eeUtf16LE;
        out.reserve(2 + 2 * text.size());
        out.push_back(little ? 0xFF : 0xFE);
        out.push_back(little ? 0xFE : 0xFF);
        for (char16_t c : text) {
            const uint8_t low = static_cast<uint8_t>(c & 0xFF), high = static_cast<uint8_t>(c >> 8);
            out.push_back(little ? low : high);
            out.push_back(little ? high : low);
        }
        break;
    }
    case eeUtf8: {
        const std::string utf8 = vemar::EncodeUtf8(text, vemar::LoneSurrogate::replace);
        out.reserve(3 + utf8.size());
        out.insert(out.end(), {0xEF, 0xBB, 0xBF});
        out.insert(out.end(), utf8.begin(), utf8.end());
        break;
    }
    default:
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (const std::optional<uint8_t> b = EncodeCp1252(c)) {
                out.push_back(*b);
                continue;
            }
            ++lacking;
            out.push_back('?');
            // A character beyond the Basic Multilingual Plane is one "?".
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
        }
        break;
    }
    if (missing) *missing = lacking;
    return out;
}

size_t CountMissingCharacters(std::u16string_view text, int encoding)
{
    if (encoding == eeUtf16LE || encoding == eeUtf16BE || encoding == eeUtf8) return 0;
    size_t lacking = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (EncodeCp1252(c)) continue;
        ++lacking;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
    }
    return lacking;
}

bool WriteTextFile(const std::u16string& path, std::u16string_view text, int encoding, std::u16string& message)
{
    const std::vector<uint8_t> bytes = EncodeText(text, encoding);
    if (!Files::WriteFileWhole(vemar::FileSystemPath(path),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        message = Text(kTextCannotWrite);
        return false;
    }
    return true;
}

} // namespace ExportUtils
