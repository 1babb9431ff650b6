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

std::vector<uint32_t> RankTexts(const std::vector<std::u16string_view>& texts)
{
    // The texts are sorted eight code units at a time, most significant first: each pass packs the
    // next eight units of every text of a range into two integers, sorts the range by them and goes
    // on only with the runs that still tie. A comparison then never leaves the sorted array, and
    // each text is read once per pass.
    struct Entry {
        uint64_t high;
        uint64_t low;
        uint32_t rest; // units left from this pass on, 9 standing for more than eight
        uint32_t index;
    };
    auto less = [](const Entry& a, const Entry& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return a.rest < b.rest; // the shorter text, whose units ran out, first
    };
    std::vector<Entry> entries(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        entries[i].index = static_cast<uint32_t>(i);

    struct Range {
        size_t begin;
        size_t end;
        size_t offset;
    };
    // Runs that tie once all their units are read hold equal texts.
    std::vector<bool> tiesPrevious(texts.size(), false);
    std::vector<Range> work{{0, entries.size(), 0}};
    while (!work.empty()) {
        const Range range = work.back();
        work.pop_back();
        for (size_t i = range.begin; i < range.end; ++i) {
            Entry& e = entries[i];
            const std::u16string_view text = texts[e.index];
            const size_t left = text.size() - std::min(text.size(), range.offset);
            e.high = 0;
            e.low = 0;
            for (size_t u = 0; u < 8 && u < left; ++u) {
                const uint64_t unit = text[range.offset + u];
                if (u < 4)
                    e.high |= unit << (48 - 16 * u);
                else
                    e.low |= unit << (48 - 16 * (u - 4));
            }
            e.rest = static_cast<uint32_t>(std::min<size_t>(left, 9));
        }
        std::sort(entries.begin() + range.begin, entries.begin() + range.end, less);
        for (size_t i = range.begin; i < range.end;) {
            size_t j = i + 1;
            while (j < range.end && !less(entries[i], entries[j]))
                ++j;
            if (j - i > 1 && entries[i].rest == 9)
                work.push_back({i, j, range.offset + 8});
            else
                for (size_t k = i + 1; k < j; ++k)
                    tiesPrevious[k] = true;
            i = j;
        }
    }
    std::vector<uint32_t> rank(texts.size());
    uint32_t next = 0;
    for (size_t r = 0; r < entries.size(); ++r) {
        if (r > 0 && !tiesPrevious[r])
            ++next;
        rank[entries[r].index] = next;
    }
    return rank;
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
