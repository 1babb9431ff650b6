/*
 * Builds suggestions from entries stored in a database and checks which of them the logged-in
 * user's rights and the category tree let through. The fixture's helpers store the entries, and
 * then BuildAutoComplete or BuildCategoryAutoComplete reads them. SetCurrentUser between two
 * builds over the same entries shows what the rights alone take away.
 */
#include "tests/store/history/HistoryFixture.h"

#include "store/history/HistorySnapshot.h"

using namespace historytest;

namespace {

using HistorySnapshot = HistoryFixture;

TEST_F(HistorySnapshot, TheIndexLeavesOutWhatIsHiddenFromTheLoggedInUser)
{
    const Access hidden{kOther, false, true};
    Account(3, hidden);
    Category(30, 3, u"Food");
    Category(70, 7, u"Payee", 0, hidden);
    Transaction({.id = 101, .description = u"Lunch", .category = 30});
    Transaction({.id = 102, .description = u"Lunch", .from = 1, .to = 3, .category = 30});
    Transaction({.id = 103, .description = u"Baker", .category = 30, .payee = 70});
    Transaction({.id = 104, .description = u"Mine", .category = 30, .access = hidden});
    Scheduled({.id = 105, .description = u"Baker", .category = 30});

    std::vector<AutoCompleteItem> items;
    EXPECT_EQ(BuildAutoComplete(db, items), 4); // nobody logged in: nothing is hidden
    // Transaction 103 replaces the scheduled 105, which has the same kind, category and text. The
    // transfer 102 comes last because kind sorts first.
    EXPECT_EQ(Ids(items), (std::vector<uint64_t>{103, 101, 104, 102}));

    db.SetCurrentUser(kMe);
    EXPECT_EQ(BuildAutoComplete(db, items), 2);
    // The hidden payee takes 103 out before merging, so the scheduled 105 is no longer replaced
    // and appears. 102 goes with its hidden account 3, and 104 is hidden itself.
    EXPECT_EQ(items[0], (AutoCompleteItem{kindExpense, 105, 30, u"Baker", 0}));
    EXPECT_EQ(items[1], (AutoCompleteItem{kindExpense, 101, 30, u"Lunch", 0}));
}

TEST_F(HistorySnapshot, AMissingDescriptionTextCountsAsEmpty)
{
    Transaction({.id = 101, .description = u"Lunch"});
    const auto* stored = static_cast<const TTransactionRecord*>(db.FindEntry(101, tblTransactions));
    // The transaction keeps its descriptionId, which now names no text.
    db.DeleteString(stored->descriptionId);
    std::vector<AutoCompleteItem> items;
    ASSERT_EQ(BuildAutoComplete(db, items), 1);
    EXPECT_EQ(items[0].text, u"");
}

TEST_F(HistorySnapshot, CategoryItemsOfTheStoreFollowItsTreeAndRights)
{
    const Access hidden{kOther, false, true};
    Category(30, 3, u"Food", 5);
    Category(31, 30, u"Lunch", 6);
    Category(32, 31, u"Soup");
    Category(40, 4, u"Gifts");
    Category(50, 3, u"Secret", 0, hidden);
    Category(51, 50, u"Below secret");
    Category(60, 1, u"Under an account"); // an ancestor of another kind counts as missing
    Category(70, 7, u"Baker");
    db.SetCurrentUser(kMe);

    // 51 is not hidden itself but drops out with its parent 50. 40 hangs under root 4 and is
    // listed for roots 2 and 3 as well.
    const struct {
        uint64_t root;
        std::vector<uint64_t> ids;
    } cases[] = {
        {3, {30, 31, 32, 40}},
        {2, {40}},
        {4, {30, 31, 32, 40}},
        {7, {70}},
        {30, {31}},
    };
    std::vector<AutoCompleteItem> items;
    for (const auto& c : cases) {
        BuildCategoryAutoComplete(db, c.root, items);
        EXPECT_EQ(Ids(items), c.ids) << "root " << c.root;
    }
    BuildCategoryAutoComplete(db, 30, items);
    EXPECT_EQ(items[0], (AutoCompleteItem{kindListEntry, 31, 30, u"Lunch", 6}));

    db.SetCurrentUser(0);
    BuildCategoryAutoComplete(db, 3, items);
    // With nobody logged in 50 and 51 return, while 60 stays out because its parent is an account,
    // not a category.
    EXPECT_EQ(Ids(items), (std::vector<uint64_t>{30, 31, 32, 40, 50, 51}));
}

} // namespace
