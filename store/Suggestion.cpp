/*
 * Turns autocomplete entries into searchable suggestion lists and answers a typed text from them.
 * BuildSuggestionLists prepares one set of lists, in which each item already carries its match key
 * and words, so that a search only compares prefixes. SearchSuggestions reads that set and a
 * SearchRequest: it gathers matching history entries, sorts them and drops repeats, then appends
 * titled sections for categories and the remaining lists. List positions and section titles are
 * tied by index, so their orders must change together.
 */
#include "store/Suggestion.h"

#include <algorithm>

#include "store/SuggestionText.h"

namespace vemar {

SuggestionItem::SuggestionItem(uint64_t id_, std::u16string text_, int32_t imageIndex_,
                               int32_t action_, bool disabled_)
    : id(id_), text(std::move(text_)), imageIndex(imageIndex_), action(action_), disabled(disabled_)
{
}

// The words are cut from the match key, not from the original text, so they compare directly with
// a search text that went through MatchKey as well.
void MakeHistoryItems(const std::vector<AutoCompleteItem>& source, SuggestionList& dest)
{
    dest.clear();
    dest.reserve(source.size());
    for (const AutoCompleteItem& from : source) {
        SuggestionItem item(from.id, from.text, from.imageIndex, actionNone, false);
        item.kind = from.kind;
        item.categoryId = from.categoryId;
        item.upperText = MatchKey(from.text);
        item.words = MatchWords(item.upperText);
        dest.push_back(std::move(item));
    }
}

SuggestionListSet BuildSuggestionLists(const AutoCompleteSource& source,
                                       const CategorySnapshot& categories)
{
    SuggestionListSet lists;
    std::vector<AutoCompleteItem> working;
    BuildAutoComplete(source, working);
    MakeHistoryItems(working, lists[0]);
    // Slot 0 holds the history, so the list of root i lands in slot i + 1.
    for (size_t i = 0; i < kSuggestionListRoots.size(); ++i) {
        categories.BuildItems(kSuggestionListRoots[i], working);
        MakeHistoryItems(working, lists[i + 1]);
    }
    return lists;
}

SectionTitles DefaultSectionTitles()
{
    // The order is fixed by SearchSuggestions: title 0 heads whichever category list is chosen,
    // and title n from 1 on heads lists[n + 3], so "Family members" goes with lists[4] and "Tags"
    // with lists[7].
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

bool StartsWith(const std::u16string& word, const std::u16string& prefix)
{
    return word.size() >= prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

// Ascending upper-cased text; entries with equal text end up in the reverse of their order before.
template <typename Item, typename KeyOf>
void SortByKeyNewestFirst(std::vector<Item>& items, KeyOf keyOf)
{
    // Reversing first matters because the stable sort keeps equal keys in the order it finds them.
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [&keyOf](const Item& a, const Item& b) { return keyOf(a) < keyOf(b); });
}

} // namespace

void CollectMatches(const std::u16string& searchText, const std::u16string& title,
                    const SuggestionList& list, SuggestionList& results)
{
    std::vector<const SuggestionItem*> matches;
    for (const SuggestionItem& entry : list) {
        const bool hit = std::any_of(entry.words.begin(), entry.words.end(),
                                     [&](const std::u16string& w) { return StartsWith(w, searchText); });
        if (hit)
            matches.push_back(&entry);
    }
    // Returning here keeps a separator and title from appearing above an empty section.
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

// False means the search was stopped through terminated; results is then incomplete and must not
// be shown.
bool SearchSuggestions(const SearchRequest& request, const SuggestionListSet& lists,
                       const CategorySnapshot& categories, const std::atomic<bool>& terminated,
                       SuggestionList& results)
{
    results.clear();
    const std::u16string& searchText = request.searchText;

    // History entries of the kind being edited.
    uint64_t lastCategory = 0;
    std::u16string lastUpper;
    for (const SuggestionItem& entry : lists[0]) {
        if (entry.kind != request.kind)
            continue;
        if (request.categoryFilter != 0
            && !categories.IsDescendantOf(request.categoryFilter, entry.categoryId))
            continue;
        // Skips a repeat of the last accepted entry cheaply; repeats with other matches between
        // them are left to the pass after the sort.
        if (entry.categoryId == lastCategory && entry.upperText == lastUpper)
            continue;
        for (const std::u16string& word : entry.words) {
            if (terminated.load(std::memory_order_relaxed))
                return false;
            // An empty search text accepts an entry at its first word, so an entry without words
            // is never listed.
            if (!searchText.empty() && !StartsWith(word, searchText))
                continue;
            SuggestionItem match = entry;
            // The copy needs upperText for sorting, but its words are no longer used.
            match.words.clear();
            match.imageIndex = categories.ImageIndex(entry.categoryId);
            match.action = actionFillFromHistory;
            match.disabled = false;
            results.push_back(std::move(match));
            lastCategory = entry.categoryId;
            lastUpper = entry.upperText;
            break;
        }
    }

    SortByKeyNewestFirst(results, [](const SuggestionItem& e) -> const std::u16string& {
        return e.upperText;
    });
    // Of neighbours with the same category and text only the last stays.
    SuggestionList unique;
    unique.reserve(results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        if (terminated.load(std::memory_order_relaxed))
            return false;
        // Matches A, B, A of one category sort to A, A, B, and the A kept is the one that came
        // first in the history. Only the next row is compared, so moving out the current one is
        // harmless.
        if (i + 1 < results.size() && results[i].categoryId == results[i + 1].categoryId
            && results[i].upperText == results[i + 1].upperText)
            continue;
        unique.push_back(std::move(results[i]));
    }
    results = std::move(unique);

    if (searchText.empty())
        return true;

    // Declared outside the branch because categoryList may point to it until CollectMatches has
    // run.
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
