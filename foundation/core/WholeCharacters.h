#pragma once
// Cutting a UTF-16 text to a number of code units without cutting a character in two: a character
// beyond the Basic Multilingual Plane (an emoji, many CJK ideographs) takes two units, a surrogate
// pair, and a text that keeps only the first of them is no longer valid UTF-16 (a file written
// from it cannot be read back, and UTF-8 writes a replacement character for it).
//
// Plain functions, safe from any thread.
#include <cstddef>
#include <string_view>

namespace vemar {

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the longest start of `text` of at most `units` code units that ends between two
// characters: `units` (or the whole text when shorter), one less where that would end between the
// two halves of a surrogate pair.
inline size_t WholeCharacterLength(std::u16string_view text, size_t units)
{
    if (units >= text.size()) return text.size();
    if (units > 0 && IsHighSurrogate(text[units - 1]) && IsLowSurrogate(text[units])) return units - 1;
    return units;
}

// That start of the text.
inline std::u16string_view WholeCharacterStart(std::u16string_view text, size_t units)
{
    return text.substr(0, WholeCharacterLength(text, units));
}

} // namespace vemar
