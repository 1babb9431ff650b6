#include "store/SuggestionText.h"

#include "store/SuggestionTextTables.h"

namespace vemar {

char16_t UpperUnit(char16_t unit)
{
    const uint8_t block = suggestion_tables::kUpperPage[unit >> 8];
    if (block == 0)
        return unit;
    return static_cast<char16_t>(suggestion_tables::kUpperBlocks[block - 1][unit & 0xFF]);
}

bool IsWordUnit(char16_t unit)
{
    return (suggestion_tables::kWordBits[unit >> 3] >> (unit & 7)) & 1;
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

std::vector<std::u16string> MatchWords(std::u16string_view upperText)
{
    std::vector<std::u16string> words;
    size_t runStart = 0;
    size_t i = 0;
    for (; i < upperText.size(); ++i) {
        if (IsWordUnit(upperText[i]))
            continue;
        if (i > runStart)
            words.emplace_back(upperText.substr(runStart, i - runStart));
        runStart = i + 1;
    }
    // The whole text goes in only once a separator split it (the words so far are not empty), and
    // before the last run, so a search finds "Rent." through RENT and RENT. alike.
    if (!words.empty())
        words.emplace_back(upperText);
    if (i > runStart)
        words.emplace_back(upperText.substr(runStart, i - runStart));
    return words;
}

} // namespace vemar
