#pragma once
// The suggestion lists the description field offers from, and the search over them.
//
// SuggestionItem is one entry of a list or of a search answer: a history entry (fills the
// transaction from an earlier one), a list entry (takes a category, family member, payee, project
// or tag), or a greyed header or separator. MakeHistoryItems turns index items into list entries
// with their upper-cased text and words computed once; SearchSuggestions is the search a worker
// runs for each keystroke. Pure functions over values the caller hands in; safe from any thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/history/AutoComplete.h"
#include "store/history/AutoCompleteCategories.h"
#include "store/history/SuggestionText.h"

namespace vemar {

enum : int32_t { actionNone = 0, actionFillFromHistory = 1, actionTakeListEntry = 2 };

struct SuggestionItem {
    SuggestionItem() = default;
    SuggestionItem(uint64_t id, std::u16string text, int32_t imageIndex, int32_t action,
                   bool disabled);

    int32_t kind = 0;
    uint64_t id = 0;
    uint64_t categoryId = 0;
    std::u16string text;
    std::u16string upperText;          // text upper-cased and trimmed: key of order and duplicates
    std::vector<TextSpan> words;       // prefix-match keys: spans of upperText
    int32_t imageIndex = 0;
    int32_t action = actionNone;
    bool disabled = false;             // a header or separator

    std::u16string_view Word(size_t i) const
    {
        return std::u16string_view(upperText).substr(words[i].start, words[i].length);
    }

    bool operator==(const SuggestionItem&) const = default;
};

using SuggestionList = std::vector<SuggestionItem>;

// The history entries as a search offers them, worked out once per load so that a keystroke
// neither sorts nor compares texts: one entry per kind, category and upper-cased text (the first of
// the list that has them), only those with words, ordered by upper-cased text, then kind, then
// category from the largest id down. For each code unit it lists, in that order, the words that
// begin with it with their first eight units, so a typed text of up to eight units is matched
// without reading the entries.
class HistoryOrder {
public:
    void Build(const SuggestionList& list);
    // True when built from a list of this size (lists are replaced whole, never changed in place).
    bool Covers(const SuggestionList& list) const { return built_ && size_ == list.size(); }

    // Positions in the list, in the order offered.
    const std::vector<uint32_t>& Positions() const { return positions_; }
    // The kind of the entry offered at a rank.
    int32_t Kind(size_t rank) const { return kinds_[rank]; }
    // The rank of the entry offered for a kind, category and upper-cased text; npos when none.
    static constexpr size_t npos = SIZE_MAX;
    size_t Find(const SuggestionList& list, std::u16string_view upperText, int32_t kind,
                uint64_t categoryId) const;

    // One word of an entry: the entry's rank, its kind, its length (up to 0xFFFF) and its first
    // eight code units, four in each of prefix and next, the first in the top 16 bits, missing ones 0.
    struct Word {
        uint64_t prefix = 0;
        uint64_t next = 0;
        uint32_t rank = 0;
        uint16_t length = 0;
        uint8_t kind = 0;
    };
    // The words that begin with unit, by ascending rank (an entry's words next to each other).
    const Word* WordsBegin(char16_t unit) const { return words_.data() + offsets_[unit]; }
    const Word* WordsEnd(char16_t unit) const { return words_.data() + offsets_[size_t{unit} + 1]; }

private:
    bool built_ = false;
    size_t size_ = 0;
    std::vector<uint32_t> positions_;
    std::vector<uint8_t> kinds_;
    std::vector<uint32_t> offsets_;
    std::vector<Word> words_;
};

// The eight lists: 0 history entries, 1 all transaction categories, 2 income and both, 3 expense
// and both, 4 family members, 5 payees, 6 projects, 7 tags.
constexpr size_t kSuggestionListCount = 8;
struct SuggestionListSet {
    std::array<SuggestionList, kSuggestionListCount> lists;
    HistoryOrder historyOrder; // of list 0

    SuggestionList& operator[](size_t i) { return lists[i]; }
    const SuggestionList& operator[](size_t i) const { return lists[i]; }
    static constexpr size_t size() { return kSuggestionListCount; }
    auto begin() { return lists.begin(); }
    auto end() { return lists.end(); }
    auto begin() const { return lists.begin(); }
    auto end() const { return lists.end(); }
    // Indexes list 0 after it was filled or replaced.
    void IndexHistory() { historyOrder.Build(lists[0]); }
};
// Category roots of lists 1 to 7, in list order.
constexpr std::array<uint64_t, kSuggestionListCount - 1> kSuggestionListRoots = {4, 2, 3, 6, 7, 11, 5};

// The order in which history entries are offered: upper-cased text, kind, category from the
// largest down.
bool OfferedBefore(std::u16string_view upperA, int32_t kindA, uint64_t categoryA, std::u16string_view upperB,
                   int32_t kindB, uint64_t categoryB);

// What changed in the history entries offered since the lists were built, kept change by change
// so that the lists need not be built again: entries of the lists no longer offered (by their rank
// in the lists' order) and entries offered besides them, in the order offered.
class SuggestionDelta {
public:
    struct Key {
        std::u16string upperText;
        int32_t kind = 0;
        uint64_t categoryId = 0;
        bool operator<(const Key& o) const
        {
            return OfferedBefore(upperText, kind, categoryId, o.upperText, o.kind, o.categoryId);
        }
    };

    // Nothing changed, over lists offering that many entries.
    void Reset(size_t ranks);
    void Withdraw(size_t rank, bool withdrawn);
    bool Withdrawn(size_t rank) const { return withdrawnCount_ != 0 && withdrawn_[rank]; }
    void Add(Key key, SuggestionItem item) { added_.insert_or_assign(std::move(key), std::move(item)); }
    void Remove(const Key& key) { added_.erase(key); }
    const std::map<Key, SuggestionItem>& Added() const { return added_; }
    // How many entries differ from the lists.
    size_t Size() const { return withdrawnCount_ + added_.size(); }

private:
    std::vector<bool> withdrawn_;
    size_t withdrawnCount_ = 0;
    std::map<Key, SuggestionItem> added_;
};

// Empties dest and appends one list entry per source item, in source order.
void MakeHistoryItems(const std::vector<AutoCompleteItem>& source, SuggestionList& dest);
// The same, taking the texts over from a source that is no longer needed.
void MakeHistoryItems(std::vector<AutoCompleteItem>&& source, SuggestionList& dest);
// One list entry.
SuggestionItem MakeHistoryItem(const AutoCompleteItem& source);

// Builds all eight lists: list 0 from the index source, lists 1 to 7 from the category tree.
SuggestionListSet BuildSuggestionLists(const AutoCompleteSource& source,
                                       const CategorySnapshot& categories);
// The same, also giving the position in list 0 of each source row's entry.
SuggestionListSet BuildSuggestionLists(const AutoCompleteSource& source, const CategorySnapshot& categories,
                                       RowItems& rowItems);

// Section titles of an answer, already translated on the user interface thread: categories, family
// members, payees, projects, tags.
using SectionTitles = std::array<std::u16string, 5>;
// The English titles.
SectionTitles DefaultSectionTitles();

struct SearchRequest {
    SearchRequest() = default;
    // text as typed; kind from the two account ids of the transaction being edited.
    SearchRequest(std::u16string_view text, uint64_t categoryFilter, uint64_t fromAccountId,
                  uint64_t toAccountId, SectionTitles titles);

    std::u16string searchText;  // upper-cased and trimmed
    int32_t kind = kindExpense;
    uint64_t categoryFilter = 0; // the category already chosen; 0 for none
    SectionTitles titles = DefaultSectionTitles();
};

// Appends one section block to results when an entry of list has a word that begins with
// searchText: a separator, the title, then the matching entries ordered by upper-cased text.
void CollectMatches(const std::u16string& searchText, const std::u16string& title,
                    const SuggestionList& list, SuggestionList& results);

// The answer to one request: history entries of the kind (within the chosen category), ordered by
// upper-cased text with one per category and text, then, for a non-empty text, a section block per
// list with matches. The history entries are kept as positions in the lists that answered, which
// the answer shares, and made into items when read: an empty text can offer a million of them.
class SuggestionAnswer {
public:
    SuggestionAnswer() = default;
    SuggestionAnswer(std::shared_ptr<const SuggestionListSet> lists,
                     std::shared_ptr<const CategorySnapshot> categories);

    size_t size() const { return history_.size() + sections_.size(); }
    bool empty() const { return size() == 0; }
    // The entry offered at i: a history entry to fill from, or a header, separator or list entry.
    SuggestionItem operator[](size_t i) const;
    // Every entry as an item; for small answers and tests.
    SuggestionList ToList() const;

    // Filled by SearchSuggestions: positions in list 0, or kAdded plus a position in Added().
    static constexpr uint32_t kAdded = 0x80000000u;
    std::vector<uint32_t>& HistoryPositions() { return history_; }
    SuggestionList& Added() { return added_; }
    SuggestionList& Sections() { return sections_; }
    const SuggestionListSet& Lists() const { return *lists_; }
    const CategorySnapshot& Categories() const { return *categories_; }

private:
    std::shared_ptr<const SuggestionListSet> lists_;
    std::shared_ptr<const CategorySnapshot> categories_;
    std::vector<uint32_t> history_; // positions in list 0 or in added_
    SuggestionList added_;          // entries offered beside the lists (SuggestionDelta)
    SuggestionList sections_;
};

// Answers one request into answer (made over the lists and categories to search). Returns false,
// with the answer to be ignored, once terminated is seen set; it is polled every few thousand
// entries.
bool SearchSuggestions(const SearchRequest& request, const std::atomic<bool>& terminated,
                       SuggestionAnswer& answer);
// The same, with the history entries that changed since the lists were built and, when given, the
// lists 1 to 7 to take the sections from instead of the answer's. Both are read during the call only.
bool SearchSuggestions(const SearchRequest& request, const std::atomic<bool>& terminated,
                       SuggestionAnswer& answer, const SuggestionDelta* delta,
                       const SuggestionListSet* sections);
// The same over lists and categories the caller keeps, with the answer made into items.
bool SearchSuggestions(const SearchRequest& request, const SuggestionListSet& lists,
                       const CategorySnapshot& categories, const std::atomic<bool>& terminated,
                       SuggestionList& results);

} // namespace vemar
