/*
 * Checks how suggestions are built from sources filled by hand, with no database behind them. Most
 * tests feed an AutoCompleteSource through Add and pass it to BuildAutoComplete, then compare the
 * items in order. The order of the Add calls matters, because a later entry replaces an earlier
 * one with the same kind, category and text. One test asks the source itself how it stores
 * repeated texts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "store/history/AutoComplete.h"

using namespace vemar;

namespace {

TEST(AutoComplete, KindComesFromWhichAccountsAreSet)
{
    const struct {
        uint64_t from, to;
        // Only a from-account alone makes an expense; with neither account set, {0, 0}, the kind
        // falls to income.
        int32_t kind;
    } cases[] = {{5, 0, kindExpense}, {0, 6, kindIncome}, {5, 6, kindTransfer}, {0, 0, kindIncome}};
    for (const auto& c : cases)
        EXPECT_EQ(TransactionKind(c.from, c.to), c.kind) << c.from << " " << c.to;
}

TEST(AutoComplete, EmptySourceGivesNoItems)
{
    // The list starts with one stale item, so an empty result also proves that the build clears
    // it.
    std::vector<AutoCompleteItem> items{AutoCompleteItem{}};
    EXPECT_EQ(BuildAutoComplete(AutoCompleteSource{}, items), 0);
    EXPECT_TRUE(items.empty());
}

TEST(AutoComplete, OneItemPerKindCategoryAndExactDescriptionFromTheLastEntry)
{
    AutoCompleteSource source;
    // Scheduled transactions come first, then transactions, each in ascending id.
    source.Add(10, kindExpense, 300, u"Lunch");     // replaced by transaction 104
    source.Add(11, kindExpense, 300, u"Gym");       // only scheduled: stays from 12
    source.Add(12, kindExpense, 300, u"Gym");
    source.Add(100, kindExpense, 300, u"Lunch");
    source.Add(101, kindIncome, 300, u"Lunch");
    source.Add(102, kindExpense, 200, u"Lunch");
    // Differs from Lunch only in case, which is enough to keep its own item.
    source.Add(103, kindExpense, 300, u"lunch");
    source.Add(104, kindExpense, 300, u"Lunch");
    source.Add(105, kindExpense, 300, u"");
    // An empty description is a key like the others, so 106 replaces 105.
    source.Add(106, kindExpense, 300, u"");
    source.Add(107, kindTransfer, 0, u"Lunch");
    source.Add(108, kindExpense, 300, u"Lunch break"); // a longer text after its prefix

    std::vector<AutoCompleteItem> items;
    ASSERT_EQ(BuildAutoComplete(source, items), 8);
    // Sorted by kind, then category, then text, with ids playing no part: 102 leads because
    // category 200 comes before 300. Of the twelve entries added, 10, 11, 100 and 105 are
    // replaced, which leaves eight.
    const std::vector<AutoCompleteItem> expected = {
        {kindExpense, 102, 200, u"Lunch", 0},
        {kindExpense, 106, 300, u"", 0},
        {kindExpense, 12, 300, u"Gym", 0},
        {kindExpense, 104, 300, u"Lunch", 0},
        {kindExpense, 108, 300, u"Lunch break", 0},
        {kindExpense, 103, 300, u"lunch", 0},
        {kindIncome, 101, 300, u"Lunch", 0},
        {kindTransfer, 107, 0, u"Lunch", 0},
    };
    EXPECT_EQ(items, expected);
}

TEST(AutoComplete, SourceKeepsEachDistinctDescriptionOnce)
{
    // Enough texts that the source's table of them grows several times while they come in.
    AutoCompleteSource source;
    std::vector<std::u16string> added;
    for (int i = 0; i < 3000; ++i) {
        std::u16string text = u"Payee " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        if (i % 3 == 0)
            text += std::u16string(static_cast<size_t>(i % 500), u'x'); // 500 more distinct texts
        // Runs last so that it wins over the suffix: 21 divides by both 3 and 7 and ends up empty.
        if (i % 7 == 0)
            text.clear();
        source.Add(static_cast<uint64_t>(i), kindExpense, 0, text, 0, false);
        added.push_back(std::move(text));
    }
    ASSERT_EQ(source.Size(), added.size());
    std::vector<std::u16string> distinct(added);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(source.DistinctTextCount(), distinct.size());
    for (size_t i = 0; i < added.size(); ++i) {
        ASSERT_EQ(source.Text(i), added[i]) << i;
        // Two entries share a text number exactly when their texts are equal; comparing with two
        // earlier entries samples this without trying every pair.
        for (size_t j : {i / 2, i / 3})
            ASSERT_EQ(source.TextNumber(i) == source.TextNumber(j), added[i] == added[j]) << i << " " << j;
    }
}

TEST(AutoComplete, DescriptionsOrderByUnsignedCodeUnits)
{
    AutoCompleteSource source;
    source.Add(1, kindExpense, 0, u"\uFF21"); // a full-width letter orders after every ASCII one
    source.Add(2, kindExpense, 0, u"z");
    // Stored as the units D83D DE00, so it falls between z (007A) and FF21, although its code
    // point is the largest of the three.
    source.Add(3, kindExpense, 0, u"\U0001F600");
    std::vector<AutoCompleteItem> items;
    BuildAutoComplete(source, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 2u);
    EXPECT_EQ(items[1].id, 3u); // surrogates (D800..) order before U+FF21
    EXPECT_EQ(items[2].id, 1u);
}

} // namespace
