#pragma once
#include <cstddef>
#include <string_view>

// Character classes of the text readers (UTF-16 code units of the Basic Multilingual Plane).
namespace CharClass {

inline bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A decimal digit of any script (the digit blocks of the Basic Multilingual Plane).
inline bool IsDecimalDigit(char16_t c)
{
    if (c < 0x80)
        return IsAsciiDigit(c);
    static constexpr char16_t kZeros[] = {
        0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
        0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90,
        0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};
    for (char16_t zero : kZeros)
        if (c >= zero && c <= zero + 9)
            return true;
    return false;
}

inline bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// A letter: ASCII letters, and above ASCII everything that is not white space, a digit, Latin-1
// punctuation and symbols, general punctuation or CJK punctuation. Close enough for date formats and
// month names, which are the only texts classified here.
inline bool IsLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (IsWhiteSpace(c) || IsDecimalDigit(c))
        return false;
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF20))
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return true;
}

// Lower case for ASCII and Latin-1 letters; other units unchanged.
inline char16_t FoldCase(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

// Whether the text is the given upper-case ASCII key in any case ("kr." for "KR.", "curdef" for
// "CURDEF"); letters outside ASCII must match as they are.
inline bool EqualsAsciiUpper(std::u16string_view text, std::u16string_view upperKey)
{
    if (text.size() != upperKey.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? static_cast<char16_t>(text[i] - u'a' + u'A') : text[i];
        if (c != upperKey[i])
            return false;
    }
    return true;
}

}  // namespace CharClass
