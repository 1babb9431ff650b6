#include <gtest/gtest.h>

#include "store/history/AutoCompleteCategories.h"
#include "tests/store/history/HistoryFixture.h"

using namespace vemar;
using historytest::Ids;

namespace {

// Income 20 (child 21), expense 30 (child 31, grandchild 32), both 40 (child 41), a payee 70, a
// category hidden from the user 50 under expense with its child 51, an orphan 60 whose parent 999
// names nothing, 80 under 81 and 81 under 80 (a loop), and 90 under 91 where 91 is no category
// (another kind of entry is not in the snapshot).
CategorySnapshot Tree()
{
    CategorySnapshot tree;
    const CategoryRecord records[] = {
        {20, 2, 1, u"Salary", false},   {21, 20, 2, u"Bonus", false},
        {30, 3, 3, u"Food", false},     {31, 30, 4, u"Lunch", false},
        {32, 31, 5, u"Soup", false},    {40, 4, 6, u"Gifts", false},
        {41, 40, 7, u"Flowers", false}, {50, 3, 8, u"Secret", true},
        {51, 50, 9, u"Deeper", true},   {60, 999, 0, u"Orphan", false},
        {70, 7, 10, u"Baker", false},   {80, 81, 0, u"Loop a", false},
        {81, 80, 0, u"Loop b", false},  {90, 91, 0, u"Odd", false},
        {95, 3, 0, u"", false},
    };
    for (const CategoryRecord& r : records)
        tree.Add(r);
    return tree;
}

TEST(AutoCompleteCategories, BranchesOfTheFixedRootsAndOfACategory)
{
    const CategorySnapshot tree = Tree();
    const struct {
        uint64_t root;
        std::vector<uint64_t> ids;
    } cases[] = {
        {4, {20, 21, 30, 31, 32, 40, 41, 95}},
        {2, {20, 21, 40, 41}},
        {3, {30, 31, 32, 40, 41, 95}},
        {7, {70}},
        {6, {}},
        {30, {31}},   // direct children only
        {31, {32}},
        {50, {}},     // its child is hidden with it
    };
    std::vector<AutoCompleteItem> items{AutoCompleteItem{}};
    for (const auto& c : cases) {
        tree.BuildItems(c.root, items); // the same list each time: only the last call's items stay
        EXPECT_EQ(Ids(items), c.ids) << "root " << c.root;
    }
}

// A long chain of nested categories (a damaged or crafted file) is listed whole under its root; a
// chain that ends in a loop is not.
TEST(AutoCompleteCategories, LongChainsAreListedAndLoopsLeftOut)
{
    CategorySnapshot tree;
    constexpr uint64_t kDepth = 20000;
    for (uint64_t id = 1000; id < 1000 + kDepth; ++id)
        tree.Add(CategoryRecord{id, id == 1000 ? 3u : id - 1, 0, u"Level", false});
    // 30000 under 30001, 30001 under 30002 ... under 30009, which is under 30005.
    for (uint64_t id = 30000; id < 30010; ++id)
        tree.Add(CategoryRecord{id, id == 30009 ? 30005u : id + 1, 0, u"Looped", false});
    std::vector<AutoCompleteItem> items;
    tree.BuildItems(3, items);
    ASSERT_EQ(items.size(), kDepth);
    EXPECT_EQ(items.front().id, 1000u);
    EXPECT_EQ(items.back().id, 1000 + kDepth - 1);
    tree.BuildItems(4, items);
    EXPECT_EQ(items.size(), kDepth);
}

TEST(AutoCompleteCategories, ItemsCarryParentNameAndIcon)
{
    std::vector<AutoCompleteItem> items;
    Tree().BuildItems(30, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (AutoCompleteItem{kindListEntry, 31, 30, u"Lunch", 4}));
    Tree().BuildItems(3, items);
    EXPECT_EQ(items.back(), (AutoCompleteItem{kindListEntry, 95, 3, u"", 0})); // missing name
}

TEST(AutoCompleteCategories, DescendantAndTopLevelWalks)
{
    const CategorySnapshot tree = Tree();
    EXPECT_TRUE(tree.IsDescendantOf(30, 32));
    EXPECT_TRUE(tree.IsDescendantOf(32, 32));
    EXPECT_FALSE(tree.IsDescendantOf(31, 30));
    EXPECT_TRUE(tree.IsDescendantOf(4, 21));  // income and expense roots count as under 4
    EXPECT_TRUE(tree.IsDescendantOf(4, 3));
    EXPECT_FALSE(tree.IsDescendantOf(2, 31));
    EXPECT_FALSE(tree.IsDescendantOf(30, 0));
    EXPECT_TRUE(tree.IsDescendantOf(0, 0));
    EXPECT_FALSE(tree.IsDescendantOf(3, 80)); // a loop gives up

    EXPECT_EQ(tree.TopLevelCategory(32, 0), 30u);
    EXPECT_EQ(tree.TopLevelCategory(30, 0), 30u);
    EXPECT_EQ(tree.TopLevelCategory(3, 0), 0u);
    EXPECT_EQ(tree.TopLevelCategory(32, 30), 31u);
    EXPECT_EQ(tree.TopLevelCategory(30, 30), 0u);
    EXPECT_EQ(tree.TopLevelCategory(80, 0), 0u);

    EXPECT_EQ(tree.ImageIndex(31), 4);
    EXPECT_EQ(tree.ImageIndex(91), 0);
}

} // namespace
