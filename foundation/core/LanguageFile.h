#pragma once
// The language file format: text lines of the form
//     1007 = "Categories";
// (a text id, "=", the text in double quotes in which a backslash makes the next character literal,
// and ";"); a line whose first non-blank character is ";" is a comment. The readers here are lenient
// by design: a malformed line is never rejected, it is read as far as it goes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Localization {

// Decodes a file's bytes: a byte-order mark selects UTF-16 LE (FF FE), UTF-16 BE (FE FF) or UTF-8
// (EF BB BF); without one the bytes are read as UTF-8, each byte that is not part of a valid UTF-8
// sequence as Latin-1. A NUL character ends the text.
std::u16string DecodeLanguageText(std::string_view bytes);

// Splits at CR LF, lone LF and lone CR; a break at the very end adds no empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text);

struct LanguageLine {
    uint32_t id = 0;
    std::u16string text;
};
// One line read: nullopt for a blank line or a comment; otherwise its id (0 when its digits do not
// form a number up to 2147483647) and its text.
std::optional<LanguageLine> ParseLanguageLine(std::u16string_view line);

// The bytes of a defaults file: FF FE, then per entry in ascending id order the id, " = ", the text
// as it stands and CR LF, all as UTF-16 little-endian.
std::string DefaultsFileBytes(const std::map<uint32_t, std::u16string>& texts);

}  // namespace Localization
