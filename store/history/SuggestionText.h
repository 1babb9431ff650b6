#pragma once
// The text rules of the description suggestions: upper-casing, trimming and the words a text can be
// found by. Upper-casing maps each UTF-16 code unit to exactly one code unit (German sharp s stays
// as it is rather than becoming "SS"), so an upper-cased text has the length and word boundaries of
// its source. Pure functions, safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemar {

// The upper-case form of one code unit (ICU's simple Unicode mapping; surrogates unchanged).
char16_t UpperUnit(char16_t unit);
// A letter (Unicode categories Lu, Ll, Lt, Lm, Lo) or a decimal digit (Nd), as ICU's character
// properties say; never a surrogate.
bool IsWordUnit(char16_t unit);

// Exact order of texts: code unit by code unit as unsigned 16-bit values, the first difference
// deciding, a text that is the start of a longer one first (the order of std::u16string, faster).
bool UnitsLess(std::u16string_view a, std::u16string_view b);

// The rank of each text in the order of UnitsLess: rank[i] < rank[j] exactly when texts[i] orders
// before texts[j], equal texts share one, and the ranks in use run from 0 without gaps.
std::vector<uint32_t> RankTexts(const std::vector<std::u16string_view>& texts);

// Every code unit upper-cased.
std::u16string UpperText(std::u16string_view text);
// Leading and trailing code units up to U+0020 removed.
std::u16string_view TrimText(std::u16string_view text);
// Upper-cased, then trimmed: the key by which suggestions are sorted, compared and matched.
std::u16string MatchKey(std::u16string_view text);

// The prefix-match keys of an upper-cased, trimmed text: each run of word characters in order, and
// the whole text just before the last run once a separator has been seen (so "COFFEE & TEA, CUPS"
// gives COFFEE, TEA, the whole text, CUPS; "RENT" gives RENT alone; a blank text gives nothing).
std::vector<std::u16string> MatchWords(std::u16string_view upperText);

// The same words as spans of upperText (start and length in code units), without allocating each.
struct TextSpan {
    uint32_t start = 0;
    uint32_t length = 0;
    bool operator==(const TextSpan&) const = default;
};
void MatchWordSpans(std::u16string_view upperText, std::vector<TextSpan>& spans);

} // namespace vemar
