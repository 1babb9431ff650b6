/*
 * Turns history rows and category trees into entries with normalized text and word spans, and
 * answers typed text from them. Building fills list 0, indexes it, then fills the category-based
 * lists. The index ranks the distinct history entries and groups their words by first unit; a
 * search walks one such group, merges in entries from an optional delta, then scans the section
 * lists. Ranks, list positions and delta flags refer to one another, so replacing list 0 calls for
 * a new index and a reset delta. Results hold positions, which are made into items when read.
 */
#include "store/history/Suggestion.h"

#include <algorithm>
#include <unordered_map>

#include "store/history/SuggestionText.h"

namespace vemar {

SuggestionItem::SuggestionItem(uint64_t id_, std::u16string text_, int32_t imageIndex_,
                               int32_t action_, bool disabled_)
    : id(id_), text(std::move(text_)), imageIndex(imageIndex_), action(action_), disabled(disabled_)
{
}

namespace {

// Four units of a text from the one at `from`, the first in the top 16 bits, missing ones 0.
uint64_t PackPrefix(std::u16string_view text, size_t from = 0)
{
    uint64_t packed = 0;
    // A start at or past the end gives 0. For example "AB" packs to 0x0041004200000000, so
    // comparing packed values compares units from the left.
    for (size_t u = 0; u < 4 && from + u < text.size(); ++u)
        packed |= uint64_t{text[from + u]} << (48 - 16 * u);
    return packed;
}

SuggestionItem MakeItem(const AutoCompleteItem& from, std::u16string text)
{
    SuggestionItem item(from.id, std::move(text), from.imageIndex, actionNone, false);
    item.kind = from.kind;
    item.categoryId = from.categoryId;
    item.upperText = MatchKey(item.text);
    // The scratch vector keeps its capacity between calls on a thread, and the item gets a copy of
    // just the spans found. The spans index upperText, so that has to be set first and left
    // unchanged afterwards.
    thread_local std::vector<TextSpan> spans;
    MatchWordSpans(item.upperText, spans);
    item.words.assign(spans.begin(), spans.end());
    return item;
}

} // namespace

SuggestionItem MakeHistoryItem(const AutoCompleteItem& source)
{
    return MakeItem(source, source.text);
}

// HistoryOrder::Build sorts by the same rule using text ranks, and both Find and the merge in
// SearchSuggestions run binary searches with this function over that order. A change to one has to
// be made in the other. With equal text and kind, category 9 comes before 4, and 0 comes last.
bool OfferedBefore(std::u16string_view upperA, int32_t kindA, uint64_t categoryA, std::u16string_view upperB,
                   int32_t kindB, uint64_t categoryB)
{
    if (upperA != upperB)
        return UnitsLess(upperA, upperB);
    if (kindA != kindB)
        return kindA < kindB;
    return categoryA > categoryB;
}

void SuggestionDelta::Reset(size_t ranks)
{
    // One flag per rank, so ranks must be the length of the order's Positions(); Withdrawn indexes
    // the flags without a bounds check once something is withdrawn.
    withdrawn_.assign(ranks, false);
    withdrawnCount_ = 0;
    added_.clear();
}

void SuggestionDelta::Withdraw(size_t rank, bool withdrawn)
{
    // HistoryOrder::npos is beyond any size, so a failed Find can be passed straight in. Skipping
    // a flag that already has the wanted value keeps the count equal to the number of set flags.
    if (rank >= withdrawn_.size() || withdrawn_[rank] == withdrawn)
        return;
    withdrawn_[rank] = withdrawn;
    withdrawnCount_ += withdrawn ? 1 : -1;
}

size_t HistoryOrder::Find(const SuggestionList& list, std::u16string_view upperText, int32_t kind,
                          uint64_t categoryId) const
{
    if (!Covers(list))
        return npos;
    // The search value 0u is a dummy: the comparison ignores its second argument and tests each
    // listed entry against the captured key.
    const auto it = std::lower_bound(positions_.begin(), positions_.end(), 0u, [&](uint32_t position, uint32_t) {
        const SuggestionItem& item = list[position];
        return OfferedBefore(item.upperText, item.kind, item.categoryId, upperText, kind, categoryId);
    });
    if (it == positions_.end())
        return npos;
    const SuggestionItem& item = list[*it];
    // The binary search stops at the first entry not before the key, which may be a different one,
    // so equality is checked separately.
    if (item.upperText != upperText || item.kind != kind || item.categoryId != categoryId)
        return npos;
    return static_cast<size_t>(it - positions_.begin());
}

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
    // The moved-from items are dropped but the vector keeps its buffer, which lets
    // BuildSuggestionLists use one working vector for every list.
    source.clear();
}

void HistoryOrder::Build(const SuggestionList& list)
{
    built_ = true;
    size_ = list.size();
    positions_.clear();
    kinds_.clear();
    words_.clear();

    // Entries with words, by text rank, kind, category from the largest down, then position: the
    // first of each kind, category and text is the one offered.
    std::vector<std::u16string_view> texts(list.size());
    for (size_t p = 0; p < list.size(); ++p)
        texts[p] = list[p].upperText;
    // Ranking the texts once lets the sort compare integers instead of strings. The duplicate test
    // below relies on equal texts sharing a rank.
    const std::vector<uint32_t> textRank = RankTexts(texts);
    texts = {};
    struct Key {
        uint64_t categoryId;
        uint32_t textRank;
        uint32_t position;
        int32_t kind;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (size_t p = 0; p < list.size(); ++p)
        if (!list[p].words.empty())
            keys.push_back(Key{list[p].categoryId, textRank[p], static_cast<uint32_t>(p), list[p].kind});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.textRank != b.textRank)
            return a.textRank < b.textRank;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.categoryId != b.categoryId)
            return a.categoryId > b.categoryId;
        // Position as the last key puts the earliest entry at the head of its group of duplicates:
        // positions 7, 2 and 5 with the same key sort to 2, 5, 7, and 2 is kept.
        return a.position < b.position;
    });
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i].textRank == keys[i - 1].textRank && keys[i].kind == keys[i - 1].kind
            && keys[i].categoryId == keys[i - 1].categoryId)
            continue;
        positions_.push_back(keys[i].position);
        // Kinds are stored in one byte, so a kind has to lie within 0 to 255 to compare equal to a
        // request's kind later.
        kinds_.push_back(static_cast<uint8_t>(keys[i].kind));
    }
    keys = {};

    // The words by their first unit, counted first, then placed rank by rank.
    offsets_.assign(0x10000 + 1, 0);
    // Counts go one slot above the unit so that the running sum turns them into start offsets.
    // With two words on 0x41 and three on 0x42 as the sole words, offsets_[0x41] is 0, [0x42] is 2
    // and [0x43] is 5; a group ends where the next begins. Spans must not be empty, since their
    // first unit is read.
    for (uint32_t position : positions_) {
        const SuggestionItem& item = list[position];
        for (const TextSpan& word : item.words)
            ++offsets_[size_t{item.upperText[word.start]} + 1];
    }
    for (size_t i = 1; i < offsets_.size(); ++i)
        offsets_[i] += offsets_[i - 1];
    words_.resize(offsets_.back());
    // Placing advances a copy of the starts, because offsets_ itself must keep the group bounds
    // for WordsBegin and WordsEnd.
    std::vector<uint32_t> cursor(offsets_.begin(), offsets_.end() - 1);
    // Going through ranks in ascending order leaves each group sorted by rank with an entry's
    // words adjacent, which the search needs to give ordered results without duplicates.
    for (uint32_t rank = 0; rank < positions_.size(); ++rank) {
        const SuggestionItem& item = list[positions_[rank]];
        for (const TextSpan& span : item.words) {
            const std::u16string_view word = item.Word(&span - item.words.data());
            Word& w = words_[cursor[word[0]]++];
            w.prefix = PackPrefix(word);
            w.next = PackPrefix(word, 4);
            w.rank = rank;
            // Capping the length does no harm to matching, which compares it with at most eight
            // typed units.
            w.length = static_cast<uint16_t>(std::min<size_t>(word.size(), 0xFFFF));
            w.kind = kinds_[rank];
        }
    }
}

SuggestionListSet BuildSuggestionLists(const AutoCompleteSource& source,
                                       const CategorySnapshot& categories)
{
    RowItems rowItems;
    return BuildSuggestionLists(source, categories, rowItems);
}

SuggestionListSet BuildSuggestionLists(const AutoCompleteSource& source, const CategorySnapshot& categories,
                                       RowItems& rowItems)
{
    SuggestionListSet lists;
    std::vector<AutoCompleteItem> working;
    BuildAutoComplete(source, working, rowItems);
    MakeHistoryItems(std::move(working), lists[0]);
    // The index reads list 0, so it must be built after that list is filled. It stores positions
    // rather than pointers and stays valid when the set is moved.
    lists.IndexHistory();
    for (size_t i = 0; i < kSuggestionListRoots.size(); ++i) {
        categories.BuildItems(kSuggestionListRoots[i], working);
        MakeHistoryItems(std::move(working), lists[i + 1]);
    }
    return lists;
}

SectionTitles DefaultSectionTitles()
{
    // The first title heads the category section; the other four must stay in the order of lists 4
    // to 7, since SearchSuggestions pairs them by index.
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
    // Reversing before a stable sort is what puts later entries first among equal texts: A1, B, A2
    // becomes A2, B, A1 and then A2, A1, B. An unstable sort would lose this.
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [&keyOf](const Item& a, const Item& b) { return UnitsLess(keyOf(a), keyOf(b)); });
}

} // namespace

void CollectMatches(const std::u16string& searchText, const std::u16string& title,
                    const SuggestionList& list, SuggestionList& results)
{
    // The pointers refer into list, so results must be a different vector. Entries with equal text
    // are all kept here, unlike in the history order.
    std::vector<const SuggestionItem*> matches;
    for (const SuggestionItem& entry : list) {
        for (size_t w = 0; w < entry.words.size(); ++w) {
            if (StartsWith(entry.Word(w), searchText)) {
                matches.push_back(&entry);
                // Stopping at the first matching word adds an entry once even when several of its
                // words match.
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

SuggestionAnswer::SuggestionAnswer(std::shared_ptr<const SuggestionListSet> lists,
                                   std::shared_ptr<const CategorySnapshot> categories)
    : lists_(std::move(lists)), categories_(std::move(categories))
{
}

SuggestionItem SuggestionAnswer::operator[](size_t i) const
{
    if (i >= history_.size())
        return sections_[i - history_.size()];
    const uint32_t at = history_[i];
    // The top bit tells the two sources apart: 0x80000002 means added_[2], while 2 means position
    // 2 of list 0. Positions in list 0 must therefore stay below 0x80000000.
    const SuggestionItem& entry = (at & kAdded) != 0 ? added_[at & ~kAdded] : (*lists_)[0][at];
    // The image is looked up from the category in the answer's snapshot, not taken from the stored
    // entry. The words are left empty in the returned item.
    SuggestionItem item(entry.id, entry.text, categories_->ImageIndex(entry.categoryId),
                        actionFillFromHistory, false);
    item.kind = entry.kind;
    item.categoryId = entry.categoryId;
    item.upperText = entry.upperText;
    return item;
}

SuggestionList SuggestionAnswer::ToList() const
{
    SuggestionList list;
    list.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        list.push_back((*this)[i]);
    return list;
}

namespace {

// The top `units` units of packed units (zero to four).
uint64_t TopUnits(uint64_t packed, size_t units)
{
    // Zero units is handled apart because shifting a 64-bit value by 64 is undefined. One unit
    // gives the mask 0xFFFF000000000000.
    return units == 0 ? 0 : packed & (~uint64_t{0} << (64 - 16 * units));
}

// Whether a typed text of one to eight units begins a word, from the word's packed units alone
// (typed and typedNext pack the text as the word's prefix and next do).
bool PrefixMatches(const HistoryOrder::Word& word, uint64_t typed, uint64_t typedNext, size_t typedLength)
{
    // Missing units are packed as 0, so the length check is what tells a word that has ended from
    // one that holds a zero unit.
    if (word.length < typedLength)
        return false;
    // Five typed units compare all of prefix and the top unit of next; with four or fewer, the
    // second comparison is 0 against 0.
    return TopUnits(word.prefix, std::min<size_t>(typedLength, 4)) == typed &&
           TopUnits(word.next, typedLength > 4 ? typedLength - 4 : 0) == typedNext;
}

// Whether the entry has a word that begins with searchText.
bool AnyWordStartsWith(const SuggestionItem& entry, std::u16string_view searchText)
{
    for (size_t w = 0; w < entry.words.size(); ++w)
        if (StartsWith(entry.Word(w), searchText))
            return true;
    return false;
}

} // namespace

bool SearchSuggestions(const SearchRequest& request, const std::atomic<bool>& terminated,
                       SuggestionAnswer& answer)
{
    return SearchSuggestions(request, terminated, answer, nullptr, nullptr);
}

bool SearchSuggestions(const SearchRequest& request, const std::atomic<bool>& terminated,
                       SuggestionAnswer& answer, const SuggestionDelta* delta,
                       const SuggestionListSet* sections)
{
    const SuggestionListSet& lists = answer.Lists();
    const SuggestionListSet& sectionLists = sections != nullptr ? *sections : lists;
    const CategorySnapshot& categories = answer.Categories();
    std::vector<uint32_t>& matched = answer.HistoryPositions();
    SuggestionList& added = answer.Added();
    SuggestionList& results = answer.Sections();
    matched.clear();
    added.clear();
    results.clear();
    if (terminated.load(std::memory_order_relaxed))
        return false;
    const std::u16string& searchText = request.searchText;

    // Lists put together without their order (not by a load) are ordered here, once per search.
    const SuggestionList& history = lists[0];
    // The lists are const and may be shared, so a missing order is built into a local that lives
    // until the search returns.
    HistoryOrder ownOrder;
    if (!lists.historyOrder.Covers(history))
        ownOrder.Build(history);
    const HistoryOrder& order = lists.historyOrder.Covers(history) ? lists.historyOrder : ownOrder;
    const std::vector<uint32_t>& positions = order.Positions();
    // A delta is kept over the lists' own order only.
    if (delta != nullptr && (delta->Size() == 0 || &order != &lists.historyOrder))
        delta = nullptr;
    auto withdrawn = [delta](size_t rank) { return delta != nullptr && delta->Withdrawn(rank); };

    // A chosen category is tested once per category met.
    std::unordered_map<uint64_t, bool> inChosen;
    auto wanted = [&](uint64_t category) {
        if (request.categoryFilter == 0)
            return true;
        const auto [it, fresh] = inChosen.try_emplace(category, false);
        if (fresh)
            it->second = categories.IsDescendantOf(request.categoryFilter, category);
        return it->second;
    };
    constexpr size_t kPollEvery = 4096;

    if (searchText.empty()) {
        matched.reserve(positions.size());
        for (size_t rank = 0; rank < positions.size(); ++rank) {
            if (rank % kPollEvery == 0 && terminated.load(std::memory_order_relaxed))
                return false;
            if (order.Kind(rank) == request.kind && !withdrawn(rank) &&
                (request.categoryFilter == 0 || wanted(history[positions[rank]].categoryId)))
                matched.push_back(positions[rank]);
        }
    } else {
        // The words that begin with the first unit, by rank; the first eight units decide from the
        // index, longer texts are read from the entry.
        const size_t typedLength = std::min<size_t>(searchText.size(), 8);
        const uint64_t typed = PackPrefix(searchText);
        const uint64_t typedNext = PackPrefix(searchText, 4);
        const HistoryOrder::Word* begin = order.WordsBegin(searchText[0]);
        const HistoryOrder::Word* end = order.WordsEnd(searchText[0]);
        // Matches the rank of no entry at the start. Remembering one rank is enough to avoid
        // duplicates, because an entry's words are adjacent: for "BAR BAT", typing "BA" hits twice
        // and adds one position.
        uint32_t lastRank = UINT32_MAX;
        for (const HistoryOrder::Word* word = begin; word != end; ++word) {
            if ((word - begin) % kPollEvery == 0 && terminated.load(std::memory_order_relaxed))
                return false;
            if (word->kind != request.kind || word->rank == lastRank ||
                !PrefixMatches(*word, typed, typedNext, typedLength) || withdrawn(word->rank))
                continue;
            const uint32_t position = positions[word->rank];
            // The index has confirmed eight units at most, so a longer text is checked against the
            // entry's full words. Any of its words may satisfy this, and lastRank still keeps the
            // entry single.
            if (searchText.size() > 8 && !AnyWordStartsWith(history[position], searchText))
                continue;
            if (request.categoryFilter != 0 && !wanted(history[position].categoryId))
                continue;
            matched.push_back(position);
            lastRank = word->rank;
        }
    }
    if (terminated.load(std::memory_order_relaxed))
        return false;

    // Entries offered beside the lists go in at their place in the order.
    if (delta != nullptr) {
        for (const auto& [key, entry] : delta->Added()) {
            if (entry.kind != request.kind || entry.words.empty() || !wanted(entry.categoryId))
                continue;
            if (!searchText.empty() && !AnyWordStartsWith(entry, searchText))
                continue;
            // The delta's map iterates in OfferedBefore order, so added is sorted as well, which
            // the merge below depends on.
            added.push_back(entry);
        }
        if (!added.empty()) {
            std::vector<uint32_t> merged;
            merged.reserve(matched.size() + added.size());
            auto from = matched.begin();
            // Both sequences are sorted, so each binary search starts where the last one ended.
            // With positions 4, 9 and 1 holding texts A, C and D, an added B gives 4, 0x80000000,
            // 9, 1. On equal keys the added entry goes first and the listed one stays, so
            // replacing an entry also takes a Withdraw.
            for (uint32_t a = 0; a < added.size(); ++a) {
                const SuggestionItem& entry = added[a];
                const auto to = std::lower_bound(from, matched.end(), 0u, [&](uint32_t position, uint32_t) {
                    const SuggestionItem& item = history[position];
                    return OfferedBefore(item.upperText, item.kind, item.categoryId, entry.upperText, entry.kind,
                                         entry.categoryId);
                });
                merged.insert(merged.end(), from, to);
                merged.push_back(SuggestionAnswer::kAdded | a);
                from = to;
            }
            merged.insert(merged.end(), from, matched.end());
            matched.swap(merged);
        }
    }
    if (searchText.empty())
        return true;

    // Declared outside the branch because categoryList may point to it until CollectMatches has
    // read it.
    SuggestionList chosenBranch;
    const SuggestionList* categoryList = nullptr;
    if (request.categoryFilter != 0) {
        std::vector<AutoCompleteItem> children;
        categories.BuildItems(request.categoryFilter, children);
        MakeHistoryItems(children, chosenBranch);
        categoryList = &chosenBranch;
    } else {
        categoryList = request.kind == kindIncome    ? &sectionLists[2]
                       : request.kind == kindExpense ? &sectionLists[3]
                                                     : &sectionLists[1];
    }
    CollectMatches(searchText, request.titles[0], *categoryList, results);
    for (size_t section = 1; section < request.titles.size(); ++section)
        CollectMatches(searchText, request.titles[section], sectionLists[section + 3], results);
    return true;
}

bool SearchSuggestions(const SearchRequest& request, const SuggestionListSet& lists,
                       const CategorySnapshot& categories, const std::atomic<bool>& terminated,
                       SuggestionList& results)
{
    // The caller keeps lists and categories for the whole call: the answer only borrows them.
    SuggestionAnswer answer(std::shared_ptr<const SuggestionListSet>(std::shared_ptr<void>(), &lists),
                            std::shared_ptr<const CategorySnapshot>(std::shared_ptr<void>(), &categories));
    results.clear();
    if (!SearchSuggestions(request, terminated, answer))
        return false;
    // The items are full copies, so results stays usable after the answer is gone; a search that
    // stops early leaves it empty.
    results = answer.ToList();
    return true;
}

} // namespace vemar
