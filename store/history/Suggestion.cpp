#include "store/history/Suggestion.h"

#include <algorithm>

#include "store/history/SuggestionText.h"

namespace vemar {

SuggestionItem::SuggestionItem(uint64_t id_, std::u16string text_, int32_t imageIndex_,
                               int32_t action_, bool disabled_)
    : id(id_), text(std::move(text_)), imageIndex(imageIndex_), action(action_), disabled(disabled_)
{
}

namespace {

SuggestionItem MakeItem(const AutoCompleteItem& from, std::u16string text)
{
    SuggestionItem item(from.id, std::move(text), from.imageIndex, actionNone, false);
    item.kind = from.kind;
    item.categoryId = from.categoryId;
    item.upperText = MatchKey(item.text);
    thread_local std::vector<TextSpan> spans;
    MatchWordSpans(item.upperText, spans);
    item.words.assign(spans.begin(), spans.end());
    return item;
}

} // namespace

void MakeHistoryItems(const std::vector<AutoCompleteItem>& source, SuggestionList& dest)
{
    dest.clear();
    dest.reserve(source.size());
    for (const AutoCompleteItem& from : source)
        dest.push_back(MakeItem(from, from.text));
}

void MakeHistoryItems(std::vector<AutoCompleteItem>&& source, SuggestionList& dest)
{
    dest.clear();
    dest.reserve(source.size());
    for (AutoCompleteItem& from : source)
        dest.push_back(MakeItem(from, std::move(from.text)));
    source.clear();
}

void HistoryWordIndex::Build(const SuggestionList& list)
{
    built_ = true;
    size_ = list.size();
    offsets_.assign(0x10000 + 1, 0);
    withWords_.clear();
    // The distinct first units of an entry's words (an entry has a handful of words).
    auto firstUnits = [](const SuggestionItem& item, std::vector<char16_t>& units) {
        units.clear();
        for (size_t w = 0; w < item.words.size(); ++w) {
            const char16_t unit = item.upperText[item.words[w].start];
            if (std::find(units.begin(), units.end(), unit) == units.end())
                units.push_back(unit);
        }
    };
    std::vector<char16_t> units;
    for (const SuggestionItem& item : list) {
        firstUnits(item, units);
        for (char16_t unit : units)
            ++offsets_[size_t{unit} + 1];
    }
    for (size_t i = 1; i < offsets_.size(); ++i)
        offsets_[i] += offsets_[i - 1];
    positions_.assign(offsets_.back(), 0);
    std::vector<uint32_t> cursor(offsets_.begin(), offsets_.end() - 1);
    for (size_t position = 0; position < list.size(); ++position) {
        firstUnits(list[position], units);
        for (char16_t unit : units)
            positions_[cursor[unit]++] = static_cast<uint32_t>(position);
        if (!list[position].words.empty())
            withWords_.push_back(static_cast<uint32_t>(position));
    }
}

SuggestionListSet BuildSuggestionLists(const AutoCompleteSource& source,
                                       const CategorySnapshot& categories)
{
    SuggestionListSet lists;
    std::vector<AutoCompleteItem> working;
    BuildAutoComplete(source, working);
    MakeHistoryItems(std::move(working), lists[0]);
    lists.IndexHistory();
    for (size_t i = 0; i < kSuggestionListRoots.size(); ++i) {
        categories.BuildItems(kSuggestionListRoots[i], working);
        MakeHistoryItems(std::move(working), lists[i + 1]);
    }
    return lists;
}

SectionTitles DefaultSectionTitles()
{
    return {u"Categories", u"Family members", u"Payee", u"Projects", u"Tags"};
}

SearchRequest::SearchRequest(std::u16string_view text, uint64_t categoryFilter_,
                             uint64_t fromAccountId, uint64_t toAccountId, SectionTitles titles_)
    : searchText(MatchKey(text)),
      kind(TransactionKind(fromAccountId, toAccountId)),
      categoryFilter(categoryFilter_),
      titles(std::move(titles_))
{
}

namespace {

bool StartsWith(std::u16string_view word, std::u16string_view prefix)
{
    return word.size() >= prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

// Ascending upper-cased text; entries with equal text end up in the reverse of their order before.
template <typename Item, typename KeyOf>
void SortByKeyNewestFirst(std::vector<Item>& items, KeyOf keyOf)
{
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [&keyOf](const Item& a, const Item& b) { return UnitsLess(keyOf(a), keyOf(b)); });
}

} // namespace

void CollectMatches(const std::u16string& searchText, const std::u16string& title,
                    const SuggestionList& list, SuggestionList& results)
{
    std::vector<const SuggestionItem*> matches;
    for (const SuggestionItem& entry : list) {
        for (size_t w = 0; w < entry.words.size(); ++w) {
            if (StartsWith(entry.Word(w), searchText)) {
                matches.push_back(&entry);
                break;
            }
        }
    }
    if (matches.empty())
        return;
    SortByKeyNewestFirst(matches, [](const SuggestionItem* e) -> const std::u16string& {
        return e->upperText;
    });
    results.emplace_back(0, u"-", 0, actionNone, true);
    results.emplace_back(0, title, 0, actionNone, true);
    for (const SuggestionItem* entry : matches)
        results.emplace_back(entry->id, entry->text, entry->imageIndex, actionTakeListEntry, false);
}

bool SearchSuggestions(const SearchRequest& request, const SuggestionListSet& lists,
                       const CategorySnapshot& categories, const std::atomic<bool>& terminated,
                       SuggestionList& results)
{
    results.clear();
    const std::u16string& searchText = request.searchText;

    // History entries of the kind being edited. Only entries with a word that begins with the
    // typed text's first unit can match; the index names them in list order.
    const SuggestionList& history = lists[0];
    std::vector<uint32_t> everyEntry;
    std::vector<uint32_t>::const_iterator candidate;
    std::vector<uint32_t>::const_iterator candidatesEnd;
    if (lists.historyWords.Covers(history)) {
        if (searchText.empty()) {
            candidate = lists.historyWords.WithWords().begin();
            candidatesEnd = lists.historyWords.WithWords().end();
        } else {
            candidate = lists.historyWords.Begin(searchText[0]);
            candidatesEnd = lists.historyWords.End(searchText[0]);
        }
    } else {
        everyEntry.resize(history.size());
        for (size_t i = 0; i < everyEntry.size(); ++i)
            everyEntry[i] = static_cast<uint32_t>(i);
        candidate = everyEntry.begin();
        candidatesEnd = everyEntry.end();
    }

    // Positions of the matches; entries are copied into the answer only once ordered and unique.
    std::vector<uint32_t> matched;
    uint64_t lastCategory = 0;
    std::u16string_view lastUpper;
    for (; candidate != candidatesEnd; ++candidate) {
        const SuggestionItem& entry = history[*candidate];
        if (entry.kind != request.kind)
            continue;
        if (request.categoryFilter != 0
            && !categories.IsDescendantOf(request.categoryFilter, entry.categoryId))
            continue;
        if (entry.categoryId == lastCategory && entry.upperText == lastUpper)
            continue;
        for (size_t w = 0; w < entry.words.size(); ++w) {
            if (terminated.load(std::memory_order_relaxed))
                return false;
            if (!searchText.empty() && !StartsWith(entry.Word(w), searchText))
                continue;
            matched.push_back(*candidate);
            lastCategory = entry.categoryId;
            lastUpper = entry.upperText;
            break;
        }
    }

    SortByKeyNewestFirst(matched, [&history](uint32_t p) -> const std::u16string& {
        return history[p].upperText;
    });
    // Of neighbours with the same category and text only the last stays.
    for (size_t i = 0; i < matched.size(); ++i) {
        if (terminated.load(std::memory_order_relaxed))
            return false;
        const SuggestionItem& entry = history[matched[i]];
        if (i + 1 < matched.size()) {
            const SuggestionItem& next = history[matched[i + 1]];
            if (entry.categoryId == next.categoryId && entry.upperText == next.upperText)
                continue;
        }
        SuggestionItem match(entry.id, entry.text, categories.ImageIndex(entry.categoryId),
                             actionFillFromHistory, false);
        match.kind = entry.kind;
        match.categoryId = entry.categoryId;
        match.upperText = entry.upperText;
        results.push_back(std::move(match));
    }

    if (searchText.empty())
        return true;

    SuggestionList chosenBranch;
    const SuggestionList* categoryList = nullptr;
    if (request.categoryFilter != 0) {
        std::vector<AutoCompleteItem> children;
        categories.BuildItems(request.categoryFilter, children);
        MakeHistoryItems(children, chosenBranch);
        categoryList = &chosenBranch;
    } else {
        categoryList = request.kind == kindIncome    ? &lists[2]
                       : request.kind == kindExpense ? &lists[3]
                                                     : &lists[1];
    }
    CollectMatches(searchText, request.titles[0], *categoryList, results);
    for (size_t section = 1; section < request.titles.size(); ++section)
        CollectMatches(searchText, request.titles[section], lists[section + 3], results);
    return true;
}

} // namespace vemar
