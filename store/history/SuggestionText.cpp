#include "store/history/SuggestionText.h"

#include <algorithm>
#include <cstring>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace vemar {

char16_t UpperUnit(char16_t unit)
{
    // Most texts are ASCII: no call into the library for them.
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
    if (U16_IS_SURROGATE(unit))
        return unit;
    // ICU's simple mapping never expands. No unit of the basic plane maps outside it, but should one
    // ever do, it stays as it is rather than change the text's length.
    const UChar32 upper = u_toupper(unit);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

bool IsWordUnit(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
    if (U16_IS_SURROGATE(unit))
        return false;
    return (U_GET_GC_MASK(unit) & (U_GC_L_MASK | U_GC_ND_MASK)) != 0;
}

bool UnitsLess(std::u16string_view a, std::u16string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    // Four code units at a time while they are equal.
    for (; i + 4 <= common; i += 4) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y)
            break;
    }
    for (; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i];
    }
    return a.size() < b.size();
}

std::u16string UpperText(std::u16string_view text)
{
    std::u16string result(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = UpperUnit(text[i]);
    return result;
}

std::u16string_view TrimText(std::u16string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return text.substr(begin, end - begin);
}

std::u16string MatchKey(std::u16string_view text)
{
    return UpperText(TrimText(text));
}

void MatchWordSpans(std::u16string_view upperText, std::vector<TextSpan>& spans)
{
    spans.clear();
    // Texts beyond 4G code units do not come from the file; their words end there.
    const size_t size = std::min<size_t>(upperText.size(), UINT32_MAX);
    size_t runStart = 0;
    size_t i = 0;
    for (; i < size; ++i) {
        if (IsWordUnit(upperText[i]))
            continue;
        if (i > runStart)
            spans.push_back({static_cast<uint32_t>(runStart), static_cast<uint32_t>(i - runStart)});
        runStart = i + 1;
    }
    // The whole text goes in only once a separator split it (the words so far are not empty), and
    // before the last run, so a search finds "Rent." through RENT and RENT. alike.
    if (!spans.empty())
        spans.push_back({0, static_cast<uint32_t>(size)});
    if (i > runStart)
        spans.push_back({static_cast<uint32_t>(runStart), static_cast<uint32_t>(i - runStart)});
}

std::vector<std::u16string> MatchWords(std::u16string_view upperText)
{
    std::vector<TextSpan> spans;
    MatchWordSpans(upperText, spans);
    std::vector<std::u16string> words;
    for (const TextSpan& span : spans)
        words.emplace_back(upperText.substr(span.start, span.length));
    return words;
}

} // namespace vemar
