/*
 * Checks what SearchSuggestions answers to typed text: which history entries and category sections
 * come back, in what order, and when the search gives up. The fixture builds a small category tree
 * and a history, turns both into lists with BuildSuggestionLists, and its Search helper runs one
 * request against those lists and reduces the answer to rows that can be compared. The last test
 * works without the fixture and compares the history part with a slow, direct computation over
 * random texts. The categories are filled before the lists are built from them, and the same
 * snapshot then goes to the search.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "store/history/Suggestion.h"

using namespace vemar;

namespace {

// What the editor shows of an answer: the action, the entry and its text.
struct Shown {
    int32_t action;
    uint64_t id;
    std::u16string text;
    // The default lets separators and titles leave the image out; rows that come from an entry or
    // a category state it.
    int32_t imageIndex = 0;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    // Used for failure messages. Each 16-bit unit is narrowed to one char, so only ASCII text
    // prints as written; the comparison itself works on the full u16 text.
    return os << s.action << ":" << s.id << ":" << std::string(s.text.begin(), s.text.end()) << ":"
              << s.imageIndex;
}

std::vector<Shown> Show(const SuggestionList& results)
{
    // Copies just the four fields the expectations name, so a change in the other fields of
    // SuggestionItem does not disturb the comparisons.
    std::vector<Shown> shown;
    for (const SuggestionItem& r : results)
        shown.push_back({r.action, r.id, r.text, r.imageIndex});
    return shown;
}

// A separator and a title carry the same action and id 0, so in the expected rows only the text
// tells them apart.
Shown Separator() { return {actionNone, 0, u"-"}; }
Shown Title(const char16_t* text) { return {actionNone, 0, text}; }

class SuggestionSearch : public ::testing::Test {
protected:
    SuggestionSearch()
    {
        // Each row starts with the id, the parent's id and the image index that comes back in the
        // answer. Food (30) has image 3, so a history entry of category 30 is expected with image
        // 3, while one of category 31 is expected with 31.
        const CategoryRecord records[] = {
            {20, 2, 2, u"Salary", false},      {21, 20, 21, u"Lump sum", false},
            {30, 3, 3, u"Food", false},        {31, 30, 31, u"Lunch stuff", false},
            {50, 5, 50, u"lunch-tag", false},  {60, 6, 60, u"Lucy", false},
            {70, 7, 70, u"Lux", false},        {71, 7, 71, u"Baker", false},
            {72, 7, 72, u"Lunchbox Cafe", false}, {110, 11, 110, u"Lunar trip", false},
        };
        for (const CategoryRecord& r : records)
            categories.Add(r);
        AutoCompleteSource source;
        // Entries 1, 2 and 3 are equal once upper-cased, but 1 and 3 also share category 30, so
        // only one of those two may be offered. Entry 4 is the only income, 6 is blank, and 8
        // continues the same text with one more word.
        source.Add(1, kindExpense, 30, u"Lunch break");
        source.Add(2, kindExpense, 31, u"Lunch break");
        source.Add(3, kindExpense, 30, u"LUNCH BREAK");
        source.Add(4, kindIncome, 20, u"Lunch refund");
        source.Add(5, kindExpense, 30, u"Coffee & tea, cups");
        source.Add(6, kindExpense, 0, u"   ");
        source.Add(8, kindExpense, 30, u"Lunch Break x");
        lists = BuildSuggestionLists(source, categories);
    }

    // The default accounts, from 1 and to 0, describe an expense. A to account alone makes an
    // income, and both together a transfer.
    std::vector<Shown> Search(std::u16string_view text, uint64_t categoryFilter = 0,
                              uint64_t from = 1, uint64_t to = 0)
    {
        const SearchRequest request(text, categoryFilter, from, to, DefaultSectionTitles());
        SuggestionList results;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(SearchSuggestions(request, lists, categories, notTerminated, results));
        for (const SuggestionItem& r : results)
            EXPECT_TRUE(r.words.empty());
        return Show(results);
    }

    CategorySnapshot categories;
    SuggestionListSet lists;
    std::atomic<bool> notTerminated{false};
};

TEST_F(SuggestionSearch, ListsHoldHistoryThenTheSevenCategoryBranches)
{
    // Fatal on a mismatch, since the next lines index the first entry.
    ASSERT_EQ(lists[0].size(), 7u);
    EXPECT_EQ(lists[0][0].upperText, u""); // a blank description has no words
    EXPECT_TRUE(lists[0][0].words.empty());
    EXPECT_EQ(lists[0][0].text, u"   ");
    // One size per list. The 7 is the history, the 4 counts the transaction categories 20, 21, 30
    // and 31, and the 3 counts the payees 70, 71 and 72.
    const std::vector<size_t> sizes = {7, 4, 2, 2, 1, 3, 1, 1};
    for (size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(lists[i].size(), sizes[i]) << "list " << i;
}

// Entry 1 is missing from the answer because entry 3 has the same category and upper-cased text
// and stands before it in list 0. Entry 2 survives through its other category, 31, and comes first
// because 31 is larger than 30. Baker has no word starting with LU.
TEST_F(SuggestionSearch, TypedTextAnswersHistoryThenSections)
{
    // One entry per category and upper-cased text, the first of list 0 ("LUNCH BREAK"), the larger
    // category first; then each section with matches, ordered by upper-cased name.
    const std::vector<Shown> expected = {
        {actionFillFromHistory, 2, u"Lunch break", 31},
        {actionFillFromHistory, 3, u"LUNCH BREAK", 3},
        {actionFillFromHistory, 8, u"Lunch Break x", 3},
        Separator(), Title(u"Categories"), {actionTakeListEntry, 31, u"Lunch stuff", 31},
        Separator(), Title(u"Family members"), {actionTakeListEntry, 60, u"Lucy", 60},
        Separator(), Title(u"Payee"), {actionTakeListEntry, 72, u"Lunchbox Cafe", 72},
        {actionTakeListEntry, 70, u"Lux", 70},
        Separator(), Title(u"Projects"), {actionTakeListEntry, 110, u"Lunar trip", 110},
        Separator(), Title(u"Tags"), {actionTakeListEntry, 50, u"lunch-tag", 50},
    };
    EXPECT_EQ(Search(u"lu"), expected);
    EXPECT_EQ(Search(u"  LU "), expected); // outer spaces do not count
}

TEST_F(SuggestionSearch, PrefixesOfWordsOrOfTheWholeTextMatch)
{
    // All three match "br" through their second word and "lunch b" through the whole text. A piece
    // from inside a word, such as "unch", finds nothing, and neither does a doubled space.
    const std::vector<Shown> breaks = {
        {actionFillFromHistory, 2, u"Lunch break", 31},
        {actionFillFromHistory, 3, u"LUNCH BREAK", 3},
        {actionFillFromHistory, 8, u"Lunch Break x", 3},
    };
    EXPECT_EQ(Search(u"br"), breaks);
    EXPECT_EQ(Search(u"lunch b"), breaks); // inner spaces match only the whole text
    EXPECT_EQ(Search(u"unch"), std::vector<Shown>{});
    EXPECT_EQ(Search(u"lunch  b"), std::vector<Shown>{});
}

TEST_F(SuggestionSearch, OnlyTheKindBeingEditedIsOffered)
{
    // With only a to account set, the one income entry remains, and the category section changes
    // from Lunch stuff, below Food, to Lump sum, below Salary.
    const std::vector<Shown> income = {
        {actionFillFromHistory, 4, u"Lunch refund", 2},
        Separator(), Title(u"Categories"), {actionTakeListEntry, 21, u"Lump sum", 21},
        Separator(), Title(u"Family members"), {actionTakeListEntry, 60, u"Lucy", 60},
        Separator(), Title(u"Payee"), {actionTakeListEntry, 72, u"Lunchbox Cafe", 72},
        {actionTakeListEntry, 70, u"Lux", 70},
        Separator(), Title(u"Projects"), {actionTakeListEntry, 110, u"Lunar trip", 110},
        Separator(), Title(u"Tags"), {actionTakeListEntry, 50, u"lunch-tag", 50},
    };
    EXPECT_EQ(Search(u"lu", 0, 0, 9), income);
    // A transfer searches all transaction categories and has no history here.
    const std::vector<Shown> transfer = Search(u"lump", 0, 1, 9);
    // The separator and title stand before the section even when no history row precedes them.
    EXPECT_EQ(transfer, (std::vector<Shown>{Separator(), Title(u"Categories"),
                                            {actionTakeListEntry, 21, u"Lump sum", 21}}));
}

TEST_F(SuggestionSearch, EmptyTextOffersEveryEntryWithWordsAndNoSections)
{
    // Entry 6 is left out because it has no words, entry 4 because it is an income, and entry 1 as
    // the duplicate of entry 3.
    EXPECT_EQ(Search(u""), (std::vector<Shown>{
                               {actionFillFromHistory, 5, u"Coffee & tea, cups", 3},
                               {actionFillFromHistory, 2, u"Lunch break", 31},
                               {actionFillFromHistory, 3, u"LUNCH BREAK", 3},
                               {actionFillFromHistory, 8, u"Lunch Break x", 3},
                           }));
}

TEST_F(SuggestionSearch, AChosenCategoryLimitsHistoryAndOffersItsSubcategories)
{
    // Category 30 admits its own entries and those of its child 31, so entry 2 stays. The category
    // section then holds the child, while the other sections are the same as without a filter.
    EXPECT_EQ(Search(u"lu", 30), (std::vector<Shown>{
                                     {actionFillFromHistory, 2, u"Lunch break", 31},
                                     {actionFillFromHistory, 3, u"LUNCH BREAK", 3},
                                     {actionFillFromHistory, 8, u"Lunch Break x", 3},
                                     Separator(), Title(u"Categories"),
                                     {actionTakeListEntry, 31, u"Lunch stuff", 31},
                                     Separator(), Title(u"Family members"),
                                     {actionTakeListEntry, 60, u"Lucy", 60},
                                     Separator(), Title(u"Payee"),
                                     {actionTakeListEntry, 72, u"Lunchbox Cafe", 72},
                                     {actionTakeListEntry, 70, u"Lux", 70},
                                     Separator(), Title(u"Projects"),
                                     {actionTakeListEntry, 110, u"Lunar trip", 110},
                                     Separator(), Title(u"Tags"),
                                     {actionTakeListEntry, 50, u"lunch-tag", 50},
                                 }));
    // Only entry 2 lies in 31. Empty text leaves out the sections here too.
    EXPECT_EQ(Search(u"", 31), (std::vector<Shown>{{actionFillFromHistory, 2, u"Lunch break", 31}}));
}

TEST_F(SuggestionSearch, TranslatedTitlesAreTheOnesHandedIn)
{
    // The titles are taken by position: categories, family members, payee, projects, tags. Only
    // Lucy matches, so the second title must appear and no other.
    const SearchRequest request(u"lucy", 0, 1, 0, {u"K", u"Familie", u"Z", u"P", u"T"});
    SuggestionList results;
    ASSERT_TRUE(SearchSuggestions(request, lists, categories, notTerminated, results));
    EXPECT_EQ(Show(results), (std::vector<Shown>{Separator(), Title(u"Familie"),
                                                 {actionTakeListEntry, 60, u"Lucy", 60}}));
}

TEST_F(SuggestionSearch, ATerminatedSearchGivesUp)
{
    // Set before the call, so the search must report false; what it leaves in results is not
    // checked.
    std::atomic<bool> terminated{true};
    SuggestionList results;
    EXPECT_FALSE(SearchSuggestions(SearchRequest(u"lu", 0, 1, 0, DefaultSectionTitles()), lists,
                                   categories, terminated, results));
}

// The answer's history part against a plain reading of the rules, on random texts with short and
// long words, separators, letters outside ASCII and unit 0 inside a text, typed texts of up to
// eleven units: one entry per category and upper-cased text (the first of the list), ordered by
// upper-cased text, the larger category first.
TEST(SuggestionSearchOrder, AgreesWithAPlainReadingOfTheRules)
{
    // A fixed seed makes the generator repeat the same sequence, so a failing round can be run
    // again.
    std::mt19937 random(5);
    const std::u16string alphabet = u"aAbB  ,&\u00e9\u00c9\u00df1\u4e00";
    auto randomText = [&](size_t most) {
        std::u16string text(random() % (most + 1), u' ');
        // About one unit in forty becomes 0, which catches code that would take it for the end of
        // the text.
        for (char16_t& unit : text)
            unit = random() % 40 == 0 ? u'\0' : alphabet[random() % alphabet.size()];
        return text;
    };
    CategorySnapshot categories;
    categories.Add({30, 3, 3, u"Food", false});
    categories.Add({31, 30, 31, u"Lunch", false});
    categories.Add({32, 3, 32, u"Rent", false});
    AutoCompleteSource source;
    for (uint64_t id = 1; id <= 600; ++id)
        source.Add(id, static_cast<int32_t>(random() % 3), std::array<uint64_t, 4>{0, 30, 31, 32}[random() % 4],
                   randomText(14));
    const SuggestionListSet lists = BuildSuggestionLists(source, categories);
    const SuggestionList& history = lists[0];
    const std::atomic<bool> running{false};

    for (int round = 0; round < 400; ++round) {
        // Typed texts of up to four units, of five to eight and longer ones are matched differently.
        const std::u16string typed = round % 3 == 0 ? randomText(10) : history[random() % history.size()].text.substr(0, random() % 12);
        // Filter 30 covers its child 31 as well, 32 is a separate leaf, and 0 means no filter.
        const uint64_t filter = std::array<uint64_t, 3>{0, 30, 32}[random() % 3];
        const uint64_t from = random() % 2, to = random() % 2;
        const SearchRequest request(typed, filter, from, to, DefaultSectionTitles());

        std::vector<size_t> expected;
        for (size_t p = 0; p < history.size(); ++p) {
            const SuggestionItem& e = history[p];
            // Blank texts have no words and are never offered, not even for empty typed text.
            if (e.kind != request.kind || e.words.empty())
                continue;
            if (filter != 0 && !categories.IsDescendantOf(filter, e.categoryId))
                continue;
            bool match = request.searchText.empty();
            for (size_t w = 0; w < e.words.size() && !match; ++w)
                match = e.Word(w).substr(0, request.searchText.size()) == request.searchText;
            bool first = true;
            // Comparing with the entries already accepted keeps the first one in list order. It is
            // quadratic, which is fine for 600 entries.
            for (size_t q : expected)
                first &= !(history[q].categoryId == e.categoryId && history[q].upperText == e.upperText);
            if (match && first)
                expected.push_back(p);
        }
        // No two accepted entries share both text and category, so these two keys settle the order
        // completely.
        std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
            if (history[a].upperText != history[b].upperText)
                return history[a].upperText < history[b].upperText;
            return history[a].categoryId > history[b].categoryId;
        });
        std::vector<uint64_t> expectedIds;
        for (size_t p : expected)
            expectedIds.push_back(history[p].id);

        SuggestionList results;
        ASSERT_TRUE(SearchSuggestions(request, lists, categories, running, results));
        std::vector<uint64_t> ids;
        // Section rows are skipped; only the history part is modelled above.
        for (const SuggestionItem& r : results)
            if (r.action == actionFillFromHistory)
                ids.push_back(r.id);
        ASSERT_EQ(ids, expectedIds) << "round " << round;
    }
}

} // namespace
