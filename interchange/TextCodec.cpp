#include "interchange/TextCodec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The character of the UTF-8 sequence at bytes[i] (its first byte at least 0x80) and its length:
// strict UTF-8, no overlong forms, no surrogates, nothing above U+10FFFF. Length 0 when broken.
uint32_t Utf8Sequence(std::span<const uint8_t> bytes, size_t i, size_t& length)
{
    const uint8_t b = bytes[i];
    size_t more = 0;
    uint32_t c = 0;
    uint32_t least = 0;
    length = 0;
    if ((b & 0xE0) == 0xC0) {
        more = 1, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        more = 2, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        more = 3, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + more >= bytes.size()) return 0;
    for (size_t m = 1; m <= more; ++m) {
        const uint8_t next = bytes[i + m];
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    length = more + 1;
    return c;
}

// How many bytes from i on are ASCII, counted eight at a time while they can be.
size_t AsciiRun(std::span<const uint8_t> bytes, size_t i)
{
    const size_t start = i;
    while (i + 8 <= bytes.size()) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
        i += 8;
    }
    while (i < bytes.size() && bytes[i] < 0x80) ++i;
    return i - start;
}

// The position of the first byte that breaks strict UTF-8, npos when none.
size_t Utf8Error(std::span<const uint8_t> bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        i += AsciiRun(bytes, i);
        if (i >= bytes.size()) break;
        size_t length = 0;
        Utf8Sequence(bytes, i, length);
        if (length == 0) return i;
        i += length;
    }
    return std::u16string::npos;
}

// Decodes strict UTF-8 into out; returns the position of the first byte that breaks it, or npos
// when the whole span decoded.
size_t DecodeUtf8(std::span<const uint8_t> bytes, std::u16string& out)
{
    out.clear();
    ReserveLarge(out, bytes.size());
    out.resize(bytes.size());
    char16_t* o = out.data();
    size_t k = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t ascii = AsciiRun(bytes, i);
        for (size_t j = 0; j < ascii; ++j) o[k++] = bytes[i + j];
        i += ascii;
        if (i >= bytes.size()) break;
        size_t length = 0;
        uint32_t c = Utf8Sequence(bytes, i, length);
        if (length == 0) return i;
        if (c >= 0x10000) {
            c -= 0x10000;
            o[k++] = static_cast<char16_t>(0xD800 + (c >> 10));
            o[k++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            o[k++] = static_cast<char16_t>(c);
        }
        i += length;
    }
    out.resize(k);
    return std::u16string::npos;
}

void DecodeAnsi(std::span<const uint8_t> bytes, std::u16string& out)
{
    out.clear();
    ReserveLarge(out, bytes.size());
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = DecodeCp1252(bytes[i]);
}

// The first character of decoded text that no text of a file holds, and why: a zero character
// (a zero byte), or half of a UTF-16 surrogate pair, which stands for no character at all and
// would be stored as it is; nullptr when there is none. Every decoder asks here, whatever the
// encoding, so that broken text is refused alike.
const TextId* BrokenCharacter(std::u16string_view text, size_t& position)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0) {
            position = i;
            return &kTextZeroByte;
        }
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        position = i;
        return &kTextBadUtf16;
    }
    return nullptr;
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

namespace {

// The encoding a text is read in and the bytes of its body (without a byte-order mark).
struct Body {
    int encoding = ieAnsi; // ieAnsi, ieUtf8, ieUtf16LE or ieUtf16BE
    std::span<const uint8_t> bytes;
};

Body BodyOf(std::span<const uint8_t> bytes, int encoding)
{
    const bool utf8Mark = StartsWith(bytes, {0xEF, 0xBB, 0xBF});
    const bool leMark = StartsWith(bytes, {0xFF, 0xFE});
    const bool beMark = StartsWith(bytes, {0xFE, 0xFF});
    if (encoding < ieAuto || encoding > ieUtf8) encoding = ieAuto;
    if (encoding == ieAuto) {
        if (utf8Mark) encoding = ieUtf8;
        else if (leMark) encoding = ieUtf16LE;
        else if (beMark) encoding = ieUtf16BE;
        else if (const std::optional<int> wide = Utf16WithoutMark(bytes)) encoding = *wide;
        // UTF-8 when every byte reads as UTF-8, whatever a header of the file says: 8-bit text
        // almost never forms valid multi-byte sequences, and pure ASCII reads the same either way.
        else if (Utf8Error(bytes) == std::u16string::npos) encoding = ieUtf8;
        else encoding = ieAnsi;
    }
    size_t skip = 0;
    if (encoding == ieUtf8 && utf8Mark) skip = 3;
    if ((encoding == ieUtf16LE && leMark) || (encoding == ieUtf16BE && beMark)) skip = 2;
    return {encoding, bytes.subspan(skip)};
}

char16_t Utf16Unit(std::span<const uint8_t> body, size_t i, bool little)
{
    return little ? static_cast<char16_t>(body[2 * i] | body[2 * i + 1] << 8)
                  : static_cast<char16_t>(body[2 * i] << 8 | body[2 * i + 1]);
}

void DecodeUtf16(std::span<const uint8_t> body, bool little, std::u16string& out)
{
    out.clear();
    ReserveLarge(out, body.size() / 2);
    out.resize(body.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = Utf16Unit(body, i, little);
}

} // namespace

std::optional<int> Utf16WithoutMark(std::span<const uint8_t> bytes)
{
    if (bytes.empty() || std::memchr(bytes.data(), 0, bytes.size()) == nullptr) return std::nullopt;
    const size_t units = bytes.size() / 2;
    size_t little = 0; // units whose second byte alone is zero
    size_t big = 0;    // units whose first byte alone is zero
    for (size_t i = 0; i < units; ++i) {
        const bool first = bytes[2 * i] == 0, second = bytes[2 * i + 1] == 0;
        if (second && !first) ++little;
        else if (first && !second) ++big;
    }
    if (2 * little > units) return ieUtf16LE;
    if (2 * big > units) return ieUtf16BE;
    return std::nullopt;
}

DecodedText DecodeText(std::span<const uint8_t> bytes, int encoding)
{
    DecodedText result;
    const Body body = BodyOf(bytes, encoding);
    if (body.encoding == ieUtf16LE || body.encoding == ieUtf16BE) {
        DecodeUtf16(body.bytes, body.encoding == ieUtf16LE, result.text);
        // An odd byte at the end: the line where the text stops.
        if (body.bytes.size() % 2 != 0) return Failure(LineAt(result.text, result.text.size()), kTextOddUtf16);
    } else if (body.encoding == ieUtf8) {
        const size_t bad = DecodeUtf8(body.bytes, result.text);
        if (bad != std::u16string::npos) return Failure(LineOfByte(body.bytes, bad), kTextBadUtf8);
    } else {
        DecodeAnsi(body.bytes, result.text);
    }
    size_t broken = 0;
    if (const TextId* why = BrokenCharacter(result.text, broken)) return Failure(LineAt(result.text, broken), *why);
    result.ok = true;
    return result;
}

TextLines::TextLines(std::span<const uint8_t> bytes, int encoding)
{
    const Body body = BodyOf(bytes, encoding);
    encoding_ = body.encoding;
    body_ = body.bytes;
    wide_ = encoding_ == ieUtf16LE || encoding_ == ieUtf16BE;
}

bool TextLines::Next(std::u16string& line)
{
    line.clear();
    if (failed_) return false;
    const bool little = encoding_ == ieUtf16LE;
    const size_t units = wide_ ? body_.size() / 2 : body_.size();
    if (pos_ >= units) {
        // An odd byte at the end: the line where the text stops.
        if (wide_ && body_.size() % 2 != 0) return Fail(breaks_ + 1, kTextOddUtf16);
        return false;
    }
    const auto unit = [&](size_t i) -> char16_t { return wide_ ? Utf16Unit(body_, i, little) : body_[i]; };
    size_t end = pos_;
    while (end < units && unit(end) != u'\r' && unit(end) != u'\n') ++end;
    ++number_;
    // A UTF-8 character of three bytes gives one unit, of four two: more bytes than three times the
    // limit give more units than it.
    const size_t raw = end - pos_;
    if ((wide_ || encoding_ != ieUtf8) ? raw > limit_ : raw / 3 > limit_) return Fail(number_, kTextLongText);
    if (wide_) {
        line.resize(end - pos_);
        for (size_t i = pos_; i < end; ++i) line[i - pos_] = unit(i);
    } else if (encoding_ == ieUtf8) {
        if (DecodeUtf8(body_.subspan(pos_, end - pos_), line) != std::u16string::npos) return Fail(number_, kTextBadUtf8);
    } else {
        DecodeAnsi(body_.subspan(pos_, end - pos_), line);
    }
    size_t broken = 0;
    if (const TextId* why = BrokenCharacter(line, broken)) return Fail(number_, *why);
    if (line.size() > limit_) return Fail(number_, kTextLongText);
    pos_ = end;
    if (pos_ < units) {
        if (unit(pos_) == u'\r' && pos_ + 1 < units && unit(pos_ + 1) == u'\n') ++pos_;
        ++pos_;
        ++breaks_;
    }
    // A text that ends with a line break has no empty last line of its own.
    return true;
}

bool TextLines::Fail(uint32_t line, const TextId& text)
{
    failed_ = true;
    failedLine_ = line;
    message_ = LineMessage(line, text);
    return false;
}

bool FileBytes::Open(const std::u16string& path, std::u16string& message, const std::function<void()>& opened)
{
    bytes_.clear();
    const int fd = ::open(vemar::FileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        message = Text(kTextCannotOpen);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxImportFileBytes) {
        ::close(fd);
        message = Text(kTextTooLarge);
        return false;
    }
    if (opened) opened();
    const size_t size = static_cast<size_t>(st.st_size);
    bytes_.resize(size);
    // Ordinary reads up to the size the file had when opened, and one byte more: a file cut short
    // meanwhile ends early, one written on has more.
    size_t got = 0;
    bool broken = false;
    for (;;) {
        uint8_t more = 0;
        uint8_t* into = got < size ? bytes_.data() + got : &more;
        const ssize_t n = ::read(fd, into, got < size ? size - got : 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            broken = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > size) break;
    }
    ::close(fd);
    if (broken || got != size) {
        bytes_.clear();
        bytes_.shrink_to_fit();
        message = Text(broken ? kTextCannotOpen : kTextFileChanged);
        return false;
    }
    return true;
}

DecodedText ReadTextFile(const std::u16string& path, int encoding)
{
    FileBytes file;
    DecodedText result;
    if (!file.Open(path, result.message)) return result;
    return DecodeText(file.Bytes(), encoding);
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

std::vector<uint8_t> EncodeText(std::u16string_view text, int encoding, size_t* missing, bool utf8Mark)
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
        if (utf8Mark) out.insert(out.end(), {0xEF, 0xBB, 0xBF});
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

bool WriteTextFile(const std::u16string& path, std::u16string_view text, int encoding, std::u16string& message,
                   bool utf8Mark)
{
    const std::vector<uint8_t> bytes = EncodeText(text, encoding, nullptr, utf8Mark);
    if (!Files::WriteFileWhole(vemar::FileSystemPath(path),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        message = Text(kTextCannotWrite);
        return false;
    }
    return true;
}

} // namespace ExportUtils
