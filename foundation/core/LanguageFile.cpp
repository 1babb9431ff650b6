/*
 * Turns the bytes of a language file into UTF-16 text, lines and id/text pairs, and builds the
 * bytes of a defaults file. Reading runs in three steps that the caller chains:
 * DecodeLanguageText, SplitLines, then ParseLanguageLine on each line. DefaultsFileBytes goes the
 * other way and uses none of them. Nothing here keeps state, and malformed input gives a lenient
 * reading instead of an error.
 */
#include "foundation/core/LanguageFile.h"

#include "foundation/core/CharClass.h"

namespace Localization {
namespace {

void AppendCodePoint(std::u16string& out, uint32_t cp)
{
    // Code points from 0x10000 up need a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
    // give 0xD83D and lower ten bits 0xDE00.
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Length of the valid UTF-8 sequence at bytes[i], 0 when there is none.
size_t Utf8SequenceAt(std::string_view bytes, size_t i, uint32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t min = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        // ASCII bytes end here too; the caller then copies the single byte, which gives the same
        // character.
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms such as E0 80 80, values past the Unicode range and encoded
    // surrogates. cp may hold a partial value when 0 is returned, so the caller must test the
    // length first.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::u16string DecodeLanguageText(std::string_view bytes)
{
    std::u16string out;
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        // An odd byte at the end is dropped. Units are taken as they are, without checking that
        // surrogates pair up.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            out.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
    } else {
        size_t i = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
        while (i < bytes.size()) {
            uint32_t cp = 0;
            const size_t length = Utf8SequenceAt(bytes, i, cp);
            if (length == 0) {
                out.push_back(static_cast<unsigned char>(bytes[i]));  // Latin-1
                ++i;
            } else {
                AppendCodePoint(out, cp);
                i += length;
            }
        }
    }
    const size_t nul = out.find(u'\0');
    if (nul != std::u16string::npos)
        out.resize(nul);
    return out;
}

std::vector<std::u16string> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF must count as one break, or each such line would be followed by an empty one
            // and line counts would drift.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<LanguageLine> ParseLanguageLine(std::u16string_view line)
{
    const auto blank = [](char16_t c) { return c <= 32; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    if (line.empty() || line.front() == u';')
        return std::nullopt;

    // The id: the digits before the first "="; other characters in between are passed over.
    const size_t equals = line.find(u'=');
    // Without "=" the whole line is searched for digits and the text stays empty: "a1b2" gives id
    // 12.
    const std::u16string_view head = line.substr(0, equals);
    uint64_t id = 0;
    bool valid = false;
    for (char16_t c : head) {
        if (c <= 255 ? CharClass::IsAsciiDigit(c) : CharClass::IsDecimalDigit(c)) {
            if (!CharClass::IsAsciiDigit(c)) {
                id = 0x100000000ull;  // digits of another script: no number
                valid = true;
                continue;
            }
            // Stops growing once past 32 bits, so a long run of digits cannot wrap round to a
            // valid id, and the marker set for another script stays out of range whatever digits
            // follow.
            if (id <= 0xFFFFFFFFull)
                id = id * 10 + static_cast<uint64_t>(c - u'0');
            valid = true;
        }
    }
    LanguageLine result;
    result.id = valid && id <= 2147483647ull ? static_cast<uint32_t>(id) : 0;

    std::u16string_view rest = equals == std::u16string_view::npos ? std::u16string_view() : line.substr(equals);
    const auto trimFront = [&] {
        while (!rest.empty() && blank(rest.front()))
            rest.remove_prefix(1);
    };
    trimFront();
    if (!rest.empty() && rest.front() == u'=')
        rest.remove_prefix(1);
    trimFront();
    if (!rest.empty() && rest.front() == u'"')
        rest.remove_prefix(1);
    // One ";" and then one quote come off, in the reverse of the order they are written. This
    // happens before backslashes are read.
    if (!rest.empty() && rest.back() == u';')
        rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == u'"')
        rest.remove_suffix(1);

    result.text.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'\\') {
            // The unit after a backslash is kept as it is, so \n gives the letter n; a lone
            // backslash at the end vanishes.
            if (++i < rest.size())
                result.text.push_back(rest[i]);
        } else {
            result.text.push_back(rest[i]);
        }
    }
    return result;
}

std::string DefaultsFileBytes(const std::map<uint32_t, std::u16string>& texts)
{
    std::string bytes = "\xFF\xFE";
    // Low byte first, to agree with the byte-order mark above.
    const auto put = [&](char16_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    for (const auto& [id, text] : texts) {
        for (char c : std::to_string(id))
            put(static_cast<char16_t>(c));
        for (char16_t unit : std::u16string_view(u" = "))
            put(unit);
        for (char16_t unit : text)
            put(unit);
        put(u'\r');
        put(u'\n');
    }
    return bytes;
}

}  // namespace Localization
